// A content folder of the level steps' tests: a fresh CONTENT/Levels under a temporary root, removed at the end.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include <stdlib.h>

namespace content_tests
{
struct LevelsFolder
{
    LevelsFolder()
    {
        char pattern[] = "/tmp/velmo-levels-XXXXXX";
        root = mkdtemp(pattern);
        mkdir((root + "/Content").c_str(), 0755);
        mkdir((root + "/Content/Levels").c_str(), 0755);
    }
    ~LevelsFolder() { (void)std::system(("rm -rf '" + root + "'").c_str()); }
    LevelsFolder(const LevelsFolder&) = delete;
    LevelsFolder& operator=(const LevelsFolder&) = delete;
    std::string Path(const std::string& name) const { return root + "/Content/Levels/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string root;
};
} // namespace content_tests
