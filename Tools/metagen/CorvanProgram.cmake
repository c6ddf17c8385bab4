# Managed code is built in two steps, so that each body compiles once however many programs hold it:
#
# corvan_add_assembly(NAME <Assembly> DECLARATION <decl.json> [REFERENCES <Assembly>...] [BODIES <cpp>...])
#
#   One assembly: metagen writes its header <Assembly>.gen.h (into generated/assemblies, on every program's include
#   path) from its declaration and those of the assemblies it references, and nothing else: the header is the same in
#   every program that holds the assembly. The hand-written bodies compile once, against it, into the object library
#   corvan_assembly_<Assembly>. REFERENCES lists the assemblies its declarations name (metagen refuses a type of any
#   other); theirs come along.
#
# corvan_add_program(NAME <name> ASSEMBLIES <decl.json>... [SOURCES <cpp>...] [TESTS <unit>...])
#
#   A program over the listed assemblies (each made by corvan_add_assembly; the order given is the image order, every
#   assembly after those it references): metagen runs once over all the declarations and writes the metadata file and
#   the registration source, which is all the program compiles besides its own sources and units. Programs over the
#   same list share one metagen run and one compiled registration (an object library), and link every assembly's
#   bodies from its object library. The registration installs itself at start-up, so its objects and the bodies' go
#   into each executable itself, never through a static library the linker may drop. metagen runs from the checkout's
#   top and names the declarations relative to it, so the generated sources are the same in every checkout (and hit
#   in the compiler cache).
#
# Where the program goes:
# - TESTS <unit>...: test units (object libraries of velmo_tests, <Module>_<Stem>), linked into a test group <name> of
#   their own (executable <name>_tests). <name>_program is an interface library the units and the executable link:
#   link the engine libraries the program needs to it (INTERFACE).
# - NAME an existing target (a benchmark): the program is linked into it.
# - otherwise an executable <name> is made from SOURCES.
#
# The program's data folder (holding Metadata/global-metadata.dat; corvan_program_data_dir() names it) is
# CORVAN_PROGRAM_DATA_DIR. Tests and benchmarks read it at run time (velmo_test_path CORVAN_PROGRAM_DATA_DIR_<name>,
# through Tools/metagen/Tests/TestPaths.h), so no absolute path enters their compile commands; an executable of its own
# gets it as a compile definition. <name>_metagen is the target that writes it.

set(CORVAN_ASSEMBLY_HEADER_DIR "${CMAKE_BINARY_DIR}/generated/assemblies" CACHE INTERNAL "")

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

# A declaration file named relative to the checkout's top (as metagen reads it) and the assembly it declares (its file
# name without ".decl.json").
function(corvan_declaration_name relative_out assembly_out declaration)
  get_filename_component(absolute "${declaration}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${absolute}")
  get_filename_component(assembly "${relative}" NAME)
  string(REGEX REPLACE "\\.decl\\.json$" "" assembly "${assembly}")
  set(${relative_out} "${relative}" PARENT_SCOPE)
  set(${assembly_out} "${assembly}" PARENT_SCOPE)
endfunction()

# The assemblies an assembly stands on, each after those it references, the assembly itself last.
function(corvan_assembly_closure out assembly)
  get_property(known GLOBAL PROPERTY CORVAN_ASSEMBLY_${assembly}_DECLARATION SET)
  if(NOT known)
    message(FATAL_ERROR "the managed assembly '${assembly}' is not made by corvan_add_assembly")
  endif()
  get_property(references GLOBAL PROPERTY CORVAN_ASSEMBLY_${assembly}_REFERENCES)
  set(closure "")
  foreach(reference IN LISTS references)
    corvan_assembly_closure(below "${reference}")
    foreach(item IN LISTS below)
      if(NOT item IN_LIST closure)
        list(APPEND closure "${item}")
      endif()
    endforeach()
  endforeach()
  list(APPEND closure "${assembly}")
  set(${out} "${closure}" PARENT_SCOPE)
endfunction()

