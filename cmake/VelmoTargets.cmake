# Helpers that give every module the same shape:
#   velmo_module(<name> DIR <dir> [LIBS ...] [EXCLUDE <subdir> ...])  one library from every .cpp under DIR (Tests/ and
#   Benchmarks/ excluded), one test executable per Tests/*.cpp file and one benchmark executable per Benchmarks/*.cpp
#   file under DIR. EXCLUDE names subfolders of DIR that are modules of their own.
# A test file whose name ends in "Soak.cpp" gets the "soak" label instead of "default"; one ending in
# "GLTests.cpp" gets "gl" beside "default".

function(velmo_collect_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  list(FILTER all EXCLUDE REGEX "/(Tests|Benchmarks)/")
  velmo_filter_subdirs(all "${dir}" ${ARGN})
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Drops the files that lie in the named subfolders of dir.
function(velmo_filter_subdirs listvar dir)
  set(files ${${listvar}})
  foreach(sub IN LISTS ARGN)
    list(FILTER files EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  set(${listvar} ${files} PARENT_SCOPE)
endfunction()

function(velmo_module name)
  cmake_parse_arguments(M "" "DIR" "LIBS;PUBLIC_INCLUDES;EXCLUDE" ${ARGN})
  velmo_collect_sources(sources "${M_DIR}" ${M_EXCLUDE})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}" ${M_PUBLIC_INCLUDES})
  target_link_libraries(${name} PUBLIC ${M_LIBS})
  velmo_module_tests(${name} "${M_DIR}" ${M_EXCLUDE})
endfunction()

function(velmo_module_tests lib dir)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${dir}/*/Tests/*.cpp" "${dir}/Tests/*.cpp")
  velmo_filter_subdirs(tests "${dir}" ${ARGN})
  foreach(src IN LISTS tests)
    get_filename_component(stem "${src}" NAME_WE)
    set(exe "${lib}_${stem}")
    add_executable(${exe} "${src}")
    target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    # Exported symbols let the managed runtime's stack traces tell which function a return address lies in.
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests" ENABLE_EXPORTS ON)
    add_test(NAME ${exe} COMMAND ${exe} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    if(stem MATCHES "Soak$")
      set_tests_properties(${exe} PROPERTIES LABELS soak)
    elseif(stem MATCHES "GLTests$")
      # Tests on a real GL context run in the default set under a label of their own.
      set_tests_properties(${exe} PROPERTIES LABELS "default;gl")
    else()
      set_tests_properties(${exe} PROPERTIES LABELS default)
    endif()
  endforeach()
  file(GLOB_RECURSE benches CONFIGURE_DEPENDS "${dir}/*/Benchmarks/*.cpp" "${dir}/Benchmarks/*.cpp")
  velmo_filter_subdirs(benches "${dir}" ${ARGN})
  foreach(src IN LISTS benches)
    get_filename_component(stem "${src}" NAME_WE)
    set(exe "${lib}_${stem}")
    add_executable(${exe} "${src}")
    target_link_libraries(${exe} PRIVATE ${lib} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/benchmarks")
  endforeach()
endfunction()
