# Helpers that give every module the same shape:
#   velmo_module(<name> DIR <dir> [LIBS ...] [EXCLUDE <subdir> ...])  one library from every .cpp under DIR (Tests/ and
#     Benchmarks/ excluded), with velmo_tests(<name> DIR <dir> LIBS <name> EXCLUDE ...) for its tests and benchmarks.
#     EXCLUDE names subfolders of DIR that are modules of their own (their sources, tests and benchmarks stay there).
#   velmo_tests(<prefix> DIR <dir> LIBS ... [EXCLUDE <subdir> ...])  the tests and benchmarks of a folder that is not
#     a velmo_module.
#
# Tests: every Tests/<Concept>Tests.cpp under DIR is compiled once, as an object library named <prefix>_<FileStem>
# (wire a file's own needs to that name: target_link_libraries, add_dependencies, target_include_directories). The
# files are linked into one GoogleTest executable per group: the folder that holds the Tests/ folder
# (<prefix>_<Subfolder>, or <prefix> for DIR/Tests), one executable per kind of file in it:
#   <group>_tests    every other file, ctest label "default"
#   <group>_soak     files whose stem ends in "Soak", label "soak" (run by Tools/run-tests.sh --soak)
#   <group>_gltests  files whose stem ends in "GLTests", that need a GL context: labels "default" and "gl"
# ctest lists every case on its own (named <executable>.<Suite>.<Case>) and runs each in a process of its own; each
# default executable not named in Tools/tests-run-per-case.txt is also run whole, as one process (test
# <executable>.whole, label "whole", with "gl" for GL executables), twice over (--gtest_repeat=2) unless
# Tools/tests-run-whole-once.txt names it.
# velmo_test_group() moves a file into a group of its own choosing; velmo_test_group_link() links into every
# executable of a group what its files share (a generated program that may exist only once in an executable).
# With VELMO_TEST_BATCHES on, neighbouring files of an executable with equal settings are compiled in batches, one unit
# each (velmo_batch_test_units); velmo_test_unbatched() keeps a file alone.
#
# Benchmarks: every Benchmarks/<Name>.cpp becomes its own Google Benchmark executable <prefix>_<Name>.
#
# Tests and benchmarks read the paths of their data files at run time (velmo_test_path()), so no absolute path enters
# their compile commands.
include(GoogleTest)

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
  velmo_tests(${name} DIR "${M_DIR}" LIBS ${name} EXCLUDE ${M_EXCLUDE})
endfunction()

