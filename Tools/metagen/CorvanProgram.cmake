# corvan_add_program(NAME <target> ASSEMBLIES <decl.json>... [BODIES <cpp>...] [SOURCES <cpp>...])
#
# Makes <target> a program over the listed managed assemblies: metagen runs once over all the declarations (in the
# order given, which is the image order) and writes the metadata file and the registration source; the target
# compiles the registration source and the hand-written bodies and links the runtime. When the core library's
# declaration is listed, its own bodies (Managed/mscorlib/*.cpp) come along. <target> is made as an executable from
# SOURCES when it does not exist yet; an existing target (a test) gets the program added.
#
# The target sees the generated headers on its include path and the data folder (holding Metadata/global-metadata.dat)
# as CORVAN_PROGRAM_DATA_DIR.
function(corvan_add_program)
  cmake_parse_arguments(PROGRAM "" "NAME" "ASSEMBLIES;BODIES;SOURCES" ${ARGN})
  if(NOT PROGRAM_NAME OR NOT PROGRAM_ASSEMBLIES)
    message(FATAL_ERROR "corvan_add_program needs NAME and ASSEMBLIES")
  endif()
  set(output "${CMAKE_BINARY_DIR}/generated/programs/${PROGRAM_NAME}")
  set(registration "${output}/src/CorvanRegistration.gen.cpp")
  set(metadata "${output}/Data/Metadata/global-metadata.dat")
  set(headers "")
  set(bodies ${PROGRAM_BODIES})
  foreach(declaration IN LISTS PROGRAM_ASSEMBLIES)
    get_filename_component(assembly "${declaration}" NAME)
    string(REGEX REPLACE "\\.decl\\.json$" "" assembly "${assembly}")
    list(APPEND headers "${output}/src/${assembly}.gen.h")
    if(assembly STREQUAL "mscorlib")
      list(APPEND bodies ${METAGEN_MSCORLIB_BODIES})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${registration}" "${metadata}" ${headers}
    COMMAND metagen --metadata-dir "${output}/Data/Metadata" --source-dir "${output}/src" ${PROGRAM_ASSEMBLIES}
    DEPENDS metagen ${PROGRAM_ASSEMBLIES}
    COMMENT "metagen: ${PROGRAM_NAME}")
  add_custom_target(${PROGRAM_NAME}_metagen DEPENDS "${registration}" "${metadata}")
  if(NOT TARGET ${PROGRAM_NAME})
    add_executable(${PROGRAM_NAME} ${PROGRAM_SOURCES})
  elseif(PROGRAM_SOURCES)
    target_sources(${PROGRAM_NAME} PRIVATE ${PROGRAM_SOURCES})
  endif()
  # The registration source holds a static initialiser: it is compiled into the program itself, never into a
  # static library the linker may drop.
  target_sources(${PROGRAM_NAME} PRIVATE "${registration}" ${bodies})
  target_include_directories(${PROGRAM_NAME} PRIVATE "${output}/src")
  target_link_libraries(${PROGRAM_NAME} PRIVATE corvan)
  target_compile_definitions(${PROGRAM_NAME} PRIVATE CORVAN_PROGRAM_DATA_DIR="${output}/Data")
  # Stack traces without a symbol map read the dynamic symbols of the program.
  set_target_properties(${PROGRAM_NAME} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${PROGRAM_NAME} ${PROGRAM_NAME}_metagen)
endfunction()
