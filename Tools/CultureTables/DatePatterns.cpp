/*
 * Translates strftime formats into date-time pattern text by way of a token list. ConvertStrftime
 * splits a format into literal, date and time tokens; LongDateTokens and WithoutSeconds derive
 * shorter lists from it, SeparatorBetweenFields and FieldPrecedes answer questions about it, and
 * PatternText writes it out. Literal text stays unescaped until that last step, so the functions
 * in between can compare it directly and never confuse its letters with fields.
 */
#include "Tools/CultureTables/DatePatterns.h"

#include "Tools/CultureTables/TextUtilities.h"

#include <algorithm>

namespace culturetables
{
namespace
{
using Kind = PatternToken::Kind;

// %c inside d_t_fmt and the like could refer to each other; no real format nests deeper than this.
constexpr int kMaximumNesting = 4;

// Convert adds literals a character at a time, and joining them here makes " de " one token and
// puts multi-byte characters back together. The functions that look at a field's neighbour rely on
// finding the whole text in one token.
void AppendLiteral(std::vector<PatternToken>* tokens, const std::string& text)
{
    if (!tokens->empty() && tokens->back().kind == Kind::Literal)
        tokens->back().text += text;
    else
        tokens->push_back({Kind::Literal, text});
}

void DropTrailingBlanks(std::vector<PatternToken>* tokens)
{
    if (tokens->empty() || tokens->back().kind != Kind::Literal)
        return;
    std::string& text = tokens->back().text;
    while (!text.empty() && IsSpace(text.back()))
        text.pop_back();
    if (text.empty())
        tokens->pop_back();
}

void Convert(const std::string& format, const StrftimeFormats& formats, int depth, std::vector<PatternToken>* tokens)
{
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            AppendLiteral(tokens, std::string(1, format[i]));
            continue;
        }
        bool unpadded = false;
        ++i;
        while (i < format.size() && std::string("-_0^#").find(format[i]) != std::string::npos)
            unpadded = unpadded || format[i++] == '-';
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        // A width or an E or O modifier has no counterpart in the pattern and is dropped: "%Ey"
        // reads as "%y".
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
            ++i;
        if (i >= format.size())
            break;
        // Expands into the same token list, so literals join across the boundary. A date-time
        // format that contains %c itself would recurse without end; past the limit the field
        // simply yields nothing.
        auto nested = [&](const std::string& inner) {
            if (depth < kMaximumNesting)
                Convert(inner, formats, depth + 1, tokens);
        };
        switch (format[i])
        {
            case 'a': tokens->push_back({Kind::Date, "ddd"}); break;
            case 'A': tokens->push_back({Kind::Date, "dddd"}); break;
            case 'b': case 'h': tokens->push_back({Kind::Date, "MMM"}); break;
            case 'B': tokens->push_back({Kind::Date, "MMMM"}); break;
            case 'd': tokens->push_back({Kind::Date, unpadded ? "d" : "dd"}); break;
            case 'e': tokens->push_back({Kind::Date, "d"}); break;
            case 'm': tokens->push_back({Kind::Date, unpadded ? "M" : "MM"}); break;
            case 'y': tokens->push_back({Kind::Date, "yy"}); break;
            case 'Y': tokens->push_back({Kind::Date, "yyyy"}); break;
            case 'H': tokens->push_back({Kind::Time, unpadded ? "H" : "HH"}); break;
            case 'k': tokens->push_back({Kind::Time, "H"}); break;
            case 'I': tokens->push_back({Kind::Time, unpadded ? "h" : "hh"}); break;
            case 'l': tokens->push_back({Kind::Time, "h"}); break;
            case 'M': tokens->push_back({Kind::Time, "mm"}); break;
            case 'S': tokens->push_back({Kind::Time, "ss"}); break;
            case 'p': case 'P': tokens->push_back({Kind::Time, "tt"}); break;
            case 'D': nested("%m/%d/%y"); break;
            case 'F': nested("%Y-%m-%d"); break;
            case 'T': nested("%H:%M:%S"); break;
            case 'R': nested("%H:%M"); break;
            case 'r': nested(formats.timeAmPm.empty() ? "%I:%M:%S %p" : formats.timeAmPm); break;
            case 'c': nested(formats.dateTime); break;
            case 'x': nested(formats.date); break;
            case 'X': nested(formats.time); break;
            case 'n': case 't': AppendLiteral(tokens, " "); break;
            case '%': AppendLiteral(tokens, "%"); break;
            // The blank before an unsupported field goes with it: "%H:%M:%S %Z" ends as
            // "HH:mm:ss", and "%H %Z %d" keeps a single blank between its two fields.
            default: DropTrailingBlanks(tokens); break;  // zones, week numbers, day of the year
        }
    }
}

std::vector<PatternToken> TrimmedTokens(std::vector<PatternToken> tokens)
{
    DropTrailingBlanks(&tokens);
    if (!tokens.empty() && tokens.front().kind == Kind::Literal)
    {
        std::string& text = tokens.front().text;
        // For a literal of blanks only, find_first_not_of gives npos, which min turns into the
        // full length, so the whole text is erased.
        text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
        if (text.empty())
            tokens.erase(tokens.begin());
    }
    return tokens;
}

