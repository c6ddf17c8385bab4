/*
 * Reads a settings file line by line, strips comments and blanks, and passes each key and value to
 * a callback that can stop the read.
 */
#include "Tools/ContentBuilder/SettingsLines.h"
#include <fstream>

namespace
{
std::string Trimmed(const std::string& s)
{
    // For text of blanks alone both searches find nothing, and the result is empty.
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

bool ReadSettingsLines(const std::string& path, const std::function<bool(const std::string& key, const std::string& value, std::string& message)>& take,
                       std::string& error)
{
    std::ifstream file(path);
    if (!file)
        return true;
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        const std::string text = Trimmed(line.substr(0, line.find('#')));
        if (text.empty())
            continue;
        // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
        const size_t equals = text.find('=');
        std::string message;
        if (equals == std::string::npos || !take(Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)), message))
        {
            error = path + ":" + std::to_string(number) + ": " + (message.empty() ? "cannot read \"" + text + "\"" : message);
            return false;
        }
    }
    return true;
}
