/*
 * Turns the text of type and method references into structured values, or into an error message
 * and no value. Type text goes through a recursive-descent parser that reads a name, optional
 * generic arguments, then pointer and array suffixes, and a by-reference mark at the outermost
 * level only. Method text is instead cut up at its separator, parameter list and generic
 * arguments, and the pieces are kept as text, so the type part is not checked here.
 */
#include "Tools/metagen/TypeReference.h"

namespace metagen
{
namespace
{
// Serves one parse: the position only moves forward. It keeps a reference to the text, which must
// outlive it.
class Parser
{
public:
    explicit Parser(const std::string& text) : m_Text(text) {}

    std::optional<TypeReference> ParseWhole(std::string* error)
    {
        std::optional<TypeReference> result = ParseType(0);
        SkipSpaces();
        // Leftover text makes the whole parse fail: "A>" reads A and then reports the '>'.
        if (result && m_Position != m_Text.size())
        {
            Fail("unexpected '" + m_Text.substr(m_Position, 1) + "'");
            result.reset();
        }
        if (!result)
            *error = m_Error;
        return result;
    }

    // Splits "a, b<c, d>, e" at the top-level commas.
    static bool SplitArguments(const std::string& text, std::vector<std::string>* out)
    {
        // One count covers all bracket kinds. Pieces keep their spaces, so "a, b<c, d>" gives "a"
        // and " b<c, d>", and empty text gives one empty piece.
        int depth = 0;
        std::string current;
        for (char c : text)
        {
            if (c == '<' || c == '[' || c == '(')
                ++depth;
            else if (c == '>' || c == ']' || c == ')')
                --depth;
            if (depth < 0)
                return false;
            if (c == ',' && depth == 0)
            {
                out->push_back(current);
                current.clear();
                continue;
            }
            current.push_back(c);
        }
        out->push_back(current);
        return depth == 0;
    }

private:
    // Bounds the recursion, so deeply nested input yields an error instead of exhausting the
    // stack.
    static constexpr int kMaximumDepth = 32;

    void Fail(const std::string& what)
    {
        // The first message wins, so the innermost cause survives as the failure passes up through
        // the callers.
        if (m_Error.empty())
            m_Error = what;
    }

    void SkipSpaces()
    {
        while (m_Position < m_Text.size() && m_Text[m_Position] == ' ')
            ++m_Position;
    }

    // Skips spaces even when the answer is false, but leaves the matching character for the caller
    // to consume.
    bool Peek(char c)
    {
        SkipSpaces();
        return m_Position < m_Text.size() && m_Text[m_Position] == c;
    }

