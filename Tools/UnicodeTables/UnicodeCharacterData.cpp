/*
 * Parses UnicodeData.txt into a vector indexed by code unit. ReadUnicodeData first gives the units
 * their defaults, then splits the lines into fields and overwrites the units they name, with small
 * parsers that accept a field only when it is consumed whole. A range takes two consecutive
 * records, so the start of an open range is carried from one line to the next. Bad lines are
 * reported and passed over, which lets one run list many errors, and the result is decided at the
 * end.
 */
#include "Tools/UnicodeTables/UnicodeCharacterData.h"

#include <array>
#include <charconv>
#include <fstream>

namespace unicodetables
{
namespace
{
// Index = UnicodeCategory number.
constexpr std::array<const char*, 30> kCategoryAbbreviations = {
    "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc",
    "Cf", "Cs", "Co", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Cn",
};

// Field numbers of a UnicodeData.txt line.
constexpr size_t kFieldCode = 0;
constexpr size_t kFieldName = 1;
constexpr size_t kFieldCategory = 2;
constexpr size_t kFieldNumericValue = 8;
constexpr size_t kFieldUpperCase = 12;
constexpr size_t kFieldLowerCase = 13;
// Fifteen fields mean fourteen semicolons. Empty fields count too, so the last one is present even
// when the line ends in a semicolon.
constexpr size_t kFieldCount = 15;

// Keeps empty fields, so that field numbers stay fixed: "a;;b" gives "a", "" and "b". An empty
// line would give one empty field.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// The whole text must be hexadecimal digits: "0041" gives 0x41, while "0041Z" fails because
// parsing stops before the end. A number too large for 32 bits fails through the error code.
bool ParseHex(const std::string& text, uint32_t* value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value, 16);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseInteger(const char* begin, const char* end, int64_t* value)
{
    const auto result = std::from_chars(begin, end, *value);
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

// "5", "-1/2", "1000": an integer or a fraction.
bool ParseNumericValue(const std::string& text, CodeUnitProperties* unit)
{
    const size_t slash = text.find('/');
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (slash == std::string::npos)
    {
        unit->numericDenominator = 1;
        return ParseInteger(begin, end, &unit->numericNumerator);
    }
    // "-1/2" is stored as -1 and 2. A zero or negative denominator is refused, since
    // NumericIndexOf later takes a remainder by it. The numerator may already be overwritten when
    // this fails, so the result must be checked before the unit's value is used.
    return ParseInteger(begin, begin + slash, &unit->numericNumerator) &&
           ParseInteger(begin + slash + 1, end, &unit->numericDenominator) && unit->numericDenominator > 0;
}

// An empty field or a mapping beyond the 16-bit units keeps the unit as its own mapping.
bool ParseMapping(const std::string& text, uint32_t code, uint16_t* mapping)
{
    // Starting from the unit's own code makes an empty field succeed as a mapping to itself.
    uint32_t value = code;
    if (!text.empty() && !ParseHex(text, &value))
        return false;
    *mapping = static_cast<uint16_t>(value <= 0xFFFF ? value : code);
    return true;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // The length test must come first, because the subtraction would wrap around for a text
    // shorter than the suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

int CategoryNumber(const std::string& abbreviation)
{
    // The position in the array is the category number, so "Lu" gives 0 and "Cn" gives 29.
    // Reordering the array would change the numbers in the generated table.
    for (size_t i = 0; i < kCategoryAbbreviations.size(); ++i)
        if (abbreviation == kCategoryAbbreviations[i])
            return static_cast<int>(i);
    return -1;
}

bool ReadUnicodeData(const std::string& path, std::vector<CodeUnitProperties>* units, metagen::Diagnostics* diagnostics)
{
    // Replaces whatever the vector held. The loop after it is needed because the case maps default
    // to 0, and a unit the file leaves out has to map to itself.
    units->assign(kCodeUnitCount, CodeUnitProperties());
    for (uint32_t code = 0; code < kCodeUnitCount; ++code)
    {
        (*units)[code].upperCase = static_cast<uint16_t>(code);
        (*units)[code].lowerCase = static_cast<uint16_t>(code);
    }

    std::ifstream file(path);
    if (!file)
    {
        diagnostics->Error(path, "cannot be read");
        return false;
    }

    std::string line;
    int lineNumber = 0;
    // -1 means that no range is open. The signed 64-bit type holds that mark as well as any 32-bit
    // code.
    int64_t rangeFirst = -1;
    size_t recordCount = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        if (line.empty())
            continue;
        const std::string where = path + ":" + std::to_string(lineNumber);
        const std::vector<std::string> fields = SplitFields(line);
        uint32_t code = 0;
        if (fields.size() != kFieldCount || !ParseHex(fields[kFieldCode], &code))
        {
            diagnostics->Error(where, "is not a UnicodeData record");
            continue;
        }
        const int category = CategoryNumber(fields[kFieldCategory]);
        if (category < 0)
        {
            diagnostics->Error(where, "has the unknown category '" + fields[kFieldCategory] + "'");
            continue;
        }
        // Counts range records and codes above 0xFFFF as well, so the check for an empty file is
        // about the file and not about the units filled.
        ++recordCount;

        const std::string& name = fields[kFieldName];
        if (EndsWith(name, ", First>"))
        {
            // Just the start is remembered here; the category for the whole range is taken from
            // the closing record.
            rangeFirst = code;
            continue;
        }
        if (EndsWith(name, ", Last>"))
        {
            if (rangeFirst < 0 || rangeFirst > code)
            {
                diagnostics->Error(where, "ends a range that did not start");
                continue;
            }
            // The second bound cuts the range at 0xFFFF, so a range that lies wholly above it
            // writes nothing. Both ends are included, and the case maps of the units stay as they
            // were.
            for (uint32_t unit = static_cast<uint32_t>(rangeFirst); unit <= code && unit < kCodeUnitCount; ++unit)
                (*units)[unit].category = static_cast<uint8_t>(category);
            rangeFirst = -1;
            continue;
        }
        // An ordinary record drops a range left open before it, so a closing record that comes
        // later is reported instead of filling across unrelated units.
        rangeFirst = -1;
        // Records above the 16-bit units leave here, before their numeric value and case mappings
        // are parsed, so errors in those fields are not reported.
        if (code >= kCodeUnitCount)
            continue;

        CodeUnitProperties& unit = (*units)[code];
        unit.category = static_cast<uint8_t>(category);
        if (!fields[kFieldNumericValue].empty())
        {
            unit.hasNumericValue = ParseNumericValue(fields[kFieldNumericValue], &unit);
            if (!unit.hasNumericValue)
                diagnostics->Error(where, "has the malformed numeric value '" + fields[kFieldNumericValue] + "'");
        }
        if (!ParseMapping(fields[kFieldUpperCase], code, &unit.upperCase) ||
            !ParseMapping(fields[kFieldLowerCase], code, &unit.lowerCase))
            diagnostics->Error(where, "has a malformed case mapping");
    }
    if (recordCount == 0)
        diagnostics->Error(path, "holds no records");
    // Looks at all errors in `diagnostics`, including any recorded before this call.
    return !diagnostics->HasErrors();
}
} // namespace unicodetables
