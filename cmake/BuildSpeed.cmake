# Build-time helpers shared by every library of the program. Included after find_package(Qt6 ...).
#
# Precompiled headers (option TOLLVANE_PRECOMPILED_HEADERS, off by default)
#   One precompiled header of the Qt, QCoro and standard headers nearly every file includes is built
#   once (target tollvane_pch) and reused by every library, plugin, generated QML cache file and
#   program and test: tollvane_precompile_qt(<target>) (tollvane_add_test calls it for every test).
#
#   gcc uses a precompiled header only when every macro defined on the command line when it was
#   built is defined the same way where it is used (other macros may be added as long as the headers
#   never mention them). The donor target therefore links only Qt6::Core (QT_CORE_LIB, which every
#   user has) and takes the other modules' include folders without their QT_<MODULE>_LIB macros. gcc
#   warns (-Winvalid-pch, on by CMake) when it cannot use the header and falls back to parsing it.
#
# QML compiled ahead of time (option TOLLVANE_QML_CACHEGEN, on by default)
#   Each QML file becomes generated C++ (qmlcachegen) that costs seconds to compile, mostly Qt's
#   private QML headers. The sanitizer build turns it off: the engine then compiles the same files
#   when they load, and the build checks the program's own C++ instead of Qt's generated code.
#   TOLLVANE_QML_MODULE_OPTIONS carries the matching qt_add_qml_module() option.
#   The sanitizer preset is also a unity build (CMAKE_UNITY_BUILD): names local to a file must be
#   unique within its library. QML must not depend on the compiled form either: a binding such as
#   `controller: controller` on an object inside a property value reads the object's own property
#   when interpreted, so a screen's controller id is named apart from the property it is given to.
#
# ccache: precompiled-header users are cached only with the sloppiness below; it is passed through
# the compiler launcher so direct cmake/ninja calls get it as well as the scripts.

# --- ccache -----------------------------------------------------------------------------------------
option(TOLLVANE_PRECOMPILED_HEADERS "Reuse one precompiled header of the Qt headers in every target" OFF)
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND TOLLVANE_PRECOMPILED_HEADERS)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CCACHE_PROGRAM})
elseif(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# --- unity builds ------------------------------------------------------------------------------------
# In a unity build gcc sees every source but the first of a batch as an included file, and warns
# when a type of a file's anonymous namespace is a member of one of its own classes, which is
# sound in a file of its own. Names local to a file must still be unique within their library.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# --- QML ahead-of-time compilation ------------------------------------------------------------------
option(TOLLVANE_QML_CACHEGEN "Compile QML files to C++ ahead of time (qmlcachegen)" ON)
set(TOLLVANE_QML_MODULE_OPTIONS "")
if(NOT TOLLVANE_QML_CACHEGEN)
  set(TOLLVANE_QML_MODULE_OPTIONS NO_CACHEGEN)
endif()

# --- linker -------------------------------------------------------------------------------------------
# mold (scripts/deps.sh installs it) links the many Debug and sanitizer executables several times
# faster than the default linker. TOLLVANE_LINKER=default keeps the toolchain's own.
set(TOLLVANE_LINKER "mold" CACHE STRING "Linker passed to -fuse-ld= (mold, lld, gold or default)")
if(NOT TOLLVANE_LINKER STREQUAL "default")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${TOLLVANE_LINKER})
  check_cxx_source_compiles("int main() { return 0; }" TOLLVANE_HAVE_LINKER_${TOLLVANE_LINKER})
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(TOLLVANE_HAVE_LINKER_${TOLLVANE_LINKER})
    add_link_options(-fuse-ld=${TOLLVANE_LINKER})
  else()
    message(STATUS "Linker ${TOLLVANE_LINKER} not usable; keeping the default linker")
  endif()
endif()

# --- precompiled headers ----------------------------------------------------------------------------
set(TOLLVANE_PCH_HEADERS
  <algorithm> <cmath> <functional> <limits> <memory> <optional> <type_traits> <utility> <vector>
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QHash>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonValue> <QtCore/QList>
  <QtCore/QAbstractListModel> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
  <QtCore/QVariantMap>
  <QtGui/QGuiApplication>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
  <QtQml/qqmlregistration.h> <QtQml/QQmlEngine> <QtQml/QQmlComponent> <QtQml/QQmlContext>
  <QtQml/QJSEngine> <QtQml/QJSValue> <QtQml/qjsprimitivevalue.h> <QtQml/qqmlprivate.h>
  <QtQuick/QQuickItem> <QtQuick/QQuickWindow>
  <QCoroTask>)

