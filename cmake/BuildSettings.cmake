# Build settings, fixed when the program is built and compiled into a generated header.
set(TOLLVANE_IDENTIFIER "app.tollvane.oncall" CACHE STRING "Reverse-domain identifier (names the single-instance objects and the data folders)")
set(TOLLVANE_API_BASE_URL "https://api.vesperline.example" CACHE STRING "Service API origin")
set(TOLLVANE_API_HOST_LOCK "1" CACHE STRING "\"1\" pins requests to the API host")
set(TOLLVANE_API_EXTRA_HOSTS "" CACHE STRING "Comma-separated extra API hosts allowed by the host lock")
set(TOLLVANE_CONSOLE_ORIGIN "https://console.vesperline.example" CACHE STRING "Web console origin")
set(TOLLVANE_DEV_CONSOLE_ORIGIN "http://127.0.0.1:4200" CACHE STRING "Loopback web console, used only in a development build")
set(TOLLVANE_PUBLIC_SITE_HOST "vesperline.example" CACHE STRING "Public web site host (apex; the www host is derived)")
set(TOLLVANE_STATUS_SITE_HOST "status.vesperline.example" CACHE STRING "Public status site host")
option(TOLLVANE_DEVELOPMENT "Development build (component gallery, bench hooks)" OFF)

if(TOLLVANE_DEVELOPMENT)
  set(TOLLVANE_DEVELOPMENT_VALUE true)
else()
  set(TOLLVANE_DEVELOPMENT_VALUE false)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/tollvane/build_settings.h @ONLY)
add_library(tollvane_build_settings INTERFACE)
target_include_directories(tollvane_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
if(TOLLVANE_DEVELOPMENT)
  target_compile_definitions(tollvane_build_settings INTERFACE TOLLVANE_DEVELOPMENT_BUILD=1)
endif()
