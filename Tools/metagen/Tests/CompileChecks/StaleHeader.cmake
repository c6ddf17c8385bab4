# cmake -DMETAGEN=<metagen> -DCOMPILER=<c++> -DINCLUDES=<dir|dir|...> -DDEFINITIONS=<d|d|...> -DWORK=<dir>
#       -P StaleHeader.cmake
# A body compiled against one version of its assembly's header must not link with a registration written for another
# version: the link fails naming the assembly's version symbol. Against the registration's own version it links
# without that complaint.
include("${CMAKE_CURRENT_LIST_DIR}/CompileFlags.cmake")
compile_check_flags(-std=c++20 -fPIC -c)
file(REMOVE_RECURSE "${WORK}")
set(fields_1 [=[{ "name": "a", "type": "int32" }]=])
set(fields_2 [=[{ "name": "a", "type": "int32" }, { "name": "b", "type": "int32" }]=])
file(WRITE "${WORK}/Body.cpp" [=[
#include "StaleCheck.gen.h"
int32_t StaleCheck_Thing_Get(StaleCheck_Thing* receiver, const VmMethodRecord* method)
{
    (void)method;
    return receiver->a;
}
]=])
foreach(version 1 2)
  set(folder "${WORK}/v${version}")
  file(WRITE "${folder}/StaleCheck.decl.json" "{ \"assembly\": \"StaleCheck\", \"types\": [
    { \"namespace\": \"System\", \"name\": \"Object\" },
    { \"namespace\": \"StaleCheck\", \"name\": \"Thing\", \"fields\": [ ${fields_${version}} ],
      \"methods\": [ { \"name\": \"Get\", \"return\": \"int32\" } ] } ] }")
  execute_process(COMMAND "${METAGEN}" --metadata-dir "${folder}/Metadata" --source-dir "${folder}/src"
                          "${folder}/StaleCheck.decl.json" RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "metagen failed on version ${version}:\n${errors}")
  endif()
  foreach(unit Body "${folder}/src/CorvanRegistration.gen")
    get_filename_component(name "${unit}" NAME)
    if(unit STREQUAL "Body")
      set(source "${WORK}/Body.cpp")
    else()
      set(source "${unit}.cpp")
    endif()
    execute_process(COMMAND "${COMPILER}" ${flags} "-I${folder}/src" "${source}" -o "${folder}/${name}.o"
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${source} does not compile against version ${version}:\n${errors}")
    endif()
  endforeach()
  file(STRINGS "${folder}/src/StaleCheck.gen.h" check REGEX "^extern \"C\" const char CorvanInterface_")
  string(REGEX MATCH "CorvanInterface_[A-Za-z0-9_]+" symbol_${version} "${check}")
endforeach()
if(symbol_1 STREQUAL symbol_2 OR NOT symbol_1 MATCHES "^CorvanInterface_StaleCheck_[0-9a-f]+$")
  message(FATAL_ERROR "the two versions name '${symbol_1}' and '${symbol_2}'")
endif()
# The runtime is not linked, so its own symbols are missing either way; only the version symbol tells the two apart.
execute_process(COMMAND "${COMPILER}" -shared -Wl,-z,defs "${WORK}/v1/Body.o" "${WORK}/v2/CorvanRegistration.gen.o"
                        -o "${WORK}/stale.so" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(FIND "${output}${errors}" "${symbol_1}" found)
if(result EQUAL 0 OR found EQUAL -1)
  message(FATAL_ERROR "a body of version 1 linked with the registration of version 2 without naming ${symbol_1}:\n${errors}")
endif()
message(STATUS "stale body refused: ${symbol_1}")
execute_process(COMMAND "${COMPILER}" -shared -Wl,-z,defs "${WORK}/v2/Body.o" "${WORK}/v2/CorvanRegistration.gen.o"
                        -o "${WORK}/current.so" OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(FIND "${output}${errors}" "CorvanInterface_" found)
if(NOT found EQUAL -1)
  message(FATAL_ERROR "a body of the registration's own version names a version symbol:\n${errors}")
endif()
message(STATUS "current body accepted")
