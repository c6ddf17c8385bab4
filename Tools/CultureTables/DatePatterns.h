// Date and time patterns of the class library's format strings ("dddd, MMMM dd, yyyy", "h:mm tt") made from the
// strftime formats of the locale definitions, and the patterns derived from them.
#pragma once

#include <string>
#include <vector>

namespace culturetables
{
struct PatternToken
{
    enum class Kind
    {
        Literal,
        Date,  // day, month, year or weekday
        Time,  // hour, minute, second or the AM/PM designator
    };
    Kind kind = Kind::Literal;
    std::string text;  // the pattern field ("dd", "MMMM", "tt") or the literal text, unquoted
};

// The four formats that %c, %x, %X and %r stand for inside another format.
struct StrftimeFormats
{
    std::string dateTime;  // d_t_fmt
    std::string date;      // d_fmt
    std::string time;      // t_fmt
    std::string timeAmPm;  // t_fmt_ampm
};

// The tokens of a strftime format. Conversions without a pattern field (time zones, week and day-of-year numbers)
// are dropped with the blanks before them; E and O modifiers and the padding flags other than "-" are ignored.
std::vector<PatternToken> ConvertStrftime(const std::string& format, const StrftimeFormats& formats);

// The pattern text: fields as they are, literals with ASCII letters quoted and the pattern's special characters
// escaped; surrounding blanks dropped.
std::string PatternText(const std::vector<PatternToken>& tokens);

// From the first to the last date field, with the abbreviated day and month names widened ("ddd" to "dddd",
// "MMM" to "MMMM"); the tokens themselves when they hold no date field.
std::vector<PatternToken> LongDateTokens(const std::vector<PatternToken>& dateTimeTokens);
// The time without its seconds field and the separator before it (or, when no separator precedes it, the unit
// text after it, as in "%H時%M分%S秒").
std::vector<PatternToken> WithoutSeconds(const std::vector<PatternToken>& timeTokens);

// The literal between the first two fields of `kind`, when it is one of `accepted`; `fallback` otherwise.
std::string SeparatorBetweenFields(const std::vector<PatternToken>& tokens, PatternToken::Kind kind,
                                   const std::vector<std::string>& accepted, const std::string& fallback);
// Whether the field starting with `first` comes before the one starting with `second` ('y', 'M', 'd').
bool FieldPrecedes(const std::vector<PatternToken>& tokens, char first, char second);
} // namespace culturetables
