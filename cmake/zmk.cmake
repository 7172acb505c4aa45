# Helpers shared by the stand-ins and the library.

set(ZMK_PLATFORM_LIBRARIES "" CACHE INTERNAL "")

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
# <name>/header.h), platform/<name>/src its sources; its tests are
# tests/platform/<name>/*_test.cpp.
function(zmk_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set(ZMK_PLATFORM_LIBRARIES ${ZMK_PLATFORM_LIBRARIES} ${name} CACHE INTERNAL "")
  zmk_add_test_directory(tests/platform/${name} ${name})
endfunction()
