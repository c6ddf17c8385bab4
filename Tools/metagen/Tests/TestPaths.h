// The paths of the files the runtime's, metagen's and the player's tests and benchmarks read: declarations in the
// source tree, metadata and data folders the build generates, the built player. The build writes them into
// "test-paths.txt" beside the test and benchmark executables (NAME=path lines), read here at run time, so no absolute
// path enters a compile command and compiled tests stay shareable between checkouts through the compiler cache. An
// environment variable of the same name overrides the file. The build force-includes this header into those units (cmake/VelmoTargets.cmake).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace velmo_test_paths
{
inline std::map<std::string, std::string> ReadTestPathsFile()
{
    std::map<std::string, std::string> paths;
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return paths;
    std::string file(executable, static_cast<size_t>(length));
    file = file.substr(0, file.find_last_of('/') + 1) + "test-paths.txt";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            paths[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return paths;
}

// The path named `name`; an empty text (after a message on stderr) when neither the environment nor the file has it.
inline const char* TestPath(const char* name)
{
    static const std::map<std::string, std::string> s_Paths = ReadTestPathsFile();
    if (const char* fromEnvironment = getenv(name))
        return fromEnvironment;
    const auto found = s_Paths.find(name);
    if (found != s_Paths.end())
        return found->second.c_str();
    fprintf(stderr, "test path %s is not known: no environment variable of that name, no entry in test-paths.txt beside "
                    "the executable\n", name);
    return "";
}
} // namespace velmo_test_paths

#define METAGEN_TEST_DECLARATION ::velmo_test_paths::TestPath("METAGEN_TEST_DECLARATION")
#define METAGEN_TEST_OUTPUT ::velmo_test_paths::TestPath("METAGEN_TEST_OUTPUT")
#define METAGEN_MSCORLIB_DECLARATION ::velmo_test_paths::TestPath("METAGEN_MSCORLIB_DECLARATION")
#define METAGEN_BUNDLE_MANAGED_DIR ::velmo_test_paths::TestPath("METAGEN_BUNDLE_MANAGED_DIR")
#define CORVAN_SYSTEM_DECLARATION ::velmo_test_paths::TestPath("CORVAN_SYSTEM_DECLARATION")
#define CORVAN_END_TO_END_DATA_DIR ::velmo_test_paths::TestPath("CORVAN_END_TO_END_DATA_DIR")
// The built player and its bundle, run by the player's process tests.
#define VELMO_PLAYER_PATH ::velmo_test_paths::TestPath("VELMO_PLAYER_PATH")
#define VELMO_BUNDLE_PATH ::velmo_test_paths::TestPath("VELMO_BUNDLE_PATH")
// The process tests' bundle: the same content with the tests' first scene.
#define VELMO_TEST_BUNDLE_PATH ::velmo_test_paths::TestPath("VELMO_TEST_BUNDLE_PATH")

// A managed program's data folder (corvan_add_program, which names the program in CORVAN_PROGRAM_NAME).
#ifdef CORVAN_PROGRAM_NAME
#define CORVAN_PROGRAM_DATA_DIR ::velmo_test_paths::TestPath("CORVAN_PROGRAM_DATA_DIR_" CORVAN_PROGRAM_NAME)
#endif
