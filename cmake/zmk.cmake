# Helpers shared by the stand-ins and the library.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The host libraries the library links, as zmk_host::<name>: the stand-ins of
# this tree or the targets of an installed zmk_host package.
set(ZMK_PLATFORM_LIBRARIES "" CACHE INTERNAL "")
# The stand-ins this tree builds, and per stand-in the stand-ins and the
# outside packages it depends on; the host package's configuration is
# written from them.
set(ZMK_HOST_BUILT "" CACHE INTERNAL "")

# zmk_add_test_directory(<dir relative to the project> <libraries...>)
# Builds every *_test.cpp of the folder into one GoogleTest program.
function(zmk_add_test_directory dir)
  if(NOT ZMK_BUILD_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT test_sources)
    return()
  endif()
  file(GLOB test_support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/support/*.cpp)
  string(REPLACE "/" "_" test_name ${dir})
  add_executable(${test_name} ${test_sources} ${test_support})
  target_include_directories(${test_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${test_name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${test_name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()

# zmk_platform_library(<name> [DEPENDS <libraries...>])
# A host stand-in: platform/<name>/include holds its headers (included as
# <name>/header.h), platform/<name>/src its sources and private headers; its
# tests are tests/platform/<name>/*_test.cpp. DEPENDS names other stand-ins
# (plain names) and targets of outside packages (<Package>::<target>).
# The stand-in installs as component <name> of package zmk_host; users link
# zmk_host::<name>, here as later from an installed prefix.
function(zmk_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} SHARED ${sources})
  add_library(zmk_host::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${name})

  set(host_depends)
  set(outside_packages)
  foreach(dependency ${ARG_DEPENDS})
    if(dependency MATCHES "^([A-Za-z0-9_]+)::")
      list(APPEND outside_packages ${CMAKE_MATCH_1})
    else()
      list(APPEND host_depends ${dependency})
    endif()
  endforeach()
  set(ZMK_HOST_DEPENDS_${name} ${host_depends} CACHE INTERNAL "")
  set(ZMK_HOST_PACKAGES_${name} ${outside_packages} CACHE INTERNAL "")
  set(ZMK_HOST_BUILT ${ZMK_HOST_BUILT} ${name} CACHE INTERNAL "")
  set(ZMK_PLATFORM_LIBRARIES ${ZMK_PLATFORM_LIBRARIES} zmk_host::${name} CACHE INTERNAL "")

  zmk_install_target(${name} zmk_host ${CMAKE_CURRENT_SOURCE_DIR}/include
                     zmk_host_${name} zmk_host-${name}-targets.cmake)

  zmk_add_test_directory(tests/platform/${name} ${name})
endfunction()

# zmk_install_target(<target> <package> <header folder> <export set> <targets file>)
# Installs a shared library, the headers of the folder (the tree below it) and
# the file that imports the target as <package>::<target>, all as install
# component <package>.
function(zmk_install_target target package headers export_set targets_file)
  install(TARGETS ${target} EXPORT ${export_set} COMPONENT ${package}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${headers}/ COMPONENT ${package} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${export_set} COMPONENT ${package} NAMESPACE ${package}::
    FILE ${targets_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
endfunction()

# zmk_install_package_config(<package>)
# Writes cmake/<package>Config.cmake.in with the caller's variables and a
# version file of the project's version, and installs both as component
# <package>.
function(zmk_install_package_config package)
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${package}Config.cmake.in
    ${PROJECT_BINARY_DIR}/${package}Config.cmake INSTALL_DESTINATION ${config_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/${package}Config.cmake
                ${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
    COMPONENT ${package} DESTINATION ${config_dir})
endfunction()

# Writes and installs the configuration of package zmk_host from the
# stand-ins declared so far, lowest layer first.
function(zmk_install_host_package)
  set(ZMK_HOST_COMPONENT_TABLE "")
  foreach(name ${ZMK_HOST_BUILT})
    string(APPEND ZMK_HOST_COMPONENT_TABLE
      "set(_zmk_host_depends_${name} ${ZMK_HOST_DEPENDS_${name}})\n"
      "set(_zmk_host_packages_${name} ${ZMK_HOST_PACKAGES_${name}})\n")
  endforeach()
  set(ZMK_HOST_COMPONENTS ${ZMK_HOST_BUILT})
  zmk_install_package_config(zmk_host)
endfunction()

# zmk_install_library(<target>)
# Installs the library, its public headers (export/include) and package
# ondo_vek, whose consumers link ondo_vek::<target>.
function(zmk_install_library target)
  zmk_install_target(${target} ondo_vek ${PROJECT_SOURCE_DIR}/export/include ondo_vek
                     ondo_vek-targets.cmake)
  zmk_install_package_config(ondo_vek)
endfunction()

# Nothing replaces a library's own functions at load time, so calls between
# them may be direct and inlined (gcc needs the flag; clang assumes it), and
# the linker binds the calls from one of its files to another within it.
function(zmk_bind_calls_within target)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-fno-semantic-interposition ZMK_HAS_NO_SEMANTIC_INTERPOSITION)
  if(ZMK_HAS_NO_SEMANTIC_INTERPOSITION)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
  check_linker_flag(CXX -Wl,-Bsymbolic-functions ZMK_HAS_BSYMBOLIC_FUNCTIONS)
  if(ZMK_HAS_BSYMBOLIC_FUNCTIONS)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
endfunction()