function(corvan_add_assembly)
  cmake_parse_arguments(ASSEMBLY "" "NAME;DECLARATION" "REFERENCES;BODIES" ${ARGN})
  if(NOT ASSEMBLY_NAME OR NOT ASSEMBLY_DECLARATION)
    message(FATAL_ERROR "corvan_add_assembly needs NAME and DECLARATION")
  endif()
  corvan_declaration_name(relative declared "${ASSEMBLY_DECLARATION}")
  if(NOT declared STREQUAL ASSEMBLY_NAME)
    message(FATAL_ERROR "${relative} declares the assembly '${declared}', not '${ASSEMBLY_NAME}'")
  endif()
  set_property(GLOBAL PROPERTY CORVAN_ASSEMBLY_${ASSEMBLY_NAME}_DECLARATION "${relative}")
  set_property(GLOBAL PROPERTY CORVAN_ASSEMBLY_${ASSEMBLY_NAME}_REFERENCES "${ASSEMBLY_REFERENCES}")
  corvan_assembly_closure(closure "${ASSEMBLY_NAME}")
  set(declarations "")
  set(header_targets "")
  foreach(item IN LISTS closure)
    get_property(declaration GLOBAL PROPERTY CORVAN_ASSEMBLY_${item}_DECLARATION)
    list(APPEND declarations "${declaration}")
    list(APPEND header_targets corvan_assembly_${item}_header)
  endforeach()
  corvan_declaration_inputs(inputs ${declarations})
  set(header "${CORVAN_ASSEMBLY_HEADER_DIR}/${ASSEMBLY_NAME}.gen.h")
  # The call entries of the assembly's bodies, compiled once with them (every program's registration names them).
  set(entries "${CORVAN_ASSEMBLY_HEADER_DIR}/${ASSEMBLY_NAME}.entries.gen.cpp")
  add_custom_command(
    OUTPUT "${header}" "${entries}"
    COMMAND metagen --header "${ASSEMBLY_NAME}" --source-dir "${CORVAN_ASSEMBLY_HEADER_DIR}" ${declarations}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DEPENDS metagen ${inputs}
    COMMENT "metagen: the header of ${ASSEMBLY_NAME}")
  add_custom_target(corvan_assembly_${ASSEMBLY_NAME}_header DEPENDS "${header}")
  set_property(GLOBAL PROPERTY CORVAN_ASSEMBLY_${ASSEMBLY_NAME}_HEADER_TARGETS "${header_targets}")
  set(library corvan_assembly_${ASSEMBLY_NAME})
  add_library(${library} OBJECT ${ASSEMBLY_BODIES} "${entries}")
  target_include_directories(${library} PUBLIC "${CORVAN_ASSEMBLY_HEADER_DIR}")
  target_link_libraries(${library} PRIVATE corvan)
  add_dependencies(${library} ${header_targets})
  velmo_precompile_assembly_header(${library} "${header}" "${header_targets}")
  set_property(GLOBAL PROPERTY CORVAN_ASSEMBLY_${ASSEMBLY_NAME}_LIBRARY "${library}")
endfunction()

# corvan_program_data_dir(<out-var> <program>): the program's data folder.
function(corvan_program_data_dir out program)
  get_property(folder GLOBAL PROPERTY CORVAN_PROGRAM_${program}_DATA_DIR)
  if(NOT folder)
    message(FATAL_ERROR "no managed program '${program}' (corvan_add_program)")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The metagen run, registration and data folder of one list of assemblies, made once and shared by every program
# over that list. Sets <prefix>_SET (the set's name), <prefix>_LIBRARIES (the registration and the bodies' object
# libraries) and <prefix>_HEADERS (the header targets their compiles wait for).
function(corvan_program_set prefix)
  set(names "")
  set(declarations "")
  set(libraries "")
  set(header_targets "")
  foreach(declaration IN LISTS ARGN)
    corvan_declaration_name(relative assembly "${declaration}")
    get_property(known GLOBAL PROPERTY CORVAN_ASSEMBLY_${assembly}_DECLARATION)
    if(NOT known STREQUAL relative)
      message(FATAL_ERROR "the program's assembly ${relative} is not made by corvan_add_assembly")
    endif()
    list(APPEND names "${assembly}")
    list(APPEND declarations "${relative}")
    get_property(library GLOBAL PROPERTY CORVAN_ASSEMBLY_${assembly}_LIBRARY)
    if(library)
      list(APPEND libraries "${library}")
    endif()
    get_property(headers GLOBAL PROPERTY CORVAN_ASSEMBLY_${assembly}_HEADER_TARGETS)
    list(APPEND header_targets ${headers})
  endforeach()
  list(REMOVE_DUPLICATES header_targets)
  list(JOIN names "-" set)
  set(set "corvan_set_${set}")
  set(output "${CMAKE_BINARY_DIR}/generated/programs/${set}")
  set(registration "${output}/src/CorvanRegistration.gen.cpp")
  set(metadata "${output}/Data/Metadata/global-metadata.dat")
  if(NOT TARGET ${set}_registration)
    corvan_declaration_inputs(declaration_files ${declarations})
    add_custom_command(
      OUTPUT "${registration}" "${metadata}"
      COMMAND metagen --no-headers --metadata-dir "${output}/Data/Metadata" --source-dir "${output}/src" ${declarations}
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      DEPENDS metagen ${declaration_files}
      COMMENT "metagen: the program over ${names}")
    add_custom_target(${set}_metagen DEPENDS "${registration}" "${metadata}")
    add_library(${set}_registration OBJECT "${registration}")
    target_include_directories(${set}_registration PRIVATE "${CORVAN_ASSEMBLY_HEADER_DIR}")
    target_link_libraries(${set}_registration PRIVATE corvan)
    add_dependencies(${set}_registration ${set}_metagen ${header_targets})
  endif()
  set(${prefix}_SET "${set}" PARENT_SCOPE)
  set(${prefix}_DATA "${output}/Data" PARENT_SCOPE)
  set(${prefix}_LIBRARIES ${set}_registration ${libraries} PARENT_SCOPE)
  set(${prefix}_HEADERS ${header_targets} PARENT_SCOPE)
