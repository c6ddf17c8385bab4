// The text form of a stored level, as the level editor saves it and the content authors it (Content/Levels/*.level):
// "key = value" lines for the size ("3x2"), the grid kind ("hex" or "square"), the index, the name and the two notice
// texts, then one "tile = X Y ROTATION DX,DY ..." line per tile (its position, rotation steps and connection
// offsets in the stored orientation). "#" comments and blank lines are ignored. Reading checks everything a level
// asset made from it relies on (positions on the grid and unique, rotations and offsets of the grid kind), so a
// damaged file is refused with the line that says why. docs/level-editor.md describes the form. Header-only: the
// game's managed bodies use it, and every program that compiles them links no further library for it.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace game_content
{
struct LevelTextOffset
{
    int32_t dx = 0, dy = 0;
};

// ReadTile fills this before the grid's size and kind are known, so a tile straight from it may be
// off the grid; those in a level from ReadLevelText have passed CheckTile.
struct LevelTextTile
{
    int32_t x = 0, y = 0, rotation = 0;
    std::vector<LevelTextOffset> connections;
};

// isHex decides the rotation range and the directions allowed to the tiles. The notice texts may
// be empty, as their lines are optional.
struct LevelTextValues
{
    int32_t width = 0, height = 0;
    bool isHex = true;
    int32_t index = 0;
    std::string name, noticeTitle, noticeText;
    std::vector<LevelTextTile> tiles;
};

// Limits a readable level keeps to.
inline constexpr int32_t kMaxLevelSide = 64;
// Counted in bytes after the escapes are undone. ReadLevelText lets the written form be four times
// as long, 4096 characters, because one byte can be written as the four characters of \xHH.
inline constexpr size_t kMaxLevelTextValue = 1024;
inline constexpr size_t kMaxLevelTextBytes = 1 << 20;

namespace level_text_detail
{
// IsDirection tests only whether an offset is in these lists, not where. On the hex grid a step to
// a neighbouring column changes y as well, so 1,0 is no hex direction though it is a square one.
inline constexpr LevelTextOffset kHexOffsets[] = {{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}};
inline constexpr LevelTextOffset kSquareOffsets[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

inline std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A leading minus is read, as offsets need it, but std::from_chars refuses a plus sign. The end
// test turns away partly numeric text such as "3a", and empty text fails as well.
inline bool ParseInteger(std::string_view s, int32_t& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// The words of a value, split at spaces and tabs.
inline std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        // Trailing blanks leave start at the end of the text, where there is no word to add.
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

inline bool ValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length. A continuation byte (0x80 to 0xBF) or a byte
        // from 0xF8 up cannot lead a character and gives 0.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > s.size())
            return false;
        // Keeps the lead byte's payload bits, and each following byte adds six more: C3 A9 gives
        // 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < length; ++k)
        {
            const auto follow = static_cast<unsigned char>(s[i + k]);
            if ((follow & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (follow & 0x3F);
        }
        // The smallest code that needs each length, indexed by that length. C0 AF decodes to 0x2F,
        // which fits in one byte, so it is refused as overlong. Surrogates and codes above
        // 0x10FFFF are refused as well.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A text value with its escapes (\\, \n, \r, \t, \xHH) undone; empty `problem` on success.
inline std::string Unescape(std::string_view s, std::string& problem)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        // A raw tab is the one character below 0x20 that passes unescaped.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return problem = "a control character in a text value (write it as an escape)", std::string();
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (i + 1 >= s.size())
            return problem = "a text value ends in a lone \\", std::string();
        const char e = s[++i];
        if (e == '\\')
            out += '\\';
        else if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0)
        {
            // Gives one raw byte, not a character: é takes two escapes, \xC3\xA9. Exactly two
            // digits are used, so \x20a is a space followed by the letter a.
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        }
        else
            return problem = std::string("an unknown escape \\") + e + " in a text value (\\\\, \\n, \\r, \\t and \\xHH are known)", std::string();
    }
    // Tested on the result, not the source, because escapes can build bytes that are not valid
    // UTF-8, such as \xFF alone.
    if (!ValidUtf8(out))
        return problem = "a text value that is not UTF-8", std::string();
    return out;
}

inline std::string Escape(const std::string& s)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // As unsigned, the bytes of non-ASCII characters are 0x80 and up and pass through
        // unchanged; as a signed char they would be negative and fall into the branch for c <
        // 0x20.
        const auto c = static_cast<unsigned char>(s[i]);
        // ReadLevelText trims a value before unescaping it, so a blank at either end would be
        // lost; a space written as \x20 survives. Spaces inside the text stay as they are.
        const bool edgeSpace = (c == ' ' || c == '\t') && (i == 0 || i + 1 == s.size());
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F || edgeSpace)
            out += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 0xF];
        else
            out += static_cast<char>(c);
    }
    return out;
}

