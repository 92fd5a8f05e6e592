# A release build never carries the development hooks (the automation socket, the API origin
# override, the gallery) and always pins the API host. Such a configuration is refused here rather
# than built and shipped by mistake.
function(tollvane_check_release_settings)
  set(release_types Release RelWithDebInfo MinSizeRel)
  if(NOT CMAKE_BUILD_TYPE IN_LIST release_types)
    return()
  endif()
  string(TOLOWER "${TOLLVANE_API_HOST_LOCK}" lock)
  set(problems "")
  if(TOLLVANE_DEVELOPMENT)
    list(APPEND problems "TOLLVANE_DEVELOPMENT is ON (development hooks)")
  endif()
  if(NOT (lock STREQUAL "1" OR lock STREQUAL "true"))
    list(APPEND problems "TOLLVANE_API_HOST_LOCK is \"${TOLLVANE_API_HOST_LOCK}\" (the API host lock is off)")
  endif()
  if(problems)
    list(JOIN problems "; " text)
    message(FATAL_ERROR "A ${CMAKE_BUILD_TYPE} configuration refuses: ${text}. "
                        "Use the dev preset for development, or set TOLLVANE_DEVELOPMENT=OFF and "
                        "TOLLVANE_API_HOST_LOCK=1.")
  endif()
endfunction()

tollvane_check_release_settings()
# The settings check alone (its tests): the top-level list stops right after it.
if(TOLLVANE_CHECK_SETTINGS_ONLY)
  message(STATUS "Build settings accepted")
endif()
