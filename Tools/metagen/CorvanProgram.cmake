# corvan_add_program(NAME <name> ASSEMBLIES <decl.json>... [BODIES <cpp>...] [SOURCES <cpp>...] [TESTS <unit>...])
#
# Makes a program over the listed managed assemblies: metagen runs once over all the declarations (in the order
# given, which is the image order) and writes the metadata file and the registration source; the program compiles the
# registration source and the hand-written bodies and links the runtime. When the core library's declaration is
# listed, its own bodies (Managed/mscorlib/*.cpp) come along. metagen runs from the checkout's top and names the
# declarations relative to it, so the generated sources are the same in every checkout (and hit in the compiler cache).
#
# Where the program goes:
# - TESTS <unit>...: test units (object libraries of velmo_tests, <Module>_<Stem>). The registration installs itself at
#   start-up, so the program is an object library <name>_program linked once into a test group <name> of their own
#   (executable <name>_tests); the units see its headers.
# - NAME an existing target (a benchmark): the program is compiled into it.
# - otherwise an executable <name> is made from SOURCES.
#
# The program's data folder (holding Metadata/global-metadata.dat) is CORVAN_PROGRAM_DATA_DIR. Tests and benchmarks
# read it at run time (velmo_test_path CORVAN_PROGRAM_DATA_DIR_<name>, through Tools/metagen/Tests/TestPaths.h), so no
# absolute path enters their compile commands; an executable of its own gets it as a compile definition.
# corvan_declaration_inputs(<out-var> <decl.json>...): every file metagen reads for the declarations: each main file
# and the JSON files beside and below it (an assembly's parts), so a change to a part re-runs metagen.
function(corvan_declaration_inputs out)
  set(inputs "")
  foreach(declaration IN LISTS ARGN)
    get_filename_component(absolute "${declaration}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    get_filename_component(folder "${absolute}" DIRECTORY)
    file(GLOB_RECURSE parts CONFIGURE_DEPENDS "${folder}/*.json")
    list(APPEND inputs "${absolute}" ${parts})
  endforeach()
  list(REMOVE_DUPLICATES inputs)
  set(${out} "${inputs}" PARENT_SCOPE)
endfunction()

function(corvan_add_program)
  cmake_parse_arguments(PROGRAM "" "NAME" "ASSEMBLIES;BODIES;SOURCES;TESTS" ${ARGN})
  if(NOT PROGRAM_NAME OR NOT PROGRAM_ASSEMBLIES)
    message(FATAL_ERROR "corvan_add_program needs NAME and ASSEMBLIES")
  endif()
  set(output "${CMAKE_BINARY_DIR}/generated/programs/${PROGRAM_NAME}")
  set(registration "${output}/src/CorvanRegistration.gen.cpp")
  set(metadata "${output}/Data/Metadata/global-metadata.dat")
  set(headers "")
  set(bodies ${PROGRAM_BODIES})
  set(declarations "")
  corvan_declaration_inputs(declaration_files ${PROGRAM_ASSEMBLIES})
  foreach(declaration IN LISTS PROGRAM_ASSEMBLIES)
    get_filename_component(absolute "${declaration}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${absolute}")
    list(APPEND declarations "${relative}")
    get_filename_component(assembly "${declaration}" NAME)
    string(REGEX REPLACE "\\.decl\\.json$" "" assembly "${assembly}")
    list(APPEND headers "${output}/src/${assembly}.gen.h")
    if(assembly STREQUAL "mscorlib")
      list(APPEND bodies ${METAGEN_MSCORLIB_BODIES})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${registration}" "${metadata}" ${headers}
    COMMAND metagen --metadata-dir "${output}/Data/Metadata" --source-dir "${output}/src" ${declarations}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DEPENDS metagen ${declaration_files}
    COMMENT "metagen: ${PROGRAM_NAME}")
  add_custom_target(${PROGRAM_NAME}_metagen DEPENDS "${registration}" "${metadata}")

  if(PROGRAM_TESTS)
    # The registration source holds a static initialiser: the object library's objects go into the group's
    # executable itself, never through a static library the linker may drop.
    set(program ${PROGRAM_NAME}_program)
    add_library(${program} OBJECT "${registration}" ${bodies})
    target_include_directories(${program} PUBLIC "${output}/src")
    target_link_libraries(${program} PUBLIC corvan)
    target_compile_definitions(${program} PUBLIC CORVAN_PROGRAM_NAME="${PROGRAM_NAME}")
    velmo_test_compile_options(${program})
    add_dependencies(${program} ${PROGRAM_NAME}_metagen)
    velmo_test_group_link(${PROGRAM_NAME} ${program})
    velmo_test_path(CORVAN_PROGRAM_DATA_DIR_${PROGRAM_NAME} "${output}/Data")
    foreach(unit IN LISTS PROGRAM_TESTS)
      velmo_test_group(${unit} ${PROGRAM_NAME})
      target_link_libraries(${unit} PRIVATE ${program})
      target_sources(${unit} PRIVATE ${PROGRAM_SOURCES})
    endforeach()
    return()
  endif()

  if(TARGET ${PROGRAM_NAME})
    target_sources(${PROGRAM_NAME} PRIVATE ${PROGRAM_SOURCES})
    target_compile_definitions(${PROGRAM_NAME} PRIVATE CORVAN_PROGRAM_NAME="${PROGRAM_NAME}")
    velmo_test_path(CORVAN_PROGRAM_DATA_DIR_${PROGRAM_NAME} "${output}/Data")
  else()
    add_executable(${PROGRAM_NAME} ${PROGRAM_SOURCES})
    target_compile_definitions(${PROGRAM_NAME} PRIVATE CORVAN_PROGRAM_DATA_DIR="${output}/Data")
  endif()
  # The registration source holds a static initialiser: it is compiled into the program itself, never into a
  # static library the linker may drop.
  target_sources(${PROGRAM_NAME} PRIVATE "${registration}" ${bodies})
  target_include_directories(${PROGRAM_NAME} PRIVATE "${output}/src")
  target_link_libraries(${PROGRAM_NAME} PRIVATE corvan)
  # Stack traces without a symbol map read the dynamic symbols of the program.
  set_target_properties(${PROGRAM_NAME} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${PROGRAM_NAME} ${PROGRAM_NAME}_metagen)
endfunction()