inline bool IsDirection(bool isHex, LevelTextOffset offset)
{
    auto same = [&](LevelTextOffset o) { return o.dx == offset.dx && o.dy == offset.dy; };
    return isHex ? std::any_of(std::begin(kHexOffsets), std::end(kHexOffsets), same)
                 : std::any_of(std::begin(kSquareOffsets), std::end(kSquareOffsets), same);
}

// Keeps the line number with the tile, so that an error found after the last line has been read
// can still name the tile's own line.
struct TileLine
{
    LevelTextTile tile;
    int line = 0;
};

// One tile line's words: X Y ROTATION then the offsets; grid checks wait until the size and kind are known.
inline std::string ReadTile(std::string_view value, LevelTextTile& tile)
{
    const std::vector<std::string_view> words = Words(value);
    if (words.size() < 3)
        return "a tile needs X Y ROTATION and its connections DX,DY ...";
    if (!ParseInteger(words[0], tile.x) || !ParseInteger(words[1], tile.y) || !ParseInteger(words[2], tile.rotation))
        return "a tile's X, Y and ROTATION are whole numbers";
    for (size_t i = 3; i < words.size(); ++i)
    {
        // Splits at the first comma, so "0,1,2" leaves "1,2" for the second number and is refused.
        const size_t comma = words[i].find(',');
        LevelTextOffset offset;
        if (comma == std::string_view::npos || !ParseInteger(words[i].substr(0, comma), offset.dx) ||
            !ParseInteger(words[i].substr(comma + 1), offset.dy))
            return "a connection is DX,DY, not '" + std::string(words[i]) + "'";
        // Six is the number of hex directions, the larger of the two kinds. On a square grid
        // CheckTile brings it down to four, as each connection must be a different direction of
        // the grid.
        if (tile.connections.size() >= 6)
            return "a tile has at most six connections";
        tile.connections.push_back(offset);
    }
    return {};
}

// Needs the level's final size and kind, so ReadLevelText calls it once all lines are read.
// Returns an empty string for a tile that fits.
inline std::string CheckTile(const LevelTextTile& tile, const LevelTextValues& level)
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= level.width || tile.y >= level.height)
        return "the tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ") is off the " + std::to_string(level.width) + "x" +
               std::to_string(level.height) + " grid";
    // One rotation step per direction: 0 to 5 on a hex grid, 0 to 3 on a square one.
    const int32_t steps = level.isHex ? 6 : 4;
    if (tile.rotation < 0 || tile.rotation >= steps)
        return "a tile's rotation is 0 to " + std::to_string(steps - 1) + " on this grid";
    for (size_t i = 0; i < tile.connections.size(); ++i)
    {
        const LevelTextOffset c = tile.connections[i];
        if (!IsDirection(level.isHex, c))
            return "the connection " + std::to_string(c.dx) + "," + std::to_string(c.dy) + " is no direction of the " +
                   (level.isHex ? "hex" : "square") + " grid";
        for (size_t k = 0; k < i; ++k)
            if (tile.connections[k].dx == c.dx && tile.connections[k].dy == c.dy)
                return "the connection " + std::to_string(c.dx) + "," + std::to_string(c.dy) + " is given twice";
    }
    return {};
}
} // namespace level_text_detail

// False with `error` set to "line N: ..." (or a whole-text message, such as a missing key) when the text is no valid
// level; `out` is written only on success.
// A level's name as a file name in the levels' folder: not empty, no folder separators, not "." or "..", no control
// characters (any other would put the file outside that folder).
inline bool IsPlainLevelFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast keeps the bytes of non-ASCII letters, which are negative where char is signed, from
    // counting as control characters.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Reads all lines, then looks for the required keys, then checks the tiles against the grid. Lines
