// The C library's locale definition files (the sources of its compiled locales): their categories and keyword
// values, with a category that copies another file's category resolved.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace culturetables
{
// A keyword's values: the items between ";" separators, strings decoded to UTF-8 (<Uxxxx> names and escapes
// resolved), bare items (numbers) as written.
using LocaleValues = std::vector<std::string>;
using LocaleCategory = std::map<std::string, LocaleValues>;

struct ParsedCategory
{
    std::string copyOf;  // the locale named by a "copy" line; empty without one
    LocaleCategory values;
};

// Reads one definition file's text: comment and escape characters as the file declares them, continued lines
// joined, every category's keyword lines. Lines it cannot make sense of are kept as they come or skipped; the
// categories this tool reads are plain keyword lists.
std::map<std::string, ParsedCategory> ParseLocaleDefinition(const std::string& text);

class LocaleDefinitions
{
public:
    explicit LocaleDefinitions(std::string directory);

    // The category ("LC_TIME", ...) of a locale with its copies resolved: the copied category overlaid by the
    // file's own keywords. Null, with the reason in `diagnostics`, for a missing file or category or a copy cycle.
    const LocaleCategory* Category(const std::string& locale, const std::string& category,
                                   metagen::Diagnostics* diagnostics);

private:
    const std::map<std::string, ParsedCategory>* File(const std::string& locale, metagen::Diagnostics* diagnostics);
    const LocaleCategory* Resolve(const std::string& locale, const std::string& category, int depth,
                                  metagen::Diagnostics* diagnostics);

    std::string m_Directory;
    std::map<std::string, std::unique_ptr<std::map<std::string, ParsedCategory>>> m_Files;
    std::map<std::string, std::unique_ptr<LocaleCategory>> m_Resolved;  // by "locale/category"
};

// The first value of a keyword; `fallback` when the keyword is absent or has no values.
std::string FirstValue(const LocaleCategory& category, const std::string& keyword, const std::string& fallback = "");
// The first value read as an integer; `fallback` when absent or not a number.
int FirstInteger(const LocaleCategory& category, const std::string& keyword, int fallback);
} // namespace culturetables
