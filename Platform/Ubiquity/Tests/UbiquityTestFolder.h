// A fresh folder under /tmp for one test, removed at its end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ubiquity_tests
{
struct TestFolder
{
    TestFolder()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/velmo-ubiquity-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }
    // Joins the text only; nothing is created.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Makes missing parent folders and replaces an existing file. The stream closes at the end of its
// statement, so the bytes can be read straight afterwards.
inline void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace ubiquity_tests