# Test and benchmark code carries line tables only, unless a developer asks for full debug information: it compiles
# faster and its objects are a fraction of the size. The libraries (and so the player) keep full debug information.
function(velmo_test_compile_options target)
  if(NOT VELMO_TEST_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  endif()
endfunction()

# Test units are compiled at -Og: they were half of a cold build's processor time, much of it spent optimising test
# bodies that run once, while the engine code they call comes optimised from its libraries. -Og still inlines the
# engine's small inline functions, as -O1 does, but skips the passes that only speed up what runs once (a unit
# compiles about a fifth faster than at -O1). -O0 would leave the engine's inline code in test bodies slow (some
# executables ran three times longer).
# Benchmarks keep the build type's optimisation, since they measure it. The precompiled test header is built with
# the same flags (a unit's optimisation level must match its header's), so both take them from here.
function(velmo_test_unit_flags target)
  velmo_test_compile_options(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
endfunction()

function(velmo_test_unit_options target)
  velmo_test_unit_flags(${target})
  if(VELMO_STEP_TIME)
    set_target_properties(${target} PROPERTIES RULE_LAUNCH_COMPILE "${VELMO_STEP_TIME} compile-test")
  endif()
  if(TARGET velmo_test_pch)
    # Included by hand, not through REUSE_FROM, so that it comes first: a unit's own "-include" (the test paths)
    # added later would otherwise precede it, and a precompiled header must be the first thing a unit reads.
    velmo_read_pch(${target} velmo_test_pch "${VELMO_TEST_PCH_HEADER}")
  endif()
endfunction()

# The checksum file the compiler cache hashes instead of a precompiled header (Tools/pch-checksum.sh: the compiler
# and the contents of every header it holds), which differs from build to build even for the same headers, so that a
# fresh clone still finds the units that read it in the cache. <header> is the header CMake writes for the target
# (cmake_pch.hxx in the target's folder); the extra arguments are the include flags its headers are found with.
function(velmo_pch_checksum out header)
  add_custom_command(OUTPUT "${header}.gch.sum"
    COMMAND bash "${CMAKE_SOURCE_DIR}/Tools/pch-checksum.sh" "${CMAKE_CXX_COMPILER}" "${header}" "${CMAKE_SOURCE_DIR}"
      ${ARGN}
    DEPENDS "${header}.gch" "${CMAKE_SOURCE_DIR}/Tools/pch-checksum.sh" VERBATIM)
  set(${out} "${header}.gch.sum" PARENT_SCOPE)
endfunction()

# An object library <name> that only builds a precompiled header of <HEADERS> (with the flags its target is given),
# and <name>_checksum, its checksum file's target. <out> is the header's path relative to the build folder, where
# every compile runs, so no absolute path enters a unit's command; INCLUDES are the include flags the checksum reads
# the header's own includes with.
function(velmo_pch_library name out)
  cmake_parse_arguments(P "" "" "HEADERS;INCLUDES" ${ARGN})
  add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/TestPrecompiledHeader.cpp")
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
  file(RELATIVE_PATH dir "${CMAKE_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir")
  velmo_pch_checksum(sum "${CMAKE_BINARY_DIR}/${dir}/cmake_pch.hxx" ${P_INCLUDES})
  add_custom_target(${name}_checksum DEPENDS "${sum}")
  add_dependencies(${name}_checksum ${name})
  set(${out} "${dir}/cmake_pch.hxx" PARENT_SCOPE)
endfunction()

# <target>'s C++ units read the precompiled header <header> of <library> (velmo_pch_library) first: after its
# checksum is made, and again when it changes. The extra arguments are further compile options of those units.
function(velmo_read_pch target library header)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch;${ARGN};SHELL:-include ${header}>")
  add_dependencies(${target} ${library}_checksum)
  get_target_property(sources ${target} SOURCES)
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
    "${CMAKE_BINARY_DIR}/${header}.gch")
endfunction()

# GCC 12 reports the standard string's inlined copies (a concatenation's temporaries) as out of bounds, or as
# reading or writing past a region, when the standard headers come from a precompiled header, in about one unit in a
# hundred: read from it, they lose the system-header mark that keeps such reports of library code quiet. The three
# checks stay on for every unit compiled without one (the test units, clang's build and its check).
set(VELMO_PCH_WARNING_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)

# The test framework's header precompiled once for every test unit, which otherwise spent a third of its compile
# parsing it. GCC only: it takes the precompiled header where a unit has other definitions or frame-pointer options
# (not where one of its definitions is named inside the header: the test-paths header, with the program's name,
# stays out), while clang refuses one built with other definitions.
function(velmo_add_test_pch)
  if(NOT VELMO_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  velmo_pch_library(velmo_test_pch header HEADERS <gtest/gtest.h> <cstdio> <cstdlib> <fstream> <map> <string>
    <unistd.h>)
  target_link_libraries(velmo_test_pch PRIVATE GTest::gtest Threads::Threads)
  velmo_test_unit_flags(velmo_test_pch)
  set(VELMO_TEST_PCH_HEADER "${header}" PARENT_SCOPE)
endfunction()

# The standard library's most read headers precompiled once for the engine's libraries and tools, whose units spent
# about a quarter of their compile parsing them (GCC). Built with the build's own flags, which every library unit
# shares but for frame-pointer and definition options, which GCC allows. A library with a header of its own (a
# managed assembly) or with other code-generation flags (position-independent code) is left out.
function(velmo_add_library_pch)
  if(NOT VELMO_LIBRARY_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  # Only headers nearly every unit reads anyway: one a unit does not read can change what its calls find (the
  # binder of <functional> is found through a standard argument's namespace for a call to the socket's bind).
  velmo_pch_library(velmo_library_pch header HEADERS <atomic> <cstdint> <cstdio> <cstdlib> <cstring> <limits> <new>
    <string> <string_view> <type_traits> <utility>)
  set_property(GLOBAL PROPERTY VELMO_LIBRARY_PCH_HEADER "${header}")
endfunction()

# Called once every directory is configured: every static and object library of the tree but the test units, the
# precompiled headers' own and those with a header of their own includes the standard library's first.
function(velmo_use_library_pch)
  get_property(header GLOBAL PROPERTY VELMO_LIBRARY_PCH_HEADER)
  if(NOT header)
    return()
  endif()
  set(pending "${CMAKE_SOURCE_DIR}")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$" OR target MATCHES "_pch$")
        continue()
      endif()
      get_target_property(kind ${target} VELMO_TEST_KIND)
      get_target_property(own ${target} VELMO_OWN_PCH)
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(kind OR own OR pic)
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
      if(NOT sources)
        continue()
      endif()
      velmo_read_pch(${target} velmo_library_pch "${header}" ${VELMO_PCH_WARNING_OPTIONS})
    endforeach()
  endwhile()
endfunction()

# A managed assembly's bodies all read its generated header and those of the assemblies below it (up to 5 MB of
# declarations for the game's), which was three quarters of each body's compile: it is precompiled once per
# assembly (GCC). As the test units' header, it is built by an object library of its own with the flags of the
# bodies (the managed runtime's and the generated headers' folder) and included by hand, so that its checksum file
# can be ready before the bodies compile: a file made inside the bodies' own target would be waited for by the
# precompiled header's compile as well.
function(velmo_precompile_assembly_header target header header_targets)
  if(NOT VELMO_ASSEMBLY_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_filename_component(header_dir "${header}" DIRECTORY)
  velmo_pch_library(${target}_pch pch HEADERS "${header}" INCLUDES "-I${header_dir}" "-I${CMAKE_SOURCE_DIR}")
  target_include_directories(${target}_pch PRIVATE "${header_dir}")
  target_link_libraries(${target}_pch PRIVATE corvan)
  add_dependencies(${target}_pch ${header_targets})
  velmo_read_pch(${target} ${target}_pch "${pch}" ${VELMO_PCH_WARNING_OPTIONS})
  set_target_properties(${target} PROPERTIES VELMO_OWN_PCH ON)
endfunction()

# A path a test or benchmark reads at run time, looked up by name (Tools/metagen/Tests/TestPaths.h).
function(velmo_test_path name value)
  set_property(GLOBAL APPEND PROPERTY VELMO_TEST_PATHS "${name}=${value}")
endfunction()

function(velmo_test_group unit group)
  set_target_properties(${unit} PROPERTIES VELMO_TEST_GROUP "${group}")
endfunction()

function(velmo_test_group_link group)
  set_property(GLOBAL APPEND PROPERTY VELMO_TEST_GROUP_LINK_${group} ${ARGN})
endfunction()

function(velmo_tests prefix)
  cmake_parse_arguments(T "" "DIR" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${T_DIR}/*/Tests/*.cpp" "${T_DIR}/Tests/*.cpp")
  velmo_filter_subdirs(tests "${T_DIR}" ${T_EXCLUDE})
  # Only the files directly in a Tests/ folder: its subfolders hold fixtures and compile checks.
  list(FILTER tests INCLUDE REGEX "/Tests/[^/]+$")
  foreach(src IN LISTS tests)
    get_filename_component(stem "${src}" NAME_WE)
    file(RELATIVE_PATH relative "${T_DIR}" "${src}")
    string(REGEX REPLACE "/?Tests/[^/]*$" "" subfolder "${relative}")
    string(REPLACE "/" "_" subfolder "${subfolder}")
    set(group "${prefix}")
    if(subfolder)
      set(group "${prefix}_${subfolder}")
    endif()
    if(stem MATCHES "Soak$")
      set(kind soak)
    elseif(stem MATCHES "GLTests$")
      set(kind gltests)
    else()
      set(kind tests)
    endif()
    set(unit "${prefix}_${stem}")
    add_library(${unit} OBJECT "${src}")
    target_link_libraries(${unit} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
    velmo_test_unit_options(${unit})
    set_target_properties(${unit} PROPERTIES VELMO_TEST_GROUP "${group}" VELMO_TEST_KIND "${kind}")
    set_property(GLOBAL APPEND PROPERTY VELMO_TEST_UNITS ${unit})
  endforeach()
  file(GLOB_RECURSE benches CONFIGURE_DEPENDS "${T_DIR}/*/Benchmarks/*.cpp" "${T_DIR}/Benchmarks/*.cpp")
  velmo_filter_subdirs(benches "${T_DIR}" ${T_EXCLUDE})
  foreach(src IN LISTS benches)
    get_filename_component(stem "${src}" NAME_WE)
    set(exe "${prefix}_${stem}")
    add_executable(${exe} "${src}")
    target_link_libraries(${exe} PRIVATE ${T_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
    velmo_test_compile_options(${exe})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/benchmarks")
    if(VELMO_STEP_TIME)
      set_target_properties(${exe} PROPERTIES RULE_LAUNCH_COMPILE "${VELMO_STEP_TIME} compile-benchmark")
    endif()
  endforeach()
endfunction()

# A test file that must be compiled alone even when the test files are batched; the call says why.
function(velmo_test_unbatched unit)
  set_target_properties(${unit} PROPERTIES VELMO_TEST_UNBATCHED ON)
endfunction()

# What makes a unit's compile what it is: units batched together agree on every one of these target properties, so
# the batch compiled with its first unit's settings is compiled as each of its files was.
set(VELMO_TEST_BATCH_KEYS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS COMPILE_FEATURES INCLUDE_DIRECTORIES
  PRECOMPILE_HEADERS PRECOMPILE_HEADERS_REUSE_FROM CXX_STANDARD CXX_EXTENSIONS
  POSITION_INDEPENDENT_CODE CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN INTERPROCEDURAL_OPTIMIZATION
  NO_SYSTEM_FROM_IMPORTED RULE_LAUNCH_COMPILE CXX_COMPILER_LAUNCHER)
# A generator expression that reads the target it is evaluated for: the same text gives each unit its own value, so a
# unit whose settings hold one is compiled alone.
set(VELMO_CONSUMER_EXPRESSION "\\$<(TARGET_PROPERTY:[^,>]*>|TARGET_POLICY:|COMPILE_FEATURES:)")
# A source with settings of its own (or made by the build) is compiled alone.
set(VELMO_TEST_SOURCE_OWN_KEYS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED)

# The key of a unit's compile settings (VELMO_TEST_BATCH_KEYS and what its libraries give the compile), or "" for a
# unit compiled alone.
function(velmo_test_batch_key out unit)
  set(${out} "" PARENT_SCOPE)
  get_target_property(sources ${unit} SOURCES)
  get_target_property(unbatched ${unit} VELMO_TEST_UNBATCHED)
  list(LENGTH sources count)
  if(unbatched OR NOT count EQUAL 1)
    return()
  endif()
  foreach(property IN LISTS VELMO_TEST_SOURCE_OWN_KEYS)
    get_source_file_property(value ${sources} TARGET_DIRECTORY ${unit} ${property})
    if(value)
      return()
    endif()
  endforeach()
  set(key "")
  foreach(property IN LISTS VELMO_TEST_BATCH_KEYS)
    get_target_property(value ${unit} ${property})
    if(value MATCHES "${VELMO_CONSUMER_EXPRESSION}")
      return()
    endif()
    string(APPEND key "${property}=${value};")
  endforeach()
  get_target_property(libraries ${unit} LINK_LIBRARIES)
  if(libraries)
    velmo_compile_usage(usage targets ${libraries})
    if(NOT usage OR libraries MATCHES "${VELMO_CONSUMER_EXPRESSION}")
      return()
    endif()
    string(APPEND key "usage=${usage}")
  endif()
  string(MD5 key "${key}")
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# What the libraries <ARGN> (a LINK_LIBRARIES list) give the compile of a target that links them: the usage
# requirements of every target among them and of what they link in turn, in the order the walk meets them (the order
# the build gives their folders and definitions). What is linked only ($<LINK_ONLY:...>), a link flag, a library file
# or a plain library name give none. A name with "::" that is no target here is an imported target of another folder's
# scope, which this scope cannot read: the name stands for its requirements, and so does any other generator
# expression. An imported target's include folders are system folders to the consumer (-isystem), so they count as
# such too. <out> is "" when a requirement depends on the consumer (VELMO_CONSUMER_EXPRESSION). <targets> gets the
# real targets the walk met, which a batch's compile must wait for.
set(VELMO_COMPILE_USAGE_KEYS INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES
  INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_PRECOMPILE_HEADERS
  INTERFACE_POSITION_INDEPENDENT_CODE)
function(velmo_compile_usage out targets)
  set(seen "")
  set(others "")
  set(real "")
  foreach(property IN LISTS VELMO_COMPILE_USAGE_KEYS)
    set(all_${property} "")
  endforeach()
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^::@" OR item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(NOT TARGET "${item}")
      if(item MATCHES "^\\$<|::")
        list(APPEND others "${item}")
      endif()
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      list(PREPEND pending "${aliased}")
      continue()
    endif()
    get_target_property(imported "${item}" IMPORTED)
    get_target_property(no_system "${item}" IMPORTED_NO_SYSTEM)
    get_target_property(system "${item}" SYSTEM)
    if(NOT imported)
      list(APPEND real "${item}")
    endif()
    foreach(property IN LISTS VELMO_COMPILE_USAGE_KEYS INTERFACE_LINK_LIBRARIES)
      get_target_property(value "${item}" ${property})
      if(NOT value)
        continue()
      elseif(value MATCHES "${VELMO_CONSUMER_EXPRESSION}")
        set(${out} "" PARENT_SCOPE)
        set(${targets} "${real}" PARENT_SCOPE)
        return()
      elseif(property STREQUAL "INTERFACE_LINK_LIBRARIES")
        list(PREPEND pending ${value})
      else()
        list(APPEND all_${property} ${value})
        if(property STREQUAL "INTERFACE_INCLUDE_DIRECTORIES" AND ((imported AND NOT no_system) OR system))
          list(APPEND all_INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${value})
        endif()
      endif()
    endforeach()
  endwhile()
  set(usage "${others};")
  foreach(property IN LISTS VELMO_COMPILE_USAGE_KEYS)
    list(REMOVE_DUPLICATES all_${property})
    string(APPEND usage "${property}=${all_${property}};")
  endforeach()
  set(${out} "${usage}" PARENT_SCOPE)
  set(${targets} "${real}" PARENT_SCOPE)
endfunction()

# One batch: its first unit compiles a generated source that includes every file of the batch, by its path from the
# checkout's top (found through the top's include folder, so the source names no absolute path and __FILE__ reads as
# before), and each file's own unit compiles nothing. Every unit stays linked into the executable, with its own
# libraries and dependencies; the first unit waits for what the others wait for.
function(velmo_test_batch)
  list(LENGTH ARGN count)
  if(count LESS 2)
    return()
  endif()
  list(GET ARGN 0 first)
  set(text "// Generated (cmake/VelmoTargets.cmake, velmo_test_batch): the test files of one batch, one unit.\n")
  set(depends "")
  set(needs "")
  foreach(unit IN LISTS ARGN)
    get_target_property(source ${unit} SOURCES)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    string(APPEND text "#include \"${relative}\"\n")
    get_source_file_property(value ${source} TARGET_DIRECTORY ${unit} OBJECT_DEPENDS)
    if(value)
      list(APPEND depends ${value})
    endif()
    if(NOT unit STREQUAL first)
      get_target_property(value ${unit} MANUALLY_ADDED_DEPENDENCIES)
      if(value)
        list(APPEND needs ${value})
      endif()
      # Members may link other libraries than the first: whatever those make before their consumers compile (a
      # generated header) must exist before the batch does.
      get_target_property(value ${unit} LINK_LIBRARIES)
      if(value)
        velmo_compile_usage(usage linked ${value})
        list(APPEND needs ${linked})
      endif()
    endif()
    set_source_files_properties(${source} TARGET_DIRECTORY ${unit} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  set(batch_source "${CMAKE_BINARY_DIR}/test-batches/${first}.cpp")
  # Written only when it changes, so configuring again recompiles nothing.
  file(CONFIGURE OUTPUT "${batch_source}" CONTENT "${text}")
  target_sources(${first} PRIVATE "${batch_source}")
  # A file's own types in an anonymous namespace used by its test classes are what GCC warns of in a header: the
  # files of a batch are included, but each is a main file in substance.
  target_compile_options(${first} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  list(REMOVE_DUPLICATES depends)
  if(depends)
    set_source_files_properties("${batch_source}" TARGET_DIRECTORY ${first} PROPERTIES OBJECT_DEPENDS "${depends}")
  endif()
  if(needs)
    list(REMOVE_DUPLICATES needs)
    add_dependencies(${first} ${needs})
  endif()
endfunction()

# Compiles the units of one test executable (in link order) in batches of up to VELMO_TEST_BATCH_SIZE consecutive
# files of equal settings: reading the test framework's and the engine's headers once per batch is most of a test
# unit's compile. Only neighbours are batched, so the objects, and with them the static initialisers and the order
# the cases register and run in, keep the order they had file by file.
function(velmo_batch_test_units)
  set(run "")
  set(run_key "")
  foreach(unit IN LISTS ARGN)
    velmo_test_batch_key(key ${unit})
    list(LENGTH run length)
    if(NOT key STREQUAL run_key OR NOT length LESS VELMO_TEST_BATCH_SIZE)
      velmo_test_batch(${run})
      set(run "")
    endif()
    set(run_key "${key}")
    if(key)
      list(APPEND run ${unit})
    endif()
  endforeach()
  velmo_test_batch(${run})
endfunction()

# Called once every directory is configured (cmake_language(DEFER) at the end of the top CMakeLists.txt), when every
# test file and every velmo_test_group() is known.
function(velmo_add_test_executables)
  get_property(units GLOBAL PROPERTY VELMO_TEST_UNITS)
  set(executables "")
  foreach(unit IN LISTS units)
    get_target_property(group ${unit} VELMO_TEST_GROUP)
    get_target_property(kind ${unit} VELMO_TEST_KIND)
    set(exe "${group}_${kind}")
    if(NOT TARGET ${exe})
      add_executable(${exe})
      get_property(shared GLOBAL PROPERTY VELMO_TEST_GROUP_LINK_${group})
      target_link_libraries(${exe} PRIVATE ${shared} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
      # Exported symbols let the managed runtime's stack traces tell which function a return address lies in.
      set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests" ENABLE_EXPORTS ON
        VELMO_TEST_KIND "${kind}")
      if(VELMO_STEP_TIME)
        # ctest starts the listing, every case and the whole run through the step timer.
        set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${VELMO_STEP_TIME};test:${kind}")
      endif()
      list(APPEND executables ${exe})
    endif()
    target_link_libraries(${exe} PRIVATE ${unit})
    # What a unit needs at run time (a tool, a fixture library) comes with its executable: an object library's own
    # dependencies only order its compiles, so building the executable alone would leave them out.
    get_target_property(needs ${unit} MANUALLY_ADDED_DEPENDENCIES)
    if(needs)
      add_dependencies(${exe} ${needs})
    endif()
    list(APPEND units_of_${exe} ${unit})
  endforeach()
  if(VELMO_TEST_BATCHES AND VELMO_TEST_BATCH_SIZE GREATER 1)
    foreach(exe IN LISTS executables)
      velmo_batch_test_units(${units_of_${exe}})
    endforeach()
  endif()
  set(per_case_file "${CMAKE_SOURCE_DIR}/Tools/tests-run-per-case.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${per_case_file}")
  file(STRINGS "${per_case_file}" per_case_lines)
  set(per_case "")
  foreach(line IN LISTS per_case_lines)
    if(line MATCHES "^([A-Za-z0-9_]+)")
      list(APPEND per_case "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(name IN LISTS per_case)
    if(NOT name IN_LIST executables)
      message(WARNING "Tools/tests-run-per-case.txt names ${name}, which is no test executable")
    endif()
  endforeach()
  set(whole_once_file "${CMAKE_SOURCE_DIR}/Tools/tests-run-whole-once.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${whole_once_file}")
  file(STRINGS "${whole_once_file}" whole_once_lines)
  set(whole_once "")
  foreach(line IN LISTS whole_once_lines)
    if(line MATCHES "^([A-Za-z0-9_]+)")
      list(APPEND whole_once "${CMAKE_MATCH_1}")
      if(NOT CMAKE_MATCH_1 IN_LIST executables)
        message(WARNING "Tools/tests-run-whole-once.txt names ${CMAKE_MATCH_1}, which is no test executable")
      endif()
    endif()
  endforeach()
  foreach(exe IN LISTS executables)
    get_target_property(kind ${exe} VELMO_TEST_KIND)
    if(NOT kind STREQUAL "soak" AND NOT exe IN_LIST per_case)
      # The whole run twice in the one process: what one runtime run leaves behind must not change the next.
      set(repeat --gtest_repeat=2)
      if(exe IN_LIST whole_once)
        set(repeat "")
      endif()
      add_test(NAME ${exe}.whole COMMAND ${exe} ${repeat} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
      # A whole run is among the longest tests: started first (ctest runs higher costs first until it has timings
      # of its own), it does not leave one core working alone at the end on a machine with few cores.
      set_tests_properties(${exe}.whole PROPERTIES COST 1000)
      # A whole run is every case twice in one process: the largest take several minutes of one core, past ctest's
      # 600 s default on a loaded machine, so they get longer before they count as hung.
      set_tests_properties(${exe}.whole PROPERTIES TIMEOUT 1800)
      if(kind STREQUAL "gltests")
        set_tests_properties(${exe}.whole PROPERTIES LABELS "whole;gl")
      else()
        set_tests_properties(${exe}.whole PROPERTIES LABELS whole)
      endif()
      if(VELMO_TEST_ENVIRONMENT)
        set_tests_properties(${exe}.whole PROPERTIES ENVIRONMENT "${VELMO_TEST_ENVIRONMENT}")
      endif()
    endif()
    if(kind STREQUAL "soak")
      set(labels soak)
    elseif(kind STREQUAL "gltests")
      set(labels default gl)
    else()
      set(labels default)
    endif()
    # Listing the cases when ctest starts (not after each link) keeps linking free of running the executable.
    set(environment "")
    if(VELMO_TEST_ENVIRONMENT)
      set(environment PROPERTIES ENVIRONMENT "${VELMO_TEST_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${exe} TEST_PREFIX "${exe}." WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${environment})
    # The labels go on the listed cases in a file ctest reads after the listing (a list of labels does not pass
    # through gtest_discover_tests' PROPERTIES).
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake")
    file(CONFIGURE OUTPUT "${labels_file}" CONTENT "if(${exe}_TESTS)
  set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS \"${labels}\")
endif()
" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endforeach()
  get_property(paths GLOBAL PROPERTY VELMO_TEST_PATHS)
  list(JOIN paths "\n" text)
  foreach(dir IN ITEMS tests benchmarks)
    # Generated (not configured), so a path may name a target's file ($<TARGET_FILE:...>).
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/${dir}/test-paths.txt" CONTENT "${text}\n")
  endforeach()
endfunction()

# The image file names ("VelmoEngine.dll") of the assembly declarations (paths under the source folder), in order,
# without the core library's, which the runtime opens by itself. A change of a declaration configures again.
function(velmo_assembly_images out)
  set(images "")
  foreach(declaration IN LISTS ARGN)
    set(path "${CMAKE_SOURCE_DIR}/${declaration}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(READ "${path}" text)
    if(text MATCHES "\"image\"[ \t\r\n]*:[ \t\r\n]*\"([^\"]+)\"")
      set(image "${CMAKE_MATCH_1}")
    elseif(text MATCHES "\"assembly\"[ \t\r\n]*:[ \t\r\n]*\"([^\"]+)\"")
      set(image "${CMAKE_MATCH_1}.dll")
    else()
      message(FATAL_ERROR "${declaration} names no assembly")
    endif()
    if(NOT image STREQUAL "mscorlib.dll")
      list(APPEND images "${image}")
    endif()
  endforeach()
  set(${out} ${images} PARENT_SCOPE)
endfunction()
