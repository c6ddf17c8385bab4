// VelmoPropertySheet: the property values a material stores (textures with scale and offset, floats,
// colours), keyed by property id in memory and by property name in files; and the operations between
// them and a live ShaderPropertySheet.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Shaders/PropertyIdMap.h"

class Texture;
class ShaderPropertySheet;

struct VelmoTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
};

struct SortedTexEnv
{
    int32_t id;
    float scaleX, scaleY, offsetX, offsetY;
    int32_t texture;
};

class VelmoPropertySheet
{
public:
    typedef PropertyIdMap<VelmoTexEnv> TexEnvMap;
    typedef PropertyIdMap<float> FloatMap;
    typedef PropertyIdMap<ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    // Saved values into the sheet's existing properties; entries the sheet lacks stay saved.
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
    // The sheet's values that have no saved entry yet; true when one was added.
    bool GatherFromSheet(const ShaderPropertySheet& sheet);
    void MergeFrom(const VelmoPropertySheet& other);
    VelmoTexEnv& GetTexEnv(int32_t id) { return m_TexEnvs[id]; }

    void SortedTexEnvs(dynamic_array<SortedTexEnv>& out) const;
    void SortedFloats(dynamic_array<std::pair<int32_t, float>>& out) const;
    void SortedColors(dynamic_array<std::pair<int32_t, ColorRGBAf>>& out) const;

    static const char* GetTypeString() { return "VelmoPropertySheet"; }
    template<class TF>
    void Transfer(TF& transfer);
};
