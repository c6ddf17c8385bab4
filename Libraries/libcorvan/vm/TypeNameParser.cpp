// The parser of type names and assembly names given as text: one pass over the text with a position, no
// allocation beyond the result's own strings and lists.
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <cstring>
#include <string_view>

namespace corvan::vm
{
namespace
{
// Nested generic arguments recurse; hostile text must not run the native stack out.
constexpr int kMaximumArgumentDepth = 64;
// Array suffixes after one name, and dimensions of one array: the array classes a name asks for are made, so the
// name's length must not buy unbounded work.
constexpr size_t kMaximumArrayNesting = 16;
constexpr int32_t kMaximumArrayRank = 32;
// Generic parameters a name may give a type (`N); none has more.
constexpr int64_t kMaximumNameArity = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EndsIdentifier(char c)
{
    switch (c)
    {
        case '"': case '&': case '*': case '+': case ',': case '.': case '=': case '[': case ']': case '`':
            return true;
        default:
            return false;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TypeNameReader
{
public:
    explicit TypeNameReader(const std::string& text) : m_Text(text) {}

    bool ParseType(ParsedTypeName* result, bool acceptAssemblyName, bool nestedParse, int depth);
    bool ParseAssembly(ParsedAssemblyName* result);
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek()))
            ++m_Position;
    }
    bool AtEnd() const { return m_Position >= m_Text.size(); }

private:
    char Peek() const { return m_Text[m_Position]; }
    // Skips the current character and the blanks after it; false when that leaves the position at the end.
    bool SkipAndBlanks()
    {
        ++m_Position;
        SkipBlanks();
        return !AtEnd();
    }
    // The character after the '[' at the position, past at most one blank; 0 at the end.
    char AfterOpeningBracket() const
    {
        size_t at = m_Position + 1;
        if (at < m_Text.size() && IsBlank(m_Text[at]))
            ++at;
        return at < m_Text.size() ? m_Text[at] : '\0';
    }
    bool OpensArray() const
    {
        if (AtEnd() || Peek() != '[')
            return false;
        const char next = AfterOpeningBracket();
        return next == ']' || next == ',' || next == '*';
    }
    // Advances over identifier characters; a backslash takes the next character unexamined. `stopAtFullStop`
    // false lets full stops through (assembly names).
    void ReadIdentifier(bool stopAtFullStop)
    {
        while (!AtEnd())
        {
            const char c = Peek();
            if (c == '\\')
            {
                m_Position += m_Position + 1 < m_Text.size() ? 2 : 1;
                continue;
            }
            if (EndsIdentifier(c) && (stopAtFullStop || c != '.'))
                return;
            ++m_Position;
        }
    }
    // At a backtick: reads the digits after it; false when no digit follows.
    bool ReadAritySuffix(int32_t* arity)
    {
        ++m_Position;
        if (AtEnd() || !IsDigit(Peek()))
            return false;
        int64_t value = 0;
        while (!AtEnd() && IsDigit(Peek()))
        {
            value = value * 10 + (Peek() - '0');
            if (value > kMaximumNameArity)
                return false;  // no type has that many parameters; keeps the reservation below bounded
            ++m_Position;
        }
        *arity = static_cast<int32_t>(value);
        return true;
    }
    bool ReadNamespaceAndName(ParsedTypeName* result, int32_t* arity);
    bool ReadNestedNames(ParsedTypeName* result, int32_t* arity);
    bool ReadTypeArguments(ParsedTypeName* result, int32_t arity, int depth);
    bool ReadModifiers(ParsedTypeName* result);
    bool ReadAssemblyProperty(ParsedAssemblyName* result);

