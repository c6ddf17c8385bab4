/*
 * Keeps saved floats, colours and texture settings by property id, serializes them under their
 * names, and exchanges them with a runtime property sheet. For writing, each map is copied into an
 * array, sorted by name and transferred; for reading, the array is filled first and the map
 * rebuilt from it. Ids are only valid within one process, so names are what a file holds. Applying
 * touches only properties the target sheet has, while gathering and merging only add entries that
 * are absent here.
 */
#include "Runtime/Shaders/VelmoPropertySheet.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/TexturePropertyStores.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Shaders/SerializedShaderTransferHelpers.h"

namespace
{
// Compares the text, because ids say nothing about the order of names and may differ from one
// process to the next. The order is that of strcmp, so "_Z" comes before "_a".
bool NameLess(int32_t a, int32_t b)
{
    return strcmp(ShaderPropertyNames::NameForId(a), ShaderPropertyNames::NameForId(b)) < 0;
}

// The stored key: a plain name (version 3), or a record holding it (versions 1 and 2).
struct StoredPropertyKey
{
    core::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer) { TransferField(transfer, "name", name); }
};

// Wraps a pointer to the caller's vector, so reading writes straight into it. The wrapper is meant
// to live only as long as the transfer call.
struct StoredVector2
{
    Vector2f* value;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "x", value->x);
        TransferField(transfer, "y", value->y);
    }
};

struct StoredColor
{
    ColorRGBAf* value;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "r", value->r);
        TransferField(transfer, "g", value->g);
        TransferField(transfer, "b", value->b);
        TransferField(transfer, "a", value->a);
    }
};

// The names and order of these fields are the stored layout; a plain binary stream has nothing but
// the order to go by.
template<class TF>
void TransferValue(TF& transfer, VelmoTexEnv& env)
{
    TransferField(transfer, "m_Texture", env.m_Texture);
    StoredVector2 scale{&env.m_Scale};
    TransferField(transfer, "m_Scale", scale, 0x200000);
    StoredVector2 offset{&env.m_Offset};
    TransferField(transfer, "m_Offset", offset, 0x200000);
}

// Unlike the wrappers above, this one does not declare itself free of object references, because
// m_Texture is one.
struct StoredTexEnv
{
    VelmoTexEnv* env;
    static const char* GetTypeString() { return "VelmoTexEnv"; }
    template<class TF>
    void Transfer(TF& transfer) { TransferValue(transfer, *env); }
};

// The overloads let StoredEntry transfer its value without knowing its type. Floats go directly,
// while the others are wrapped so that they are stored under their own type names.
template<class TF>
void TransferSecond(TF& transfer, VelmoTexEnv& value)
{
    StoredTexEnv stored{&value};
    TransferField(transfer, "second", stored);
}
template<class TF>
void TransferSecond(TF& transfer, float& value)
{
    TransferField(transfer, "second", value);
}
template<class TF>
void TransferSecond(TF& transfer, ColorRGBAf& value)
{
    StoredColor stored{&value};
    TransferField(transfer, "second", stored, 0x200000);
}

// One pair of a stored map. In memory it is keyed by id, in the file by name, and the conversion
// happens during the transfer.
template<class Value>
struct StoredEntry
{
    int32_t id = -1;
    Value value{};
    bool keyed = false;   // versions 1 and 2: the key is a FastPropertyName record
    static const char* GetTypeString() { return "pair"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        // Only reading old data sets this flag, so writing always takes the plain name below.
        if (keyed)
        {
            StoredPropertyKey key;
            // The name has to be filled in before the transfer when writing, and can only be
            // turned into an id after it when reading.
            if constexpr (!TF::kIsReading)
                key.name = ShaderPropertyNames::NameForId(id);
            TransferField(transfer, "first", key);
            if constexpr (TF::kIsReading)
                id = PropertyIdFromStoredName(key.name);
        }
        else
            TransferPropertyName(transfer, "first", id);
        TransferSecond(transfer, value);
    }
};

