#include "Tools/metagen/OutputFile.h"

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace metagen
{
bool WriteOutputFile(const std::string& path, const void* data, size_t size, Diagnostics* diagnostics)
{
    {
        std::ifstream existing(path, std::ios::binary);
        if (existing)
        {
            const std::vector<char> old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old.size() == size && std::equal(old.begin(), old.end(), static_cast<const char*>(data)))
                return true;
        }
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
        {
            diagnostics->Error(path, "cannot be written");
            return false;
        }
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file.flush())
        {
            diagnostics->Error(path, "could not be written completely");
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        diagnostics->Error(path, "cannot replace the previous file");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteOutputText(const std::string& path, const std::string& text, Diagnostics* diagnostics)
{
    return WriteOutputFile(path, text.data(), text.size(), diagnostics);
}
} // namespace metagen
