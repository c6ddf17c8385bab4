# cmake -DCOMPILER=<c++> -DSOURCE=<MisTypedCalls.cpp> -DINCLUDES=<dir|dir|...> -DDEFINITIONS=<d|d|...> -P MisTypedCalls.cmake
# Compiles each case of SOURCE: case 0 must compile, every other must fail naming what it got wrong.
include("${CMAKE_CURRENT_LIST_DIR}/CompileFlags.cmake")
compile_check_flags(-std=c++20 -fsyntax-only)
# case number, text the compiler's message must hold (words GCC and clang both use, or GCC's and clang's words
# apart, separated by "/")
set(cases
  "1|Examples_Shape_Area_Virtual"
  "2|Examples_Shape_Area_Virtual"
  "3|ManagedStringHeader"
  "4|AsBase"
  "5|no member named"
  "6|incomplete type/undefined template")
execute_process(COMMAND "${COMPILER}" ${flags} -DCASE=0 "${SOURCE}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the correct calls (case 0) do not compile:\n${errors}")
endif()
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 number)
  list(GET parts 1 expected)
  execute_process(COMMAND "${COMPILER}" ${flags} -DCASE=${number} "${SOURCE}" RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "case ${number} compiled; it must not")
  endif()
  string(REPLACE "/" ";" alternatives "${expected}")
  set(found -1)
  foreach(alternative IN LISTS alternatives)
    string(FIND "${errors}" "${alternative}" at)
    if(NOT at EQUAL -1)
      set(found ${at})
    endif()
  endforeach()
  if(found EQUAL -1)
    message(FATAL_ERROR "case ${number} failed without '${expected}':\n${errors}")
  endif()
  message(STATUS "case ${number}: refused (${expected})")
endforeach()
