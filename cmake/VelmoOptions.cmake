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

find_program(VELMO_CCACHE ccache)
if(VELMO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${VELMO_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VELMO_CCACHE}")
endif()

# Results must not depend on the machine: no fast-math, no FMA contraction.
add_compile_options(-Wall -Wextra -mcx16 -ffp-contract=off -fno-fast-math)

if(VELMO_SANITIZE)
  set(VELMO_REPLACE_OPERATOR_NEW OFF)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELMO_TSAN)
  set(VELMO_REPLACE_OPERATOR_NEW OFF)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(NOT VELMO_REPLACE_OPERATOR_NEW)
  add_compile_definitions(VELMO_NO_OPERATOR_NEW_REPLACEMENT=1)
endif()
