/*
 * Turns object-tree text into blocks of fields in one forward pass over the characters, without
 * looking up any class or reference. ParseObjectText gives the text to a Reader, whose Read loop
 * takes one block header or field at a time through ReadLine, and ReadLine calls Value for what
 * follows an '='. Value recurses through Sequence for lists and records, so a value in brackets
 * may span many lines. The position, the line count and the error text are state the methods
 * share, and a failure travels up as false to Read, which hands out the message.
 */
#include "Tools/ContentBuilder/ObjectText.h"

#include <charconv>
#include <cmath>
#include <set>

namespace
{
// Values nest at most this deep, so a hostile file cannot exhaust the reader's stack.
constexpr int kMaxDepth = 32;

bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

class Reader
{
public:
    Reader(std::string_view text, const std::string& file) : m_Text(text), m_File(file) {}

    bool Read(ObjectText& out, std::string& error)
    {
        std::set<std::string> ids;
        while (true)
        {
            SkipSpaceAndComments(true);
            if (AtEnd())
                return true;
            if (!ReadLine(out, ids))
            {
                error = m_Error;
                return false;
            }
        }
    }

private:
    bool AtEnd() const { return m_At >= m_Text.size(); }
    // Gives '\0' at the end of the text, so a test such as Peek() == ')' needs no AtEnd() before
    // it. A zero byte in the text looks the same, so code that must tell the two apart asks
    // AtEnd().
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_At]; }

    bool Fail(const std::string& what)
    {
        m_Error = m_File + ":" + std::to_string(m_Line) + ": " + what;
        return false;
    }

    // Spaces and comments; newlines too when `lines` (inside brackets, or between lines).
    void SkipSpaceAndComments(bool lines)
    {
        while (!AtEnd())
        {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r')
                ++m_At;
            else if (c == '\n' && lines)
            {
                // The line count goes up only here, so a newline must be consumed here for later
                // messages to name the right line. The loops that read words, numbers and quoted
                // texts stop in front of a newline for that reason.
                ++m_At;
                ++m_Line;
            }
            else if (c == '#')
                while (!AtEnd() && Peek() != '\n')
                    ++m_At;
            else
                break;
        }
    }

    // Leaves the newline in place, as the next skip in Read consumes and counts it. A comment may
    // follow the value: "layer = 3 # note" ends well, while "layer = 3 4" fails at the '4'.
    bool EndOfLine()
    {
        SkipSpaceAndComments(false);
        if (AtEnd())
            return true;
        if (Peek() != '\n')
            return Fail("unexpected '" + std::string(1, Peek()) + "' at the end of the line");
        return true;
    }

    // Takes dots after the first character, so one call reads "Game.Class" whole; callers that
    // want a plain id or field name refuse the dot themselves. Digits are gathered too and the
    // ends checked afterwards, so "3a" and "Game." are read and then rejected. A false sets no
    // message, since only the caller knows what was expected.
    bool Word(std::string& out)
    {
        out.clear();
        SkipSpaceAndComments(false);
        while (!AtEnd() && (IsIdentifierChar(Peek()) || (!out.empty() && Peek() == '.')))
            out += m_Text[m_At++];
        return !out.empty() && IsIdentifierStart(out[0]) && out.back() != '.';
    }

    bool QuotedText(std::string& out)
    {
        out.clear();
        SkipSpaceAndComments(false);
        if (Peek() != '"')
            return Fail("a text in double quotes is expected");
        ++m_At;
        while (true)
        {
            // A text has to close on the line it opens on, so the message names the line of the
            // opening quote. A line break inside a text is written as \n.
            if (AtEnd() || Peek() == '\n')
                return Fail("the text has no closing quote");
            char c = m_Text[m_At++];
            if (c == '"')
                return true;
            // Without zero bytes, code that takes the text through c_str() gets all of it.
            if (c == '\0')
                return Fail("the text holds a zero byte");
            if (c == '\\')
            {
                if (AtEnd())
                    return Fail("the text has no closing quote");
                const char escaped = m_Text[m_At++];
                if (escaped == 'n')
                    c = '\n';
                else if (escaped == '"' || escaped == '\\')
                    c = escaped;
                else
                    return Fail(std::string("unknown escape '\\") + escaped + "' in a text");
            }
            out += c;
        }
    }

    bool Number(double& out, std::string& written)
    {
        SkipSpaceAndComments(true);
        const size_t start = m_At;
        // The whole word up to the next separator, so the message shows what was written.
        while (!AtEnd() && std::string_view(" \t\r\n,)]}#=").find(Peek()) == std::string_view::npos)
            ++m_At;
        written = std::string(m_Text.substr(start, m_At - start));
        // std::from_chars takes no leading '+', so "+2.5" is parsed from the '2'. The test below
        // also requires that the whole word was used, which refuses "2.5x", and that the result is
        // finite, since from_chars reads "-inf" and "nan" as numbers.
        const char* first = written.c_str() + (written.size() > 0 && written[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, written.c_str() + written.size(), out);
        if (written.empty() || ec != std::errc() || end != written.c_str() + written.size() || !std::isfinite(out))
            return Fail("'" + written + "' is not a number");
        return true;
    }

    // The depth is 0 for the value of a block's field and one more for each list or record around
    // a value; tuples add none, as they hold plain numbers. At depth 0 newlines are not skipped,
    // so a value has to begin on the line of its '='. Lists, records and tuples append to out,
    // which therefore has to be a fresh value.
    bool Value(TextValue& out, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("values nest deeper than " + std::to_string(kMaxDepth));
        SkipSpaceAndComments(depth > 0);
        // Taken after the skip, so it is the line of the value itself and not that of the bracket
        // or comma before it.
        out.line = m_Line;
        const char c = Peek();
        if (AtEnd() || c == '\n')
            return Fail("a value is expected");
        if (c == '"')
        {
            out.kind = TextValue::kText;
            return QuotedText(out.text);
        }
        if (c == '&')
        {
            ++m_At;
            out.kind = TextValue::kLocalReference;
            if (!Word(out.text) || out.text.find('.') != std::string::npos)
                return Fail("a reference '&' is followed by the id of an object of this file");
            return true;
        }
        if (c == '@')
        {
            ++m_At;
            out.kind = TextValue::kAssetReference;
            if (!QuotedText(out.text))
                return false;
            if (out.text.empty())
                return Fail("an asset reference needs a path");
            return true;
        }
        if (c == '(')
        {
            ++m_At;
            out.kind = TextValue::kTuple;
            return Sequence('(', ')', [&] {
                double number = 0.0;
                std::string written;
                if (!Number(number, written))
                    return false;
                out.numbers.push_back(number);
                return true;
            });
        }
        if (c == '[')
        {
            ++m_At;
            out.kind = TextValue::kList;
            return Sequence('[', ']', [&] {
                // The item joins the list first and is then filled in place. The nested call
                // appends only to that item's own vectors, so the reference from back() holds
                // until it returns.
                out.items.emplace_back();
                return Value(out.items.back(), depth + 1);
            });
        }
        if (c == '{')
        {
            ++m_At;
            out.kind = TextValue::kRecord;
            std::set<std::string> names;
            return Sequence('{', '}', [&] {
                std::string name;
                SkipSpaceAndComments(true);
                if (!Word(name) || name.find('.') != std::string::npos)
                    return Fail("a field name is expected in the record");
                // insert() reports false for a name the set already holds. Code that walks the
                // record later can thus count on meeting a name once.
                if (!names.insert(name).second)
                    return Fail("the record sets '" + name + "' twice");
                SkipSpaceAndComments(true);
                if (Peek() != '=')
                    return Fail("'=' is expected after '" + name + "'");
                ++m_At;
                out.fields.emplace_back(name, TextValue());
                return Value(out.fields.back().second, depth + 1);
            });
        }
        if (IsIdentifierStart(c))
        {
            std::string word;
            Word(word);
            if (word == "true" || word == "false")
            {
                out.kind = TextValue::kBool;
                out.flag = word == "true";
                return true;
            }
            if (word == "null")
            {
                out.kind = TextValue::kNull;
                return true;
            }
            return Fail("'" + word + "' is no value (texts are written in double quotes)");
        }
        // Whatever begins with none of the signs above is read as a number, so a stray '%' is
        // reported as "'%' is not a number". The text keeps the number as it was written, beside
        // its parsed value.
        out.kind = TextValue::kNumber;
        return Number(out.number, out.text);
    }

    // Items separated by commas up to the closing bracket, which may follow an empty sequence.
    template<class Item>
    bool Sequence(char open, char close, Item item)
    {
        const int opened = m_Line;
        SkipSpaceAndComments(true);
        if (Peek() == close)
        {
            ++m_At;
            return true;
        }
        while (true)
        {
            if (!item())
                return false;
            SkipSpaceAndComments(true);
            if (Peek() == close)
            {
                ++m_At;
                return true;
            }
            if (Peek() != ',')
            {
                if (!AtEnd())
                    return Fail(std::string("',' or '") + close + "' is expected");
                // The end of the file would say little about a bracket left open, so the message
                // goes back to the line of the opening one. Reading stops here, so the count is
                // not needed again.
                m_Line = opened;
                return Fail(std::string("the '") + open + "' of this line is never closed");
            }
            ++m_At;
            // A comma may end the sequence, so items can be added and removed a line at a time.
            SkipSpaceAndComments(true);
            if (Peek() == close)
            {
                ++m_At;
                return true;
            }
        }
    }

    bool ReadLine(ObjectText& out, std::set<std::string>& ids)
    {
        const int line = m_Line;
        std::string word;
        if (!Word(word))
            return Fail("a block ('object', 'component', 'script', 'asset', 'settings') or a field 'name = value' is expected");
        // The header words are not reserved: with an '=' behind it, as in "asset = null", such a
        // word is a field of the current block.
        const bool header = word == "object" || word == "component" || word == "script" || word == "asset" || word == "settings";
        SkipSpaceAndComments(false);
        if (!header || Peek() == '=')
        {
            if (word.find('.') != std::string::npos)
                return Fail("'" + word + "' is no field name");
            if (out.blocks.empty())
                return Fail("the field '" + word + "' comes before any block");
            if (Peek() != '=')
                return Fail("'=' is expected after '" + word + "'");
            ++m_At;
            // A field belongs to the last block read, wherever blank lines or comments fall
            // between them. Blocks have few fields, so a plain search finds a repeated name and
            // the line it was first set on.
            TextBlock& block = out.blocks.back();
            for (const TextField& field : block.fields)
                if (field.name == word)
                    return Fail("'" + word + "' is set twice in this block (line " + std::to_string(field.line) + ")");
            TextField field;
            field.name = word;
            field.line = line;
            if (!Value(field.value, 0))
                return false;
            block.fields.push_back(std::move(field));
            return EndOfLine();
        }
        TextBlock block;
        block.line = line;
        if (word == "object")
        {
            block.kind = TextBlock::kObject;
            if (!Word(block.id) || block.id.find('.') != std::string::npos)
                return Fail("'object' is followed by an id and the object's name in quotes");
            if (!QuotedText(block.name))
                return false;
        }
        else if (word == "settings")
        {
            block.kind = TextBlock::kSettings;
            if (!Word(block.className) || block.className.find('.') != std::string::npos)
                return Fail("'settings' is followed by the settings' class");
            for (const TextBlock& earlier : out.blocks)
                if (earlier.kind == TextBlock::kSettings && earlier.className == block.className)
                    return Fail("a second 'settings " + block.className + "' (the first is on line " + std::to_string(earlier.line) + ")");
        }
        else if (word == "asset")
        {
            block.kind = TextBlock::kAsset;
            if (!Word(block.className) || !Word(block.id) || block.id.find('.') != std::string::npos)
                return Fail("'asset' is followed by a class, an id and the asset's name in quotes");
            if (!QuotedText(block.name))
                return false;
        }
        else
        {
            block.kind = word == "component" ? TextBlock::kComponent : TextBlock::kScript;
            if (!Word(block.className))
                return Fail("'" + word + "' is followed by a class name");
            SkipSpaceAndComments(false);
            if (IsIdentifierStart(Peek()) && (!Word(block.id) || block.id.find('.') != std::string::npos))
                return Fail("'" + block.id + "' is no id");
            // Any object block further up will do, so several components and scripts can follow
            // one object. The builder relies on this check to find an owner for each of them.
            bool owned = false;
            for (const TextBlock& earlier : out.blocks)
                owned = owned || earlier.kind == TextBlock::kObject;
            if (!owned)
                return Fail("a " + word + " comes before any object");
        }
        // Ids of all kinds of blocks share one set, as "&id" does not say which kind it means. A
        // component or script without an id leaves it empty and is not entered.
        if (!block.id.empty() && !ids.insert(block.id).second)
            return Fail("the id '" + block.id + "' is used twice");
        out.blocks.push_back(std::move(block));
        return EndOfLine();
    }

    // The text and the file name are not copied, so both have to outlive the Reader.
    // ParseObjectText sees to that by keeping the Reader inside its own call.
    std::string_view m_Text;
    const std::string& m_File;
    size_t m_At = 0;
    int m_Line = 1;
    std::string m_Error;
};
} // namespace

bool ParseObjectText(std::string_view text, const std::string& file, ObjectText& out, std::string& error)
{
    // Parsing fills a local first, so after a failure out still holds what the caller had in it.
    ObjectText parsed;
    Reader reader(text, file);
    if (!reader.Read(parsed, error))
        return false;
    out = std::move(parsed);
    return true;
}

// The result points into the block and holds only as long as the block's fields stay unchanged. In
// parsed text the first match is the only one, as ReadLine refuses a second field of the same
// name.
const TextValue* FieldValue(const TextBlock* block, const char* name)
{
    if (block != nullptr)
        for (const TextField& field : block->fields)
            if (field.name == name)
                return &field.value;
    return nullptr;
}
