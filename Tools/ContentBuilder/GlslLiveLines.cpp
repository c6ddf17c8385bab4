/*
 * Goes through a stage's lines once, from top to bottom, and gives each a three-valued liveness.
 * Conditional directives push, change and pop frames on a stack, while #define and #undef update a
 * table of names; conditions are evaluated against that table as it stands at their line. A line
 * is as live as its innermost branch joined with the blocks around it. What cannot be decided
 * turns into kMaybe instead of an error, so malformed conditions get an answer too.
 */
#include "Tools/ContentBuilder/GlslLiveLines.h"
#include <cctype>
#include <map>

namespace
{
using Live = GlslLineLive;

Live And(Live a, Live b)
{
    // A certain kNo wins over kMaybe: 0 && defined(GL_ES) is kNo, whatever the compiler defines.
    if (a == Live::kNo || b == Live::kNo)
        return Live::kNo;
    return a == Live::kYes && b == Live::kYes ? Live::kYes : Live::kMaybe;
}

Live Or(Live a, Live b)
{
    if (a == Live::kYes || b == Live::kYes)
        return Live::kYes;
    return a == Live::kNo && b == Live::kNo ? Live::kNo : Live::kMaybe;
}

Live Not(Live a)
{
    return a == Live::kYes ? Live::kNo : a == Live::kNo ? Live::kYes : Live::kMaybe;
}

// The names #defined so far: kYes defined, kNo undefined, kMaybe defined on a path the builder cannot decide.
class Names
{
public:
    Live Defined(const std::string& name) const
    {
        // The table comes before the prefixes, so a GL_ name the text itself #defines on a live
        // line is known from there on.
        const auto found = m_Names.find(name);
        if (found != m_Names.end())
            return found->second;
        // The compiler's own names and the ones the device's back end puts in front of a stage.
        if (name.compare(0, 3, "GL_") == 0 || name.compare(0, 2, "__") == 0 || name.compare(0, 6, "VELMO_") == 0)
            return Live::kMaybe;
        return Live::kNo;
    }
    void Set(const std::string& name, Live defined, Live lineLive)
    {
        // A directive on a kNo line changes nothing. On a kMaybe line the name keeps its state if
        // the directive would not alter it, and becomes kMaybe otherwise: #define X under #ifdef
        // GL_ES, with X unset before, leaves X kMaybe.
        if (lineLive == Live::kYes)
            m_Names[name] = defined;
        else if (lineLive == Live::kMaybe && Defined(name) != defined)
            m_Names[name] = Live::kMaybe;
    }

private:
    std::map<std::string, Live> m_Names;
};

// defined(X), defined X, !, &&, ||, parentheses and integer literals; anything else makes the whole condition kMaybe.
class ConditionParser
{
public:
    ConditionParser(const std::string& text, const Names& names) : m_Text(text), m_Names(names) {}

    Live Parse()
    {
        const Live value = ParseOr();
        Space();
        // Leftover text means the grammar did not cover the condition: 1 == 1 stops after the
        // first 1 and gives kMaybe, not kYes.
        return m_Failed || m_At != m_Text.size() ? Live::kMaybe : value;
    }

private:
    void Space()
    {
        while (m_At < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_At])))
            ++m_At;
        // A trailing line comment ends the condition.
        if (m_Text.compare(m_At, 2, "//") == 0)
            m_At = m_Text.size();
    }
    bool Take(const char* token)
    {
        Space();
        const size_t length = std::char_traits<char>::length(token);
        if (m_Text.compare(m_At, length, token) != 0)
            return false;
        m_At += length;
        return true;
    }
    std::string Identifier()
    {
        Space();
        const size_t start = m_At;
        while (m_At < m_Text.size() && (std::isalnum(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '_'))
            ++m_At;
        return m_Text.substr(start, m_At - start);
    }
    Live ParseOr()
    {
        Live value = ParseAnd();
        // The right side is parsed whatever the left gave, since parsing is what moves m_At past
        // it. Calling ParseAnd for each side makes && bind tighter than ||.
        while (Take("||"))
            value = Or(value, ParseAnd());
        return value;
    }
    Live ParseAnd()
    {
        Live value = ParseUnary();
        while (Take("&&"))
            value = And(value, ParseUnary());
        return value;
    }
    Live ParseUnary()
    {
        if (Take("!"))
            return Not(ParseUnary());
        if (Take("("))
        {
            const Live value = ParseOr();
            if (!Take(")"))
                m_Failed = true;
            return value;
        }
        const std::string word = Identifier();
        if (word == "defined")
        {
            const bool parenthesised = Take("(");
            const std::string name = Identifier();
            if (name.empty() || (parenthesised && !Take(")")))
                m_Failed = true;
            return m_Names.Defined(name);
        }
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
        {
            // Only decimal digits pass; 0x10 or 1u fails the whole condition. Zeros alone are
            // false, so 00 is kNo and 300 is kYes.
            for (char c : word)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    m_Failed = true;
            return word.find_first_not_of('0') == std::string::npos ? Live::kNo : Live::kYes;
        }
        // A bare name would need its macro's value, and Names keeps only whether it is defined.
        m_Failed = true;
        return Live::kMaybe;
    }

    const std::string& m_Text;
    const Names& m_Names;
    size_t m_At = 0;
    bool m_Failed = false;
};