// A bare letter would be read as a pattern field, so runs of ASCII letters are quoted: " de "
// becomes " 'de' ". Quotes, backslashes and percent signs get a backslash; other bytes, UTF-8
// sequences among them, pass unchanged.
std::string EscapedLiteral(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (IsAsciiLetter(text[i]))
        {
            size_t end = i;
            while (end < text.size() && IsAsciiLetter(text[end]))
                ++end;
            out += "'" + text.substr(i, end - i) + "'";
            i = end;
            continue;
        }
        if (text[i] == '\'' || text[i] == '"' || text[i] == '\\' || text[i] == '%')
            out += '\\';
        out += text[i++];
    }
    return out;
}
} // namespace

std::vector<PatternToken> ConvertStrftime(const std::string& format, const StrftimeFormats& formats)
{
    std::vector<PatternToken> tokens;
    Convert(format, formats, 0, &tokens);
    return TrimmedTokens(std::move(tokens));
}

std::string PatternText(const std::vector<PatternToken>& tokens)
{
    std::string text;
    for (const PatternToken& token : TrimmedTokens(tokens))
        text += token.kind == Kind::Literal ? EscapedLiteral(token.text) : token.text;
    return text;
}

// Keeps the span from the first date field to the last, with whatever lies between, and widens
// short names: the tokens of "%a %d %b %Y %T" give "dddd dd MMMM yyyy". A list without date fields
// comes back unchanged.
std::vector<PatternToken> LongDateTokens(const std::vector<PatternToken>& dateTimeTokens)
{
    auto isDate = [](const PatternToken& token) { return token.kind == Kind::Date; };
    auto first = std::find_if(dateTimeTokens.begin(), dateTimeTokens.end(), isDate);
    if (first == dateTimeTokens.end())
        return dateTimeTokens;
    // base() of the reverse iterator points one past the last date field, so the range below
    // includes that field.
    auto last = std::find_if(dateTimeTokens.rbegin(), dateTimeTokens.rend(), isDate).base();
    std::vector<PatternToken> tokens(first, last);
    // The text that closes the last date field belongs to the date ("日" in "%d日 %H時", ")" in "(%A) %H").
    if (last != dateTimeTokens.end() && last->kind == Kind::Literal)
    {
        std::string closing = last->text;
        // Cuts at the first blank of each kind, since what follows it leads into the next field.
        // From ", kl. " this leaves ",", which the loop below then removes.
        for (const char* blank : {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF"})  // no-break spaces too
            closing = closing.substr(0, closing.find(blank));
        while (!closing.empty() && std::string(",;:-").find(closing.back()) != std::string::npos)
            closing.pop_back();
        if (!closing.empty())
            tokens.push_back({Kind::Literal, closing});
    }
    for (PatternToken& token : tokens)
    {
        if (token.kind == Kind::Date && token.text == "ddd")
            token.text = "dddd";
        else if (token.kind == Kind::Date && token.text == "MMM")
            token.text = "MMMM";
    }
    return tokens;
}

// Removes the first seconds field with the text that belongs to it. In "HH:mm:ss tt" that is the
// ":" before it, leaving "HH:mm tt"; in "HH時mm分ss秒" the text before is no plain separator, so the
// "秒" after it goes instead. Failing both, the field goes alone.
std::vector<PatternToken> WithoutSeconds(const std::vector<PatternToken>& timeTokens)
{
    std::vector<PatternToken> tokens = timeTokens;
    auto seconds = std::find_if(tokens.begin(), tokens.end(), [](const PatternToken& token) {
        return token.kind == Kind::Time && token.text == "ss";
    });
    if (seconds == tokens.end())
        return tokens;
    const size_t at = static_cast<size_t>(seconds - tokens.begin());
    const bool separatorBefore = at > 0 && tokens[at - 1].kind == Kind::Literal &&
                                 tokens[at - 1].text.find_first_not_of(":. ") == std::string::npos;
    if (separatorBefore)
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at - 1), tokens.begin() + static_cast<std::ptrdiff_t>(at + 1));
    else if (at + 1 < tokens.size() && tokens[at + 1].kind == Kind::Literal && Trimmed(tokens[at + 1].text) != "")
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at), tokens.begin() + static_cast<std::ptrdiff_t>(at + 2));
    else
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at));
    return TrimmedTokens(std::move(tokens));
}

// The first field of `kind` decides alone. "dd/MM/yyyy" gives "/" if that is accepted, but "ddd,
// dd/MM" stops at the "," and gives the fallback unless "," is accepted. Blanks around the
// separator are ignored, so ". " counts as ".".
std::string SeparatorBetweenFields(const std::vector<PatternToken>& tokens, PatternToken::Kind kind,
                                   const std::vector<std::string>& accepted, const std::string& fallback)
{
    // Written as i + 2 because size() - 2 would wrap around for lists shorter than two.
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
    {
        if (tokens[i].kind != kind)
            continue;
        if (tokens[i + 1].kind != Kind::Literal || tokens[i + 2].kind != kind)
            return fallback;
        const std::string separator = Trimmed(tokens[i + 1].text);
        return std::find(accepted.begin(), accepted.end(), separator) != accepted.end() ? separator : fallback;
    }
    return fallback;
}

// Letters are matched by case, which tells months 'M' from minutes 'm', while 'd' also finds a
// weekday name. False can also mean that a field is absent, so it does not prove the opposite
// order.
bool FieldPrecedes(const std::vector<PatternToken>& tokens, char first, char second)
{
    auto position = [&](char letter) {
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].kind != Kind::Literal && tokens[i].text[0] == letter)
                return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(-1);
    };
    const std::ptrdiff_t a = position(first);
    const std::ptrdiff_t b = position(second);
    return a >= 0 && b >= 0 && a < b;
}
} // namespace culturetables
