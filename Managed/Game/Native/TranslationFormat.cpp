/*
 * Walks a text once from left to right and decides whether it is a composite format text whose
 * indexes stay below the number of arguments given. Both public overloads run the same template,
 * so UTF-8 and UTF-16 texts follow identical rules. One cursor, m_At, is shared by the main loop
 * and its helpers: each helper moves it past what it accepted, and the loop goes on from there.
 * The first problem ends the walk and is the one reported.
 */
#include "Managed/Game/Native/TranslationFormat.h"

namespace game
{
namespace
{
// The class library's limit on an index or alignment: a number that reaches it is a format error.
constexpr int kNumberLimit = 1000000;

// The object holds a view, so the text must outlive it. The cursor is never reset, which makes an
// object good for a single Run.
template <typename Char>
class FormatCheck
{
public:
    explicit FormatCheck(std::basic_string_view<Char> text) : m_Text(text) {}

    // The same walk as the class library's composite formatting, without the values.
    bool Run(std::string* problem)
    {
        while (m_At < m_Text.size())
        {
            const Char c = m_Text[m_At];
            if (c != '{' && c != '}')
            {
                ++m_At;
                continue;
            }
            // Doubled braces are taken before anything else, so "{{0}}" is plain text and never
            // opens an item.
            if (m_At + 1 < m_Text.size() && m_Text[m_At + 1] == c)
            {
                m_At += 2;
                continue;
            }
            if (c == '}')
                return Fail(problem, "a '}' that closes no format item (write \"}}\" for a brace)");
            ++m_At;
            int index = 0;
            if (!ReadNumber(&index))
                return Fail(problem, "a '{' not followed by an argument number (write \"{{\" for a brace)");
            SkipSpaces();
            if (At(','))
            {
                ++m_At;
                SkipSpaces();
                // The sign is stepped over without being kept: only the form of the alignment
                // matters here, not its value.
                if (At('-'))
                    ++m_At;
                int width = 0;
                if (!ReadNumber(&width))
                    return Fail(problem, "an alignment that is no number");
                SkipSpaces();
            }
            if (At(':') && !SkipItemFormat())
                return Fail(problem, "a format item's format that is not closed");
            // SkipItemFormat leaves the cursor on the closing brace, so this one test serves items
            // with and without a format.
            if (!At('}'))
                return Fail(problem, "a format item that is not closed by '}'");
            ++m_At;
            // The index is judged after the item has closed, so "{1" is reported as not closed and
            // "{1}" as an argument never given.
            if (index >= kTranslationArguments)
                return Fail(problem, "the argument {" + std::to_string(index) + "}, which the game never gives (it gives " +
                                         std::to_string(kTranslationArguments) + ")");
        }
        return true;
    }

private:
    bool At(char c) const { return m_At < m_Text.size() && m_Text[m_At] == static_cast<Char>(c); }

    void SkipSpaces()
    {
        while (At(' '))
            ++m_At;
    }

    bool ReadNumber(int* value)
    {
        if (m_At >= m_Text.size() || m_Text[m_At] < '0' || m_Text[m_At] > '9')
            return false;
        *value = 0;
        while (m_At < m_Text.size() && m_Text[m_At] >= '0' && m_Text[m_At] <= '9')
        {
            *value = *value * 10 + static_cast<int>(m_Text[m_At] - '0');
            // Checking after each digit keeps the value below 1000000 before it is multiplied
            // again, so it stays under 10000000 and cannot overflow however many digits follow.
            // 999999 is read, while 1000000 fails at its seventh digit.
            if (*value >= kNumberLimit)
                return false;
            ++m_At;
        }
        return true;
    }

    // After ':': up to the item's '}' (left for the caller), with doubled braces inside.
    bool SkipItemFormat()
    {
        ++m_At;
        for (;;)
        {
            if (m_At >= m_Text.size())
                return false;
            const Char c = m_Text[m_At];
            if (c == '{' || c == '}')
            {
                // Pairs are taken from the left: in "}}}" the first two are a literal brace and
                // the third closes the item.
                if (m_At + 1 < m_Text.size() && m_Text[m_At + 1] == c)
                {
                    m_At += 2;
                    continue;
                }
                // A single '}' ends the format, and a single '{' is an error because items do not
                // nest.
                return c == '}';
            }
            ++m_At;
        }
    }

    // Returns false in each case so that a check can report and leave in one statement; a null
    // `problem` just drops the message.
    static bool Fail(std::string* problem, std::string text)
    {
        if (problem != nullptr)
            *problem = std::move(text);
        return false;
    }

    std::basic_string_view<Char> m_Text;
    size_t m_At = 0;
};
} // namespace

bool IsTranslationFormat(std::string_view text, std::string* problem)
{
    return FormatCheck<char>(text).Run(problem);
}

bool IsTranslationFormat(std::u16string_view text, std::string* problem)
{
    return FormatCheck<char16_t>(text).Run(problem);
}
} // namespace game