// Shared by the three maps. Writing and reference remapping start from a sorted copy of the map;
// reading starts from an empty array and replaces the map at the end.
template<class TF, class Value>
void TransferPropertyMap(TF& transfer, const char* name, PropertyIdMap<Value>& map, bool keyedByRecord)
{
    dynamic_array<StoredEntry<Value>> entries(kMemTempAlloc);
    if constexpr (!TF::kIsReading)
    {
        for (auto& entry : map)
        {
            StoredEntry<Value> stored;
            stored.id = entry.first;
            stored.value = entry.second;
            entries.push_back(stored);
        }
        // Files list properties by name, whatever ids the names have in this process.
        std::stable_sort(entries.begin(), entries.end(), [](const StoredEntry<Value>& a, const StoredEntry<Value>& b) { return NameLess(a.id, b.id); });
    }
    // Zero means the field was not found. The map then keeps its contents, which is different from
    // a stored map with no entries: that one clears it.
    const int found = transfer.BeginField(name, "map", &entries, 0);
    if (found != 0)
    {
        if constexpr (TF::kIsReading)
        {
            // The element template is read per element with the key form the stored version uses.
            int32_t count = int32_t(entries.size());
            transfer.BeginArrayField(CommonString(kCommon_Array), CommonString(kCommon_Array), &count, 0);
            // When reading, this replaces the count, which is 0 until then because the array is
            // still empty.
            transfer.TransferArraySize(count, 4);
            entries.resize_initialized(size_t(count), StoredEntry<Value>());
            for (StoredEntry<Value>& entry : entries)
            {
                // Has to be set before the entry is transferred, since it decides whether the key
                // is read as a record or as a plain name.
                entry.keyed = keyedByRecord;
                TransferField(transfer, CommonString(kCommon_data), entry);
            }
            transfer.EndArrayField();
        }
        else
            TransferArrayBody(transfer, entries);
    }
    // Closes the field even when it was not found, so each BeginField has its EndField.
    transfer.EndField();
    if constexpr (TF::kIsReading)
    {
        if (found != 0)
        {
            map.clear();
            // If a name is stored twice, the first entry stays: emplace does not replace, so "_A"
            // with 1 and then 2 gives 1.
            for (const StoredEntry<Value>& entry : entries)
                map.emplace(entry.id, entry.value);
        }
    }
    if constexpr (TF::kRemapsReferences)
    {
        // Texture references were visited in name order: stored back by id.
        for (const StoredEntry<Value>& entry : entries)
            map[entry.id] = entry.value;
    }
}
}  // namespace

// The stored order is textures, floats, colours. Version 3 is the form with plain names as keys.
template<class TF>
void VelmoPropertySheet::Transfer(TF& transfer)
{
    transfer.SetVersion(3);
    bool keyed = false;
    // Only a transfer that reads by name can meet an older version; for the others the flag stays
    // false and the current key form is used.
    if constexpr (TF::kReadsByName)
        keyed = transfer.IsStoredVersionAtMost(2);
    TransferPropertyMap(transfer, "m_TexEnvs", m_TexEnvs, keyed);
    // Floats and colours hold no object references, so a remapping pass has nothing to do in them.
    if constexpr (!TF::kRemapsReferences)
    {
        TransferPropertyMap(transfer, "m_Floats", m_Floats, keyed);
        TransferPropertyMap(transfer, "m_Colors", m_Colors, keyed);
    }
}

// The template's body is visible only in this file, so each transfer type used elsewhere needs its
// instantiation here; a new one left out would fail to link.
template void VelmoPropertySheet::Transfer(StreamWriteTransfer&);
template void VelmoPropertySheet::Transfer(StreamReadTransfer&);
template void VelmoPropertySheet::Transfer(SwappedStreamReadTransfer&);
template void VelmoPropertySheet::Transfer(TypeTreeGenerateTransfer&);
template void VelmoPropertySheet::Transfer(TypeTreeReadTransfer&);
template void VelmoPropertySheet::Transfer(ReferenceRemapTransfer&);

// A saved value whose property the sheet does not have is skipped but stays saved here, so it can
// still apply to another sheet that has it.
void VelmoPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
        if (sheet.FindFloatOffset(entry.first) >= 0)
            sheet.StoreFloat(entry.first, 0, entry.second);
    // The sheet has no colour type of its own: r, g, b and a become x, y, z and w of a vector.
    for (const auto& entry : m_Colors)
        if (sheet.FindVectorOffset(entry.first) >= 0)
            sheet.StoreVector(entry.first, Vector4f(entry.second.r, entry.second.g, entry.second.b, entry.second.a), 0);
    for (const auto& entry : m_TexEnvs)
    {
        // The check is needed because the store below would add a missing texture property to the
        // sheet.
        if (sheet.FindTextureOffset(entry.first) < 0)
            continue;
        // The scale and offset are applied even if the texture reference gives null.
        StoreTextureWithScaleOffset(sheet, TexturePropertyNames(entry.first), entry.second.m_Texture.Get(), entry.second.m_Scale, entry.second.m_Offset);
    }
}

