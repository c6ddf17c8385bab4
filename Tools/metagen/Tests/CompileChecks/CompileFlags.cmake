# The compile checks' compiler flags: `flags` from the given base flags, INCLUDES (dir|dir|...) and DEFINITIONS
# (d|d|...).
macro(compile_check_flags)
  string(REPLACE "|" ";" include_list "${INCLUDES}")
  string(REPLACE "|" ";" definition_list "${DEFINITIONS}")
  set(flags ${ARGN})
  foreach(dir IN LISTS include_list)
    list(APPEND flags "-I${dir}")
  endforeach()
  foreach(definition IN LISTS definition_list)
    list(APPEND flags "-D${definition}")
  endforeach()
endmacro()
