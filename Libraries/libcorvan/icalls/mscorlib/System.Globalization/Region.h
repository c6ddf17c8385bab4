// System.Globalization.RegionInfo's call: a region object filled from the region table by its two-letter code.
#pragma once

struct CorvanObject;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Globalization
{
class Region
{
public:
    // Fills the identifier and the seven texts of the region whose code is `name` ("US"); false when no region has
    // it. A null name raises System.ArgumentNullException("name").
    static bool FromName(CorvanObject* region, ManagedStringHeader* name);
};
} // namespace corvan::icalls::mscorlib::System::Globalization