bool VelmoPropertySheet::GatherFromSheet(const ShaderPropertySheet& sheet)
{
    bool added = false;
    // The |= evaluates the emplace every time; a short-circuiting || would stop adding after the
    // first new property.
    for (int i = sheet.GetTypeBegin(kShaderPropFloat); i < sheet.GetTypeEnd(kShaderPropFloat); ++i)
        added |= m_Floats.emplace(sheet.GetPropertyId(i), sheet.FetchFloat(i)).second;
    for (int i = sheet.GetTypeBegin(kShaderPropVector); i < sheet.GetTypeEnd(kShaderPropVector); ++i)
    {
        // Auxiliary vectors are not saved as colours; the scale and offset of a texture are
        // gathered below, into its own entry.
        if ((sheet.GetDescriptor(i) & kPropertyDescAuxiliaryBit) != 0)
            continue;
        const Vector4f value = sheet.FetchVector(i);
        ColorRGBAf color;
        color.r = value.x;
        color.g = value.y;
        color.b = value.z;
        color.a = value.w;
        added |= m_Colors.emplace(sheet.GetPropertyId(i), color).second;
    }
    for (int i = sheet.GetTypeBegin(kShaderPropTexture); i < sheet.GetTypeEnd(kShaderPropTexture); ++i)
    {
        const int32_t id = sheet.GetPropertyId(i);
        if (m_TexEnvs.count(id) != 0)
            continue;
        VelmoTexEnv env;
        // Only scale and offset are taken from the sheet. The texture reference of the new entry
        // stays as it was constructed.
        const TexturePropertyRecord& record = sheet.GetTextureRecordAt(int(PropertyDescOffset(sheet.GetDescriptor(i))));
        // A negative index means the texture has no scale and offset vector, and the defaults of
        // the entry remain.
        if (record.scaleOffsetIndex >= 0)
        {
            // The index counts from the first vector, not from the first property: with vectors
            // starting at 4, index 2 is property 6.
            const Vector4f st = sheet.FetchVector(sheet.GetTypeBegin(kShaderPropVector) + record.scaleOffsetIndex);
            env.m_Scale = Vector2f(st.x, st.y);
            env.m_Offset = Vector2f(st.z, st.w);
        }
        m_TexEnvs.emplace(id, env);
        added = true;
    }
    return added;
}

// Values already here win over those of the other sheet, since emplace leaves an existing key
// alone.
void VelmoPropertySheet::MergeFrom(const VelmoPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.emplace(entry.first, entry.second);
    for (const auto& entry : other.m_Colors)
        m_Colors.emplace(entry.first, entry.second);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.emplace(entry.first, entry.second);
}

// Replaces what out held with one flat record per texture, ordered by property name so that the
// result does not depend on the ids or on the order of the map.
void VelmoPropertySheet::SortedTexEnvs(dynamic_array<SortedTexEnv>& out) const
{
    out.clear_elements();
    out.reserve(m_TexEnvs.size());
    for (const auto& entry : m_TexEnvs)
        out.push_back(SortedTexEnv{entry.first, entry.second.m_Scale.x, entry.second.m_Scale.y, entry.second.m_Offset.x, entry.second.m_Offset.y,
                                   entry.second.m_Texture.GetInstanceID()});
    std::stable_sort(out.begin(), out.end(), [](const SortedTexEnv& a, const SortedTexEnv& b) { return NameLess(a.id, b.id); });
}

// The same name order for the floats; the ids stay in the result, and only the comparison looks up
// names.
void VelmoPropertySheet::SortedFloats(dynamic_array<std::pair<int32_t, float>>& out) const
{
    out.clear_elements();
    for (const auto& entry : m_Floats)
        out.push_back(entry);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
}

void VelmoPropertySheet::SortedColors(dynamic_array<std::pair<int32_t, ColorRGBAf>>& out) const
{
    // Emptied first, so a caller can reuse one array without old entries mixing in.
    out.clear_elements();
    for (const auto& entry : m_Colors)
        out.push_back(entry);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
}
