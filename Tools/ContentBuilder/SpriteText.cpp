/*
 * Parses a sprite's "key = value" text into settings and stops at the first fault with its file
 * and line. Each line is stripped of its comment and blanks, split at the equals sign, matched to
 * a known key and checked by that key's own rules. Values collect in a local copy that reaches the
 * caller only when the whole text is good, so a failed read leaves the caller's settings as they
 * were.
 */
#include "Tools/ContentBuilder/SpriteText.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace
{
// Carriage returns count as blanks, so text with CRLF line ends reads the same as text with LF.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The whole text has to be one finite number: "1.5x" fails because parsing stops before the x, and
// "inf" parses but is not finite. A failed call may already have written out, as "1.5x" does.
bool Number(const std::string& text, float& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}
} // namespace

bool ReadSpriteText(const std::string& text, const std::string& file, SpriteTextSettings& out, std::string& error)
{
    SpriteTextSettings settings;
    std::istringstream lines(text);
    int number = 0;
    bool seen[4] = {false, false, false, false};
    const char* const keys[4] = {"texture", "pixelsPerUnit", "pivot", "border"};
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        // Tested before the comment is cut off, so a zero byte inside a comment fails too.
        if (line.find('\0') != std::string::npos)
        {
            error = where + "the line holds a zero byte";
            return false;
        }
        const std::string content = Trim(line.substr(0, line.find('#')));
        if (content.empty())
            continue;
        const size_t equals = content.find('=');
        if (equals == std::string::npos)
        {
            error = where + "a line is \"key = value\"";
            return false;
        }
        const std::string key = Trim(content.substr(0, equals)), value = Trim(content.substr(equals + 1));
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (key == keys[i])
                index = i;
        if (index < 0)
        {
            error = where + "unknown key '" + key + "' (texture, pixelsPerUnit, pivot, border)";
            return false;
        }
        if (seen[index])
        {
            error = where + "'" + key + "' is given twice";
            return false;
        }
        seen[index] = true;
        if (index == 0)
        {
            // Slashes and a leading dot are refused, so the name cannot lead out of its folder; a
            // dot further in, as in "tile.v2", passes.
            if (value.empty() || value.find_first_of("/\\ \t") != std::string::npos || value[0] == '.')
            {
                error = where + "texture is the name of a PNG of Content/Textures, without extension";
                return false;
            }
            settings.texture = value;
            settings.textureLine = number;
        }
        else if (index == 1)
        {
            if (!Number(value, settings.pixelsPerUnit) || !(settings.pixelsPerUnit > 0.0f))
            {
                error = where + "pixelsPerUnit is a number above 0";
                return false;
            }
        }
        else if (index == 3)
        {
            // Four numbers, left bottom right top, in pixels of the sprite: what a sliced image keeps unstretched.
            std::istringstream numbers(value);
            std::string word;
            int count = 0;
            bool good = true;
            while (numbers >> word)
            {
                float number = 0.0f;
                // The count is tested before anything is stored, so a fifth number never writes
                // past border[3]. Once good is false it stays false.
                good = good && count < 4 && Number(word, number) && number >= 0.0f;
                if (good)
                    settings.border[count] = number;
                ++count;
            }
            if (!good || count != 4)
            {
                error = where + "border is four numbers of 0 or more (left bottom right top)";
                return false;
            }
        }
        else
        {
            // Splits at the first blank; with "0.5 0.5 1" the rest is "0.5 1", which is not one
            // number, so a third value fails.
            const size_t space = value.find_first_of(" \t");
            if (space == std::string::npos || !Number(value.substr(0, space), settings.pivot[0]) ||
                !Number(Trim(value.substr(space)), settings.pivot[1]) || settings.pivot[0] < 0.0f || settings.pivot[0] > 1.0f ||
                settings.pivot[1] < 0.0f || settings.pivot[1] > 1.0f)
            {
                error = where + "pivot is two numbers from 0 to 1";
                return false;
            }
        }
    }
    if (!seen[0])
    {
        error = file + ":1: no texture is named";
        return false;
    }
    out = settings;
    return true;
}
