// A fresh directory under the system's temporary folder for one test, removed with everything in it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmo-files-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~ScratchDirectory()
    {
        if (!m_Path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Path, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool IsValid() const { return !m_Path.empty(); }
    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        std::string path = *this / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    std::string m_Path;
};