# The include folders of the modules in the header above, without their usage requirements.
set(TOLLVANE_PCH_MODULES Qt6::Gui Qt6::Network Qt6::Qml Qt6::QmlIntegration Qt6::QmlModels Qt6::Quick
                         Qt6::OpenGL QCoro6::Core QCoro6::Coro QCoro6::Network)

# tollvane_pch_donor(<target> <header>... [LIBS <targets...>]): an object library that only builds
# the precompiled header for others to reuse.
function(tollvane_pch_donor target)
  cmake_parse_arguments(D "" "" "LIBS" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_stub.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Object of the precompiled-header donor ${target}.\n")
  add_library(${target} OBJECT ${stub})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PRIVATE Qt6::Core ${D_LIBS})
  foreach(module IN LISTS TOLLVANE_PCH_MODULES)
    if(TARGET ${module})
      target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${D_UNPARSED_ARGUMENTS})
endfunction()

if(TOLLVANE_PRECOMPILED_HEADERS)
  tollvane_pch_donor(tollvane_pch ${TOLLVANE_PCH_HEADERS})
endif()

# The moc file of a program, test or plugin is empty (their moc output is included by their own
# sources), and loading the precompiled header costs seconds for an empty file.
function(tollvane_moc_without_pch target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tollvane_precompile_qt(<target>): the Qt headers every module includes, compiled once for all.
# For a QML module, its plugin, plugin initialiser and generated QML cache code are included.
function(tollvane_precompile_qt target)
  if(NOT TOLLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  foreach(t ${target} ${target}plugin ${target}plugin_init ${target}_qmlcache)
    if(TARGET ${t})
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT own AND NOT reused)
        target_precompile_headers(${t} REUSE_FROM tollvane_pch)
      endif()
      get_target_property(type ${t} TYPE)
      if(t MATCHES "plugin$" OR type STREQUAL "EXECUTABLE")
        tollvane_moc_without_pch(${t})
      endif()
    endif()
  endforeach()
endfunction()

# --- targets that qt_add_qml_module() adds -------------------------------------------------------------
# A QML module comes with object libraries for its resources, its QML cache code and its plugin
# initialiser. tollvane_tune_generated_targets() (called once, at the end of the top-level
# CMakeLists.txt) adjusts them:
# - AUTOMOC off: they inherit it from the project, which costs one moc scan and one empty
#   mocs_compilation.cpp to compile per library (about a third of all the moc steps), and none of
#   their generated sources declares a Q_OBJECT.
# - a module's QML cache code (one generated C++ file per QML file, each in a namespace of its own)
#   is compiled 12 files at a time: each file costs seconds, nearly all of it Qt's private QML
#   headers. It is never batched with the module's own sources (unity group mode): those stay one
#   object each, or, in a unity build, are batched 8 at a time among themselves.
function(tollvane_unity_groups target prefix size)
  set(index 0)
  foreach(source IN LISTS ARGN)
    math(EXPR group "${index} / ${size}")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${prefix}_${group})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

function(tollvane_tune_generated_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target MATCHES "(_resources_[0-9]+|_qmlcache|plugin_init)$")
      set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(cache_sources ${sources})
    list(FILTER cache_sources INCLUDE REGEX "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
    if(NOT cache_sources)
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    tollvane_unity_groups(${target} qmlcache 12 ${cache_sources})
    if(unity)
      set(own_sources ${sources})
      list(FILTER own_sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
      list(REMOVE_ITEM own_sources ${cache_sources})
      set(batched "")
      foreach(source IN LISTS own_sources)
        get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT skip)
          list(APPEND batched ${source})
        endif()
      endforeach()
      tollvane_unity_groups(${target} sources 8 ${batched})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tollvane_tune_generated_targets(${subdir})
  endforeach()
endfunction()
