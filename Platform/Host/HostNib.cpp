/*
 * Loads views from a line-based text into owned HostView objects, and finds such a text in a
 * bundle directory. Loading is all or nothing: the first bad line empties the list and stops the
 * read. Only a failure writes problem, so an empty list with problem untouched means a readable
 * text without views.
 */
#include "Platform/Host/HostNib.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

std::vector<std::unique_ptr<HostView>> LoadHostNib(const std::string& path, std::string& problem)
{
    std::vector<std::unique_ptr<HostView>> objects;
    std::ifstream in(path);
    if (!in)
    {
        problem = path + ": cannot be read";
        return objects;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        std::istringstream words(line);
        std::string kind, extra;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        double width = -1, height = -1;
        // The read into extra has to fail, so "view 320 480 1" is refused just like "view 320".
        if (kind != "view" || !(words >> width >> height) || (words >> extra) || !std::isfinite(width) || !std::isfinite(height) || width < 0 ||
            height < 0 || width > 100000 || height > 100000)
        {
            problem = path + ":" + std::to_string(number) + ": expected \"view <width> <height>\" with sizes from 0 to 100000";
            objects.clear();
            return objects;
        }
        objects.push_back(std::make_unique<HostView>(width, height));
    }
    return objects;
}

std::string HostBundleNibPath(const std::string& bundle, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const std::string path = bundle + "/" + name + ".nib";
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}
