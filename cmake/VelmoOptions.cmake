# Compiler settings shared by every target.
option(VELMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMO_TSAN "Build with ThreadSanitizer" OFF)
option(VELMO_REPLACE_OPERATOR_NEW "Route the global operator new/delete through the memory manager" ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(VELMO_TEST_PCH "Precompile the test framework's header for the test units (GCC)" ON)
option(VELMO_LIBRARY_PCH "Precompile the standard library's most read headers for the libraries (GCC)" ON)
option(VELMO_ASSEMBLY_PCH "Precompile each managed assembly's generated header for its bodies (GCC)" ON)
# The test files of one executable compiled in batches, each batch one unit (cmake/VelmoTargets.cmake,
# velmo_batch_test_units): the test framework's and the engine's headers are parsed once per batch instead of once per
# file. CI turns it on (.ci/run); a developer's edit of one test file recompiles its whole batch.
option(VELMO_TEST_BATCHES "Compile the test files of each test executable in batches" OFF)
set(VELMO_TEST_BATCH_SIZE 16 CACHE STRING "Test files in one batch (VELMO_TEST_BATCHES)")
option(VELMO_TEST_FULL_DEBUG_INFO "Build tests and benchmarks with full debug information instead of line tables" OFF)

# The compiler cache is shared between checkouts: a fresh clone in another folder (CI's) hits the objects a build of
# the same sources made elsewhere. For that no absolute path may enter a cache key: the launcher makes paths under the
# checkout relative (base directory) and leaves the working directory out of the key, and the debug information
# names the checkout "." instead of its folder. Set here, through the launcher, so it needs no user configuration.
find_program(VELMO_CCACHE ccache)
if(VELMO_CCACHE)
  # Depend mode takes a miss's include list from the compiler's own dependency output (every compile writes one for
  # Ninja) instead of running the preprocessor once more: a cold build's compiles cost about 7% less.
  # A precompiled header is taken on its checksum file (cmake/VelmoTargets.cmake, velmo_add_test_pch).
  set(VELMO_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=1
      # The cache does not hash the macro prefix map (below): objects stored in depend mode before the map name their
      # own checkout's folder, so this build's entries are kept apart from them.
      CCACHE_NAMESPACE=velmo-macro-prefix-map "${VELMO_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${VELMO_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELMO_COMPILER_LAUNCHER})
endif()
add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.")
# __FILE__ names a source by its path from the build folder, as the log's "(Filename: ../Platform/…" lines read, in
# every checkout alike: the compiler cache's depend mode hands the compiler the absolute paths of the command.
file(RELATIVE_PATH VELMO_SOURCE_FROM_BUILD "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "/$" "" VELMO_SOURCE_FROM_BUILD "${VELMO_SOURCE_FROM_BUILD}")
add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=${VELMO_SOURCE_FROM_BUILD}/")

# CI's record of processor time by step: configured with VELMO_STEP_TIMES in the environment, every compile, link,
# generation step and test run goes through Tools/step-time.sh, which appends its times to the file that variable
# names when the step runs. The launcher precedes the compiler cache's, so it never enters a cache key.
if(DEFINED ENV{VELMO_STEP_TIMES})
  set(VELMO_STEP_TIME "${CMAKE_SOURCE_DIR}/Tools/step-time.sh")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${VELMO_STEP_TIME} compile")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${VELMO_STEP_TIME} link")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${VELMO_STEP_TIME} generate")
endif()

# The libraries, tools and the player carry full debug information, but for CI, which reads none of it: line tables
# are enough for a failing test's stack and compile about 16% faster.
option(VELMO_LINE_TABLES_ONLY "Build everything with line tables only (-g1) instead of full debug information" OFF)
if(VELMO_LINE_TABLES_ONLY)
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
endif()

# Results must not depend on the machine: no fast-math, no FMA contraction.
add_compile_options(-Wall -Wextra -mcx16 -ffp-contract=off -fno-fast-math)

# What every test runs with (ctest's ENVIRONMENT property), empty but in sanitizer builds.
set(VELMO_TEST_ENVIRONMENT "")
if(VELMO_SANITIZE)
  set(VELMO_REPLACE_OPERATOR_NEW OFF)
  # The leak checker leaves out only blocks that Debian's libraries allocate and keep themselves (the file says which).
  set(VELMO_TEST_ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/leak-check-suppressions.txt:print_suppressions=0")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC names the sanitizer with __SANITIZE_ADDRESS__, clang only through __has_feature: the code asks the build.
  add_compile_definitions(VELMO_ADDRESS_SANITIZER=1)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang's UBSan also checks pointer arithmetic; the dependencies' own headers are theirs to mend.
    add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/clang-sanitizer-ignorelist.txt)
  endif()
endif()

if(VELMO_TSAN)
  set(VELMO_REPLACE_OPERATOR_NEW OFF)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(VELMO_THREAD_SANITIZER=1)
endif()

if(NOT VELMO_REPLACE_OPERATOR_NEW)
  add_compile_definitions(VELMO_NO_OPERATOR_NEW_REPLACEMENT=1)
endif()

# mold links the same programs as GNU ld several times faster on all cores: about 300 executables each carry a copy of
# the engine, so linking was most of a warm rebuild. It stays in the foreground (--no-fork) so that the processor
# time of a link is counted against its own step.
find_program(VELMO_MOLD mold)
if(VELMO_MOLD)
  add_link_options(-fuse-ld=mold LINKER:--no-fork)
endif()

# Linked programs keep their debug information compressed by default: the test and benchmark executables, each with
# its own copy of the engine's, would otherwise fill most of a build folder. Debuggers and valgrind read it as it
# is. CI turns it off (the compression is most of a link's processor time there and the folder is thrown away).
option(VELMO_COMPRESS_DEBUG_INFO "Compress the debug information of linked programs" ON)
if(VELMO_COMPRESS_DEBUG_INFO)
  add_link_options(LINKER:--compress-debug-sections=zlib)
endif()
