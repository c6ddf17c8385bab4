#include "Classes/KeyboardScriptLines.h"

#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Foundation/Utilities/Utf8Conversion.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
enum class KeyboardAction { kText, kSelect, kDone, kCancel };

struct KeyboardLine
{
    int frame = 0;
    KeyboardAction action = KeyboardAction::kDone;
    std::u16string text;
    int32_t start = 0;
    int32_t length = 0;
};

std::vector<KeyboardLine>& Lines()
{
    static std::vector<KeyboardLine> s_Lines;
    return s_Lines;
}

bool WholeNumber(const std::string& word, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == 0 && value >= low && value <= high;
}

bool Unescape(const std::string& text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        if (text[i] == 'n')
            out += '\n';
        else if (text[i] == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}
} // namespace

bool AddKeyboardScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, action;
    words >> keyword >> frame >> kind >> action;
    KeyboardLine parsed;
    long number = 0;
    if (keyword != "frame" || kind != "keyboard")
    {
        problem = "expected \"frame <n> keyboard <text|select|done|cancel> ...\"";
        return false;
    }
    if (!WholeNumber(frame, 1, 1000000000, number))
    {
        problem = "the frame \"" + frame + "\" is not a whole number of at least 1";
        return false;
    }
    parsed.frame = static_cast<int>(number);
    std::string rest;
    if (action == "text")
    {
        parsed.action = KeyboardAction::kText;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        std::string utf8;
        if (!Unescape(rest, utf8))
        {
            problem = "the text has a backslash that is not \\n or \\\\";
            return false;
        }
        std::vector<uint16_t> units(utf8.size() + 1);
        size_t count = 0;
        if (!ConvertUtf8ToUtf16(utf8.data(), utf8.size(), units.data(), count) && !utf8.empty())
        {
            problem = "the text is not UTF-8";
            return false;
        }
        parsed.text.assign(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(count));
    }
    else if (action == "select")
    {
        parsed.action = KeyboardAction::kSelect;
        std::string start, length, extra;
        words >> start >> length;
        long s = 0;
        long l = 0;
        if (!WholeNumber(start, 0, INT32_MAX, s) || !WholeNumber(length, 0, INT32_MAX, l) || (words >> extra))
        {
            problem = "expected \"frame <n> keyboard select <start> <length>\" with whole numbers";
            return false;
        }
        parsed.start = static_cast<int32_t>(s);
        parsed.length = static_cast<int32_t>(l);
    }
    else if (action == "done" || action == "cancel")
    {
        parsed.action = action == "done" ? KeyboardAction::kDone : KeyboardAction::kCancel;
        if (words >> rest)
        {
            problem = "nothing may follow \"" + action + "\"";
            return false;
        }
    }
    else
    {
        problem = "the keyboard action \"" + action + "\" is none of text, select, done, cancel";
        return false;
    }
    Lines().push_back(parsed);
    return true;
}

void DeliverKeyboardLinesForTick(int tick)
{
    for (const KeyboardLine& line : Lines())
    {
        if (line.frame != tick)
            continue;
        switch (line.action)
        {
        case KeyboardAction::kText: HostKeyboardUserSetText(line.text); break;
        case KeyboardAction::kSelect: HostKeyboardUserSelect(line.start, line.length); break;
        case KeyboardAction::kDone: HostKeyboardUserDone(); break;
        case KeyboardAction::kCancel: HostKeyboardUserCancel(); break;
        }
    }
}

void ClearKeyboardScriptLines() { Lines().clear(); }