    const std::string& m_Text;
    size_t m_Position = 0;
};

bool TypeNameReader::ReadNamespaceAndName(ParsedTypeName* result, int32_t* arity)
{
    const size_t start = m_Position;
    size_t lastFullStop = std::string::npos;
    while (!AtEnd())
    {
        ReadIdentifier(true);
        if (AtEnd() || Peek() != '.')
            break;
        lastFullStop = m_Position;
        ++m_Position;
        if (AtEnd())
            return false;
    }
    if (!AtEnd() && Peek() == '`' && !ReadAritySuffix(arity))
        return false;
    if (lastFullStop == std::string::npos)
    {
        result->name.assign(m_Text, start, m_Position - start);
        return true;
    }
    result->name_space.assign(m_Text, start, lastFullStop - start);
    result->name.assign(m_Text, lastFullStop + 1, m_Position - lastFullStop - 1);
    return true;
}

bool TypeNameReader::ReadNestedNames(ParsedTypeName* result, int32_t* arity)
{
    while (!AtEnd() && Peek() == '+')
    {
        ++m_Position;
        if (AtEnd())
            return false;
        const size_t start = m_Position;
        ReadIdentifier(true);
        if (!AtEnd() && Peek() == '`')
        {
            int32_t nestedArity = 0;
            if (!ReadAritySuffix(&nestedArity))
                return false;
            *arity += nestedArity;
        }
        result->nested.emplace_back(m_Text, start, m_Position - start);
    }
    return true;
}

bool TypeNameReader::ReadTypeArguments(ParsedTypeName* result, int32_t arity, int depth)
{
    SkipBlanks();
    if (AtEnd() || Peek() != '[' || OpensArray())
        return true;
    if (depth >= kMaximumArgumentDepth || !SkipAndBlanks())
        return false;
    result->type_arguments.reserve(static_cast<size_t>(arity));
    for (;;)
    {
        const bool bracketed = Peek() == '[';
        if (bracketed && !SkipAndBlanks())
            return false;
        ParsedTypeName argument;
        if (!ParseType(&argument, bracketed, true, depth + 1))
            return false;
        result->type_arguments.push_back(std::move(argument));
        SkipBlanks();
        if (AtEnd())
            return false;
        if (bracketed)
        {
            if (Peek() != ']' || !SkipAndBlanks())
                return false;
        }
        if (Peek() == ']')
        {
            if (result->type_arguments.size() != static_cast<size_t>(arity))
                return false;
            ++m_Position;
            SkipBlanks();
            return true;
        }
        if (Peek() != ',' || !SkipAndBlanks())
            return false;
    }
}

bool TypeNameReader::ReadModifiers(ParsedTypeName* result)
{
    while (!AtEnd() && Peek() == '*')
    {
        result->modifiers.push_back(kTypeNameModifierPointer);
        ++m_Position;
        SkipBlanks();
    }
    SkipBlanks();
    size_t arrays = 0;
    while (OpensArray())
    {
        if (++arrays > kMaximumArrayNesting || !SkipAndBlanks())
            return false;
        int32_t rank = 1;
        for (;;)
        {
            if (AtEnd())
                return false;
            const char c = Peek();
            if (c == ',')
            {
                if (++rank > kMaximumArrayRank)
                    return false;
            }
            else if (c == '*')
                result->modifiers.push_back(kTypeNameModifierBounded);
            else if (c != ']')
                return false;
            ++m_Position;
            SkipBlanks();
            if (c == ']')
            {
                result->modifiers.push_back(rank);
                break;
            }
        }
    }
    while (!AtEnd() && Peek() == '&')
    {
        for (int32_t modifier : result->modifiers)
            if (modifier == kTypeNameModifierByRef)
                return false;
        result->modifiers.push_back(kTypeNameModifierByRef);
        ++m_Position;
        SkipBlanks();
    }
    return true;
}

bool TypeNameReader::ParseType(ParsedTypeName* result, bool acceptAssemblyName, bool nestedParse, int depth)
{
    SkipBlanks();
    if (AtEnd())
        return false;
    int32_t arity = 0;
    if (!ReadNamespaceAndName(result, &arity) || !ReadNestedNames(result, &arity) ||
        !ReadTypeArguments(result, arity, depth) || !ReadModifiers(result))
        return false;
    if (acceptAssemblyName && !AtEnd() && Peek() == ',')
    {
        if (!SkipAndBlanks())
            return false;
        ParseAssembly(&result->assembly_name);
    }
    return nestedParse || AtEnd();
}

// Reads one ", key=value" property; false stops the property list where the position is.
bool TypeNameReader::ReadAssemblyProperty(ParsedAssemblyName* result)
{
    if (!SkipAndBlanks())
        return false;
    const size_t keyStart = m_Position;
    while (!AtEnd() && Peek() != '=' && Peek() != ',' && Peek() != ']')
        ++m_Position;
    if (AtEnd() || Peek() != '=')
        return false;
    const std::string_view key(m_Text.data() + keyStart, m_Position - keyStart);
    ++m_Position;
    const size_t valueStart = m_Position;
    while (!AtEnd() && Peek() != ',' && Peek() != ']')
        ++m_Position;
    const std::string_view value(m_Text.data() + valueStart, m_Position - valueStart);
    if (value.empty())
        return false;

    if (key == "Version")
    {
        uint16_t parts[4] = {};
        size_t partStart = 0;
        for (int i = 0; i < 4; ++i)
        {
            const size_t partEnd = i < 3 ? value.find('.', partStart) : value.size();
            if (partEnd == std::string_view::npos)
                return false;
            // Leading decimal digits; a part that is no number reads as 0 and an oversized one saturates.
            uint32_t number = 0;
            for (size_t at = partStart; at < partEnd && IsDigit(value[at]); ++at)
            {
                number = number * 10 + static_cast<uint32_t>(value[at] - '0');
                if (number > 0xffff)
                    number = 0xffff;
            }
            parts[i] = static_cast<uint16_t>(number);
            partStart = partEnd + 1;
        }
        result->major = parts[0];
        result->minor = parts[1];
        result->build = parts[2];
        result->revision = parts[3];
        return true;
    }
    if (key == "Culture")
    {
        result->culture.assign(value);
        return true;
    }
    if (key == "PublicKey")
    {
        if (value != "null")
            result->public_key.assign(value);
        return true;
    }
    if (key == "PublicKeyToken")
    {
        if (value == "null")
            return true;
        if (value.size() != 16)
            return false;
        memcpy(result->public_key_token, value.data(), 16);
        result->public_key_token[16] = '\0';
        return true;
    }
    return false;
}

bool TypeNameReader::ParseAssembly(ParsedAssemblyName* result)
{
    const size_t start = m_Position;
    ReadIdentifier(false);
    result->name.assign(m_Text, start, m_Position - start);
    SkipBlanks();
    while (!AtEnd() && Peek() == ',')
    {
        // A property that cannot be read stops the name at its comma, so a type name around it is left unconsumed.
        const size_t propertyStart = m_Position;
        if (!ReadAssemblyProperty(result))
        {
            m_Position = propertyStart;
            return false;
        }
    }
    return true;
}
} // namespace

bool ParseTypeName(const std::string& text, bool acceptAssemblyName, ParsedTypeName* result)
{
    *result = ParsedTypeName{};
    TypeNameReader reader(text);
    return reader.ParseType(result, acceptAssemblyName, false, 0);
}

bool ParseAssemblyName(const std::string& text, ParsedAssemblyName* result)
{
    *result = ParsedAssemblyName{};
    TypeNameReader reader(text);
    reader.SkipBlanks();
    if (reader.AtEnd())
        return false;
    reader.ParseAssembly(result);
    return true;
}
} // namespace corvan::vm