// may therefore come in any order, even tiles ahead of the size and grid lines.
inline bool ReadLevelText(std::string_view text, LevelTextValues& out, std::string& error)
{
    using namespace level_text_detail;
    if (text.size() > kMaxLevelTextBytes)
        return error = "the level text is larger than " + std::to_string(kMaxLevelTextBytes) + " bytes", false;
    LevelTextValues level;
    std::vector<TileLine> tiles;
    std::set<std::string> seen;
    int lineNumber = 0;
    size_t start = 0;
    // With <=, an empty text still counts as one empty line, and a text ending in a newline gets
    // one last empty line. Both are skipped like other blank lines, and the checks below the loop
    // follow.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        };
        if (line.empty() || line.front() == '#')
        {
            if (end == text.size())
                break;
            continue;
        }
        // Splits at the first '=', so a value may itself hold one: "name = a=b" gives the name
        // a=b.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("expected 'key = value'");
        const std::string key(Trim(line.substr(0, equals)));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() > kMaxLevelTextValue * 4)
            return fail("the value is too long");
        // The && stops before the insert for "tile", the one key that may repeat.
        if (key != "tile" && !seen.insert(key).second)
            return fail("'" + key + "' is given twice");
        if (key == "size")
        {
            const size_t x = value.find('x');
            if (x == std::string_view::npos || !ParseInteger(value.substr(0, x), level.width) || !ParseInteger(value.substr(x + 1), level.height))
                return fail("the size is WxH, such as 3x2");
            if (level.width < 1 || level.height < 1 || level.width > kMaxLevelSide || level.height > kMaxLevelSide)
                return fail("each side of the size is 1 to " + std::to_string(kMaxLevelSide));
        }
        else if (key == "grid")
        {
            if (value != "hex" && value != "square")
                return fail("the grid is 'hex' or 'square'");
            level.isHex = value == "hex";
        }
        else if (key == "index")
        {
            if (!ParseInteger(value, level.index) || level.index < 0)
                return fail("the index is a whole number from 0 to 2147483647");
        }
        else if (key == "name" || key == "noticeTitle" || key == "noticeText")
        {
            std::string problem;
            std::string unescaped = Unescape(value, problem);
            if (!problem.empty())
                return fail(problem);
            if (unescaped.size() > kMaxLevelTextValue)
                return fail("a text value holds at most " + std::to_string(kMaxLevelTextValue) + " bytes");
            (key == "name" ? level.name : key == "noticeTitle" ? level.noticeTitle : level.noticeText) = std::move(unescaped);
        }
        else if (key == "tile")
        {
            // The size may not be known yet, so the bound is the largest grid, 64 * 64 = 4096
            // tiles. The real size is enforced later, when positions must be on the grid and
            // unique.
            if (tiles.size() >= size_t(kMaxLevelSide) * kMaxLevelSide)
                return fail("more tiles than any grid holds");
            TileLine tile;
            tile.line = lineNumber;
            if (std::string problem = ReadTile(value, tile.tile); !problem.empty())
                return fail(problem);
            tiles.push_back(std::move(tile));
        }
        else
            return fail("unknown key '" + key + "'");
        if (end == text.size())
            break;
    }
    // noticeTitle and noticeText are not in this list, so without their lines they stay empty.
    for (const char* key : {"size", "grid", "index", "name"})
        if (seen.count(key) == 0)
            return error = std::string("the level has no '") + key + "' line", false;
    std::set<std::pair<int32_t, int32_t>> positions;
    for (const TileLine& tile : tiles)
    {
        std::string problem = CheckTile(tile.tile, level);
        // A position is recorded only for a tile that passed CheckTile, and insert reports false
        // when an earlier tile already took the place.
        if (problem.empty() && !positions.insert({tile.tile.x, tile.tile.y}).second)
            problem = "two tiles at (" + std::to_string(tile.tile.x) + ", " + std::to_string(tile.tile.y) + ")";
        if (!problem.empty())
            return error = "line " + std::to_string(tile.line) + ": " + problem, false;
        level.tiles.push_back(tile.tile);
    }
    out = std::move(level);
    return true;
}

// The text form ReadLevelText reads back to the same values (tiles in the order given).
inline std::string WriteLevelText(const LevelTextValues& values)
{
    using level_text_detail::Escape;
    std::string text = "# A level of the game: size, grid kind, index, name and notices, then one line per tile:\n"
                       "# tile = X Y ROTATION DX,DY ... (its connections in the stored orientation).\n";
    text += "size = " + std::to_string(values.width) + "x" + std::to_string(values.height) + "\n";
    text += std::string("grid = ") + (values.isHex ? "hex" : "square") + "\n";
    text += "index = " + std::to_string(values.index) + "\n";
    // Escape keeps each text on one line: a newline in the name becomes the two characters \n,
    // where a raw one would start a new line of the file. An empty text leaves nothing after the
    // '=' and reads back as empty.
    text += "name = " + Escape(values.name) + "\n";
    text += "noticeTitle = " + Escape(values.noticeTitle) + "\n";
    text += "noticeText = " + Escape(values.noticeText) + "\n";
    for (const LevelTextTile& tile : values.tiles)
    {
        text += "tile = " + std::to_string(tile.x) + " " + std::to_string(tile.y) + " " + std::to_string(tile.rotation);
        for (const LevelTextOffset& c : tile.connections)
            text += " " + std::to_string(c.dx) + "," + std::to_string(c.dy);
        text += "\n";
    }
    return text;
}
} // namespace game_content
