// Looking a shader value up for a draw: the material's sheet, then the pass-level sheet, the device's
// built-in values for flagged ids, and fixed defaults for what neither holds.
#pragma once
#include <cstdint>

class ShaderPropertySheet;

enum PropertyFetchSource
{
    kFetchFirstSheet = 0,
    kFetchSecondSheet = 1,
    kFetchBuiltin = 2,
    kFetchNoProperty = 3,
    kFetchNotFound = 4,
};

struct PropertyFetch
{
    const void* value;
    int32_t offset;
    int32_t arrayLength;
    int32_t source;
};

PropertyFetch FetchShaderFloat(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id);
PropertyFetch FetchShaderVector(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id);
PropertyFetch FetchShaderMatrix(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id);
// The float a fetch found (for a vector its first component); 0 for defaults.
float FetchedFloat(const PropertyFetch& fetch);