    std::optional<TypeReference> ParseType(int depth)
    {
        if (depth > kMaximumDepth)
        {
            Fail("generic arguments nest too deeply");
            return std::nullopt;
        }
        SkipSpaces();
        TypeReference result;
        while (m_Position < m_Text.size())
        {
            const char c = m_Text[m_Position];
            // A space ends the name, so "Foo Bar" stops after Foo and ParseWhole rejects the 'B'.
            if (c == '<' || c == '>' || c == ',' || c == '[' || c == ']' || c == '*' || c == '&' || c == ' ')
                break;
            result.name.push_back(c);
            ++m_Position;
        }
        // Also catches empty arguments: in "List<>" the nested call meets '>' at once.
        if (result.name.empty())
        {
            Fail("a type name is missing");
            return std::nullopt;
        }
        if (Peek('<'))
        {
            ++m_Position;
            result.hasArguments = true;
            for (;;)
            {
                std::optional<TypeReference> argument = ParseType(depth + 1);
                if (!argument)
                    return std::nullopt;
                result.arguments.push_back(std::move(*argument));
                if (Peek(','))
                {
                    ++m_Position;
                    continue;
                }
                if (Peek('>'))
                {
                    ++m_Position;
                    break;
                }
                Fail("expected ',' or '>' in the generic arguments");
                return std::nullopt;
            }
        }
        // Suffixes are stored in reading order: "int*[]" gives a pointer, then a vector.
        for (;;)
        {
            if (Peek('*'))
            {
                ++m_Position;
                result.suffixes.push_back(TypeSuffix{TypeSuffix::Kind::kPointer, 1, false});
                continue;
            }
            if (!Peek('['))
                break;
            ++m_Position;
            TypeSuffix suffix;
            if (Peek(']'))
                suffix.kind = TypeSuffix::Kind::kVector;
            else if (Peek('*'))
            {
                ++m_Position;
                suffix.kind = TypeSuffix::Kind::kArray;
                suffix.bounded = true;
            }
            else
            {
                suffix.kind = TypeSuffix::Kind::kArray;
                while (Peek(','))
                {
                    ++m_Position;
                    ++suffix.rank;
                }
                // Without a comma this is not a multidimensional array, so a sized form such as
                // "[5]" is refused here.
                if (suffix.rank < 2)
                {
                    Fail("expected '[]', '[*]' or '[,...]'");
                    return std::nullopt;
                }
            }
            if (!Peek(']'))
            {
                Fail("expected ']'");
                return std::nullopt;
            }
            ++m_Position;
            if (suffix.rank > 32)
            {
                Fail("an array has at most 32 dimensions");
                return std::nullopt;
            }
            result.suffixes.push_back(suffix);
        }
        // Inside generic arguments the '&' is left unread, so "List<int&>" fails on the expected
        // ',' or '>'.
        if (depth == 0 && Peek('&'))
        {
            ++m_Position;
            result.byRef = true;
        }
        return result;
    }

    const std::string& m_Text;
    size_t m_Position = 0;
    std::string m_Error;
};

std::string WithoutSpaces(const std::string& text)
{
    std::string result;
    for (char c : text)
        if (c != ' ')
            result.push_back(c);
    return result;
}
} // namespace

std::optional<TypeReference> ParseTypeReference(const std::string& text, std::string* error)
{
    return Parser(text).ParseWhole(error);
}

std::optional<MethodReference> ParseMethodReference(const std::string& text, std::string* error)
{
    // The "::" that separates the type is the last one outside brackets before the method's own arguments.
    int depth = 0;
    size_t separator = std::string::npos;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')' || c == ']')
            --depth;
        else if (depth == 0 && c == ':' && text[i + 1] == ':')
        {
            // Bracketed text is passed over: in "List<A::B>::Add" the split falls before Add.
            separator = i;
            break;
        }
    }
    if (separator == std::string::npos)
    {
        *error = "'" + text + "' is not of the form Ns.Type::Method";
        return std::nullopt;
    }
    MethodReference result;
    result.typeText = text.substr(0, separator);
    std::string rest = text.substr(separator + 2);
    const size_t open = rest.find('(');
    if (open != std::string::npos)
    {
        if (rest.back() != ')')
        {
            *error = "'" + text + "' has unbalanced parentheses";
            return std::nullopt;
        }
        // The parentheses stay in the stored text: "( int, string )" becomes "(int,string)".
        result.parameters = WithoutSpaces(rest.substr(open));
        // Cut off before the search for '<', so that "Add(List<int>)" is not taken to have method
        // arguments.
        rest = rest.substr(0, open);
    }
    const size_t angle = rest.find('<');
    if (angle != std::string::npos)
    {
        // The length leaves out both angle brackets: "Map<K, V>" has 9 characters with '<' at 3,
        // so 4 characters from position 4 give "K, V".
        if (rest.back() != '>' ||
            !Parser::SplitArguments(rest.substr(angle + 1, rest.size() - angle - 2), &result.methodArguments))
        {
            *error = "'" + text + "' has unbalanced generic arguments";
            return std::nullopt;
        }
        result.hasMethodArguments = true;
        rest = rest.substr(0, angle);
    }
    result.name = WithoutSpaces(rest);
    // Reached by "A::" and "A::(int)", where nothing is left once the other parts are removed.
    if (result.name.empty())
    {
        *error = "'" + text + "' names no method";
        return std::nullopt;
    }
    return result;
}
} // namespace metagen