struct Frame
{
    Live outer;  // the liveness around the block
    Live branch;  // the current branch's own condition
    Live taken;  // whether an earlier branch was taken
};

// The directive word of a line ("ifdef", "endif", ...) and the text after it; false for other lines.
bool Directive(const std::string& line, std::string& word, std::string& rest)
{
    size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string::npos || line[at] != '#')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos)
        at = line.size();
    // The word ends at the first non-letter, so "#if(X)" splits into "if" and "(X)". A lone #
    // gives an empty word and still counts as a directive.
    size_t end = at;
    while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end])))
        ++end;
    word = line.substr(at, end - at);
    rest = line.substr(end);
    return true;
}

std::string FirstWord(const std::string& text)
{
    const size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return std::string();
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return text.substr(at, end - at);
}
}  // namespace

std::vector<GlslLineLive> GlslLiveLines(const std::vector<std::string>& lines)
{
    std::vector<GlslLineLive> live;
    live.reserve(lines.size());
    std::vector<Frame> frames;
    Names names;
    auto current = [&]() { return frames.empty() ? Live::kYes : And(frames.back().outer, frames.back().branch); };
    for (const std::string& line : lines)
    {
        std::string word, rest;
        if (!Directive(line, word, rest))
        {
            live.push_back(current());
            continue;
        }
        if (word == "if" || word == "ifdef" || word == "ifndef")
        {
            Live condition;
            if (word == "if")
                condition = ConditionParser(rest, names).Parse();
            else
            {
                condition = names.Defined(FirstWord(rest));
                if (word == "ifndef")
                    condition = Not(condition);
            }
            // Read before the push, so that the directive line gets the liveness around the block
            // and not that of its own branch.
            const Live outer = current();
            live.push_back(outer);
            frames.push_back({outer, condition, condition});
            continue;
        }
        // Without an open block these words fall through as plain directives, which keeps
        // frames.back() off an empty stack.
        if ((word == "elif" || word == "else" || word == "endif") && !frames.empty())
        {
            Frame& frame = frames.back();
            live.push_back(frame.outer);
            if (word == "endif")
                frames.pop_back();
            else
            {
                const Live condition = word == "elif" ? ConditionParser(rest, names).Parse() : Live::kYes;
                // The branch must be worked out before taken is updated, since it depends on the
                // earlier branches only. After #if 1 taken is kYes and each later #elif or #else
                // is kNo; after #ifdef GL_ES it is kMaybe, so the #else is kMaybe as well.
                frame.branch = And(Not(frame.taken), condition);
                frame.taken = Or(frame.taken, condition);
            }
            continue;
        }
        const Live here = current();
        live.push_back(here);
        if (word == "define")
            names.Set(FirstWord(rest), Live::kYes, here);
        else if (word == "undef")
            names.Set(FirstWord(rest), Live::kNo, here);
    }
    return live;
}
