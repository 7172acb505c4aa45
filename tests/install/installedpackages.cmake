# Run by CTest: cmake -DSOURCE_DIR=.. -DBUILD_DIR=.. -DWORK_DIR=.. -DGENERATOR=..
#   -DCXX_COMPILER=.. -DLAUNCHER=.. -DJOBS=.. -DHOST_LIBRARIES=a,b,.. -P installedpackages.cmake
# The work folder keeps the same paths from run to run, so that the compiler
# cache serves the second build of the library.

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" HOST_LIBRARIES "${HOST_LIBRARIES}")
set(prefix ${WORK_DIR}/prefix)
set(rebuilt ${WORK_DIR}/rebuilt)
file(REMOVE_RECURSE ${prefix} ${rebuilt} ${WORK_DIR}/consumer-prefix ${WORK_DIR}/consumer-rebuilt)
set(common -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release)
if(LAUNCHER)
  list(APPEND common -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

# 1. The stand-ins and the library of this build, into one prefix.
step("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# 2. The installed headers are the public ones and nothing else.
file(GLOB_RECURSE public RELATIVE ${SOURCE_DIR}/export/include ${SOURCE_DIR}/export/include/*)
file(GLOB_RECURSE installed RELATIVE ${prefix}/include ${prefix}/include/ondo_vek/*)
list(SORT public)
list(SORT installed)
if(NOT public STREQUAL installed)
  message(FATAL_ERROR "installed ondo_vek headers differ from export/include:\n"
                      "public: ${public}\ninstalled: ${installed}")
endif()

# 3. The library and its public headers reach the host only through the
# host's installed headers: no include names a stand-in's folder, and every
# host header they include is one the host package installs.
set(scanned)
foreach(dir base c facade vek_utils xform bindings export examples)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.def)
  list(APPEND scanned ${sources})
endforeach()
list(JOIN HOST_LIBRARIES "|" host_alternatives)
set(faults)
foreach(source ${scanned})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
    if(header MATCHES "(^|/)(platform|src)/" OR header MATCHES "\\.\\./")
      list(APPEND faults "${where}: ${header}")
    elseif(header MATCHES "^(${host_alternatives})/" AND NOT EXISTS ${prefix}/include/${header})
      list(APPEND faults "${where}: ${header} (not installed by the host)")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "includes past the host's public headers:\n  ${faults}")
endif()
message(STATUS "includes of the host: only its installed headers")

# 4. The library once more, against the installed stand-ins.
step("configure the library against ${prefix}" ${CMAKE_COMMAND} -S ${SOURCE_DIR}
     -B ${WORK_DIR}/library ${common} -DZMK_HOST_PREFIX=${prefix}
     -DZMK_BUILD_TESTS=OFF -DZMK_BUILD_BENCH=OFF)
step("build the library" ${CMAKE_COMMAND} --build ${WORK_DIR}/library --target ondo_vek
     -j ${JOBS})
step("install the library into ${rebuilt}" ${CMAKE_COMMAND} --install ${WORK_DIR}/library
     --prefix ${rebuilt})
if(EXISTS ${rebuilt}/include/libzent OR EXISTS ${rebuilt}/lib/cmake/zmk_host)
  message(FATAL_ERROR "a library built against an installed host installed the host again")
endif()

# 5. The consumer, against the first prefix and against the rebuilt library
# (which finds the host where it was built against).
foreach(kind prefix rebuilt)
  set(dir ${WORK_DIR}/consumer-${kind})
  step("configure the consumer against ${${kind}}" ${CMAKE_COMMAND}
       -S ${SOURCE_DIR}/tests/install/consumer -B ${dir} ${common}
       -DCMAKE_PREFIX_PATH=${${kind}})
  step("build the consumer" ${CMAKE_COMMAND} --build ${dir})
  step("run the consumer" ${dir}/consumer)
  message(STATUS "${step_output}")
endforeach()