endfunction()

function(corvan_add_program)
  cmake_parse_arguments(PROGRAM "" "NAME" "ASSEMBLIES;SOURCES;TESTS;BODIES" ${ARGN})
  if(NOT PROGRAM_NAME OR NOT PROGRAM_ASSEMBLIES)
    message(FATAL_ERROR "corvan_add_program needs NAME and ASSEMBLIES")
  endif()
  if(PROGRAM_BODIES)
    message(FATAL_ERROR "corvan_add_program(${PROGRAM_NAME}): bodies belong to their assembly (corvan_add_assembly)")
  endif()
  corvan_program_set(PROGRAM_SET ${PROGRAM_ASSEMBLIES})
  set_property(GLOBAL PROPERTY CORVAN_PROGRAM_${PROGRAM_NAME}_DATA_DIR "${PROGRAM_SET_DATA}")
  add_custom_target(${PROGRAM_NAME}_metagen)
  add_dependencies(${PROGRAM_NAME}_metagen ${PROGRAM_SET_SET}_metagen)

  if(PROGRAM_TESTS)
    set(program ${PROGRAM_NAME}_program)
    add_library(${program} INTERFACE)
    target_include_directories(${program} INTERFACE "${CORVAN_ASSEMBLY_HEADER_DIR}")
    target_link_libraries(${program} INTERFACE corvan)
    target_compile_definitions(${program} INTERFACE CORVAN_PROGRAM_NAME="${PROGRAM_NAME}")
    velmo_test_group_link(${PROGRAM_NAME} ${PROGRAM_SET_LIBRARIES} ${program})
    velmo_test_path(CORVAN_PROGRAM_DATA_DIR_${PROGRAM_NAME} "${PROGRAM_SET_DATA}")
    foreach(unit IN LISTS PROGRAM_TESTS)
      velmo_test_group(${unit} ${PROGRAM_NAME})
      target_link_libraries(${unit} PRIVATE ${program})
      target_sources(${unit} PRIVATE ${PROGRAM_SOURCES})
      add_dependencies(${unit} ${PROGRAM_SET_HEADERS})
    endforeach()
    return()
  endif()

  if(TARGET ${PROGRAM_NAME})
    target_sources(${PROGRAM_NAME} PRIVATE ${PROGRAM_SOURCES})
    target_compile_definitions(${PROGRAM_NAME} PRIVATE CORVAN_PROGRAM_NAME="${PROGRAM_NAME}")
    velmo_test_path(CORVAN_PROGRAM_DATA_DIR_${PROGRAM_NAME} "${PROGRAM_SET_DATA}")
  else()
    add_executable(${PROGRAM_NAME} ${PROGRAM_SOURCES})
    target_compile_definitions(${PROGRAM_NAME} PRIVATE CORVAN_PROGRAM_DATA_DIR="${PROGRAM_SET_DATA}")
  endif()
  target_link_libraries(${PROGRAM_NAME} PRIVATE ${PROGRAM_SET_LIBRARIES} corvan)
  target_include_directories(${PROGRAM_NAME} PRIVATE "${CORVAN_ASSEMBLY_HEADER_DIR}")
  # Stack traces without a symbol map read the dynamic symbols of the program.
  set_target_properties(${PROGRAM_NAME} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${PROGRAM_NAME} ${PROGRAM_SET_HEADERS} ${PROGRAM_NAME}_metagen)
endfunction()
