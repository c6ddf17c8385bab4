// System.Globalization.CultureInfo's calls: a culture object filled from the culture table by identifier, by name or
// for the process locale, its date-time and number formats, and the list of cultures.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Globalization
{
class CultureInfo
{
public:
    // The culture of the process locale name ("en_US.UTF-8" finds "en-US"; a neutral name finds its specific
    // culture). An empty locale name changes nothing; otherwise the culture is marked read-only and user-overridden
    // whether or not an entry was found.
    static bool FromCurrentLocale(CorvanObject* culture);
    static bool FromIdentifier(CorvanObject* culture, int32_t identifier);
    // `name` as the index spells it: lower case ("en-us"). Null raises System.ArgumentNullException("name").
    static bool FromName(CorvanObject* culture, ManagedStringHeader* name);
    // Fill the culture's format objects from the entries its indexes name. A missing format object raises
    // System.NullReferenceException; an index outside its table System.ArgumentException, except a negative number
    // index, which leaves the number format alone.
    static void FillDateTimeFormat(CorvanObject* culture);
    static void FillNumberFormat(CorvanObject* culture);
    // A System.Globalization.CultureInfo[] of the neutral and/or specific cultures in table order; with neutral
    // cultures element 0 is null, the invariant culture's place. `installed` is ignored.
    static ManagedArrayHeader* ListCultures(bool neutral, bool specific, bool installed);
};
} // namespace corvan::icalls::mscorlib::System::Globalization
