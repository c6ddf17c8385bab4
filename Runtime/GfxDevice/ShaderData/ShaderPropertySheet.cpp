/*
 * Stores shader property values in one byte buffer, described by parallel arrays of ids and
 * descriptors grouped by type. m_Bounds marks where each group starts, so a typed search scans
 * only that group. The Store methods find or add an entry and then write at the byte offset held
 * in its descriptor. A texture entry holds a record that links to companion vectors for scale and
 * offset, texel size and HDR decoding. ComputeHash refreshes the hashes, which stores leave alone,
 * and Flatten and AttachFlattened turn a sheet into one block and use such a block in place.
 */
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include <atomic>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
// Indexed by the kDerived constants below, so both must keep the same order.
const char* const kDerivedSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
enum { kDerivedScaleOffset = 0, kDerivedTexelSize = 1, kDerivedHDR = 2 };

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

const char* DimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension <= 6 ? kNames[dimension] : "unknown";
}

// The reference points into the record passed in. When that record lies in the value buffer,
// adding a property can invalidate it.
int32_t& DerivedIndexField(TexturePropertyRecord& record, int which)
{
    return which == kDerivedScaleOffset ? record.scaleOffsetIndex : which == kDerivedTexelSize ? record.texelSizeIndex : record.hdrIndex;
}

// The derived-vector index fields must start at -1, which tells WriteDerivedVector that the vector
// has still to be linked.
const TexturePropertyRecord kNewTextureRecord = {0, 0, 1, 0, -1, -1, -1, -1};
// Shared by all sheets, so two sheets never draw the same stamp. Relaxed order is enough because
// only the uniqueness of the number matters.
std::atomic<uint64_t> s_NextLayoutStamp{1};
}  // namespace

void ShaderPropertySheet::NewLayoutStamp()
{
    m_LayoutStamp = s_NextLayoutStamp.fetch_add(1, std::memory_order_relaxed);
}

// Bytes taken by one array element in the value buffer; the texture size is that of a whole
// TexturePropertyRecord. An unknown type gives 0.
int ShaderPropertyElementSize(int type)
{
    switch (type)
    {
        case kShaderPropFloat: return 4;
        case kShaderPropVector: return 16;
        case kShaderPropMatrix: return 64;
        case kShaderPropTexture: return 32;
        case kShaderPropBuffer: return 4;
        default: return 0;
    }
}

// The linear multipliers are the gamma ones raised to the power 2.2: 2 becomes about 4.5948 and 5
// becomes about 34.493. Modes not listed get a multiplier and exponent of 1.
Vector4f HDRDecodeValues(int usageMode, bool linear)
{
    switch (usageMode)
    {
        case 1:
        case 7: return linear ? Vector4f(4.5947938f, 1, 0, 0) : Vector4f(2, 1, 0, 0);
        case 2:
        case 5: return linear ? Vector4f(34.493244f, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1);
        case 4: return Vector4f(2, 1, -1, 0);
        default: return Vector4f(1, 1, 0, 0);
    }
}

// Uses the piecewise sRGB curve up to 1 and a plain 2.2 power above it. For example, 0.5 gives
// about 0.214 and 2 gives about 4.595. Negative input takes the straight segment and keeps its
// sign.
float GammaToLinearSpace(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return powf((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return powf(x, 2.2f);
}

// Inverse of GammaToLinearSpace for values from 0 up, within rounding: about 0.214 returns to 0.5.
// Negative input gives 0.
float LinearToGammaSpace(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return x * 12.92f;
    if (x < 1.0f)
        return 1.055f * powf(x, 0.41666667f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return powf(x, 0.45454547f);
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : ThreadSharedObjectBase(label), m_Ids(label), m_Descs(label), m_Values(label), m_Hash(0), m_LayoutHash(0)
{
    std::memset(m_Bounds, 0, sizeof(m_Bounds));
    NewLayoutStamp();
}

// m_Bounds needs no clearing here, because CopyFrom overwrites the whole table.
ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other)
    : ThreadSharedObjectBase(label), m_Ids(label), m_Descs(label), m_Values(label), m_Hash(0), m_LayoutHash(0)
{
    NewLayoutStamp();
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet() {}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    // The copy may move this sheet's buffer and replaces its layout, so the source's stamp is not
    // taken over.
    NewLayoutStamp();
    std::memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
    m_Ids.resize_uninitialized(other.m_Ids.size());
    m_Descs.resize_uninitialized(other.m_Descs.size());
    m_Values.resize_uninitialized(other.m_Values.size());
    if (!other.m_Ids.empty())
    {
        std::memcpy(m_Ids.data(), other.m_Ids.data(), other.m_Ids.size() * sizeof(int32_t));
        std::memcpy(m_Descs.data(), other.m_Descs.data(), other.m_Descs.size() * sizeof(uint32_t));
    }
    if (!other.m_Values.empty())
        std::memcpy(m_Values.data(), other.m_Values.data(), other.m_Values.size());
    // Copied as they stand, so they are only as current as the source's last ComputeHash.
    m_Hash = other.m_Hash;
    m_LayoutHash = other.m_LayoutHash;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    NewLayoutStamp();
    std::memset(m_Bounds, 0, sizeof(m_Bounds));
    m_Pending.clear();
    // Memory is kept only when the sheet owns it. After AttachFlattened the arrays refer to the
    // caller's block and must let go of it rather than shrink to size 0 and keep it for reuse.
    if (keepMemory && m_Ids.owns_data() && m_Values.owns_data())
    {
        m_Ids.resize_uninitialized(0);
        m_Descs.resize_uninitialized(0);
        m_Values.resize_uninitialized(0);
    }
    else
    {
        m_Ids.clear();
        m_Descs.clear();
        m_Values.clear();
    }
    m_Hash = 0;
    m_LayoutHash = 0;
}

void ShaderPropertySheet::ReserveProperties(size_t count)
{
    m_Ids.reserve(count);
    m_Descs.reserve(count);
}

// Growing the buffer leaves offsets unchanged but can move the bytes, so the stamp is renewed only
// when the address differs.
void ShaderPropertySheet::ReserveValueBytes(size_t count)
{
    const uint8_t* before = m_Values.data();
    m_Values.reserve(count);
    if (m_Values.data() != before)
        NewLayoutStamp();
}

// Returns an absolute index into m_Ids and m_Descs, which holds only until the next added
// property. When an id was appended twice under one type, the first entry wins.
int ShaderPropertySheet::FindProperty(int32_t id, int type) const
{
    if (type < 0 || type >= kShaderPropTypeCount)
        return -1;
    for (int i = m_Bounds[type]; i < m_Bounds[type + 1]; ++i)
        if (m_Ids[i] == id)
            return i;
    return -1;
}

// Returns a byte offset into the value buffer, or -1. Unlike an index, it survives later
// additions, because new values go to the end of the buffer.
int ShaderPropertySheet::FindFloatOffset(int32_t id) const
{
    int index = FindProperty(id, kShaderPropFloat);
    return index < 0 ? -1 : int(PropertyDescOffset(m_Descs[index]));
}

int ShaderPropertySheet::FindVectorOffset(int32_t id) const
{
    int index = FindProperty(id, kShaderPropVector);
    return index < 0 ? -1 : int(PropertyDescOffset(m_Descs[index]));
}

int ShaderPropertySheet::FindTextureOffset(int32_t id) const
{
    int index = FindProperty(id, kShaderPropTexture);
    return index < 0 ? -1 : int(PropertyDescOffset(m_Descs[index]));
}

// Searches across all types, since one id can be present under several of them.
bool ShaderPropertySheet::HasProperty(int32_t id) const
{
    for (int i = 0; i < GetPropertyCount(); ++i)
        if (m_Ids[i] == id)
            return true;
    return false;
}

// The index must be a valid float entry. Colour entries are held in linear form while the linear
// colour space is active, so they are converted back to the gamma value that was stored. For an
// array this reads the first element.
float ShaderPropertySheet::FetchFloat(int index) const
{
    float value;
    std::memcpy(&value, m_Values.data() + PropertyDescOffset(m_Descs[index]), sizeof(value));
    if ((m_Descs[index] & kPropertyDescColorBit) != 0 && IsLinear())
        value = LinearToGammaSpace(value);
    return value;
}

// Converts x, y and z as FetchFloat does; w is returned as stored.
Vector4f ShaderPropertySheet::FetchVector(int index) const
{
    Vector4f value;
    std::memcpy(&value, m_Values.data() + PropertyDescOffset(m_Descs[index]), sizeof(value));
    if ((m_Descs[index] & kPropertyDescColorBit) != 0 && IsLinear())
    {
        value.x = LinearToGammaSpace(value.x);
        value.y = LinearToGammaSpace(value.y);
        value.z = LinearToGammaSpace(value.z);
    }
    return value;
}

// Adds an entry at the end of its type's group and its value bytes at the end of the buffer.
// Entries of later types move up by one, so absolute indices to them go stale, while byte offsets
// and positions relative to a group's start stay good. The type must be valid, and the new bytes
// are left uninitialised for the caller to fill.
int ShaderPropertySheet::AddProperty(int32_t id, int type, int length)
{
    NewLayoutStamp();
    int index = m_Bounds[type + 1];
    // The low 20 bits hold the byte offset and the array length starts at bit 20, so the buffer
    // must be shorter than 1048576 bytes here. With 20 bytes in use, a single vector gets 20 |
    // 0x100000 = 0x100014.
    uint32_t desc = uint32_t(m_Values.size()) | (uint32_t(length) << 20);
    m_Ids.insert(m_Ids.begin() + index, id);
    m_Descs.insert(m_Descs.begin() + index, desc);
    // Every group after this type now starts one entry later; the last bound is the total count.
    for (int t = type + 1; t <= kShaderPropTypeCount; ++t)
        ++m_Bounds[t];
    m_Values.resize_uninitialized(m_Values.size() + size_t(length) * ShaderPropertyElementSize(type));
    return index;
}

// The append flag skips the search, so the caller must know that the id is absent or accept a
// second entry.
int ShaderPropertySheet::FindOrAddProperty(int32_t id, int type, int length, int flags)
{
    if ((flags & kShaderPropStoreAppend) == 0)
    {
        int index = FindProperty(id, type);
        if (index >= 0)
            return index;
    }
    return AddProperty(id, type, length);
}

void ShaderPropertySheet::StoreFloat(int32_t id, int flags, float value)
{
    int index = FindOrAddProperty(id, kShaderPropFloat, 1, flags);
    // The colour bit stays on the descriptor, so later stores without the flag are converted as
    // well. It must be set before the test below for the first store to be converted.
    if ((flags & kShaderPropStoreColor) != 0)
        m_Descs[index] |= kPropertyDescColorBit;
    if ((m_Descs[index] & kPropertyDescColorBit) != 0 && IsLinear())
        value = GammaToLinearSpace(value);
    // The address is taken only now, because adding the entry may have moved the buffer.
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), &value, sizeof(value));
}

void ShaderPropertySheet::StoreVector(int32_t id, const Vector4f& input, int flags)
{
    int index = FindOrAddProperty(id, kShaderPropVector, 1, flags);
    if ((flags & kShaderPropStoreColor) != 0)
        m_Descs[index] |= kPropertyDescColorBit;
    Vector4f value = input;
    if ((m_Descs[index] & kPropertyDescColorBit) != 0 && IsLinear())
    {
        value.x = GammaToLinearSpace(value.x);
        value.y = GammaToLinearSpace(value.y);
        value.z = GammaToLinearSpace(value.z);
    }
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), &value, sizeof(value));
}

void ShaderPropertySheet::StoreMatrix(int32_t id, const Matrix4x4f& value, int flags)
{
    // Only the append flag passes through; matrices are never treated as colours.
    int index = FindOrAddProperty(id, kShaderPropMatrix, 1, flags & kShaderPropStoreAppend);
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), value.m_Data, 64);
}

void ShaderPropertySheet::StoreBuffer(int32_t id, int32_t handle, int flags)
{
    int index = FindOrAddProperty(id, kShaderPropBuffer, 1, flags & kShaderPropStoreAppend);
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), &handle, sizeof(handle));
}

// Changes one component and keeps the other three. Components outside 0..3 are ignored, and
// defaultVector supplies the rest when the vector does not exist yet.
void ShaderPropertySheet::StoreVectorComponent(int32_t id, int component, float value, const Vector4f& defaultVector, int flags)
{
    if (component < 0 || component > 3)
        return;
    Vector4f vector;
    int existing = FindProperty(id, kShaderPropVector);
    if (existing >= 0)
        std::memcpy(&vector, m_Values.data() + PropertyDescOffset(m_Descs[existing]), sizeof(vector));
    else
    {
        // The default arrives in gamma form, whereas an existing vector is read in its stored form
        // and needs no conversion of its other components.
        vector = defaultVector;
        if ((flags & kShaderPropStoreColor) != 0 && IsLinear())
        {
            vector.x = GammaToLinearSpace(vector.x);
            vector.y = GammaToLinearSpace(vector.y);
            vector.z = GammaToLinearSpace(vector.z);
        }
    }
    // The search above has already shown that the id is absent, so appending avoids a second scan
    // without creating a duplicate.
    int index = existing >= 0 ? existing : FindOrAddProperty(id, kShaderPropVector, 1, flags | kShaderPropStoreAppend);
    if ((flags & kShaderPropStoreColor) != 0)
        m_Descs[index] |= kPropertyDescColorBit;
    if ((m_Descs[index] & kPropertyDescColorBit) != 0 && IsLinear())
        value = GammaToLinearSpace(value);
    vector[component] = value;
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), &vector, sizeof(vector));
}

// Returns the entry's absolute index, or -1 for an empty count or a type other than float, vector
// or matrix. A null source writes zeros. Elements beyond a shorter count keep their earlier
// values.
int ShaderPropertySheet::StoreArray(int32_t id, int type, const void* elements, int count)
{
    if (count <= 0 || type < kShaderPropFloat || type > kShaderPropMatrix)
        return -1;
    if (count > kShaderPropertyMaxArraySize)
    {
        VELMO_LOG_WARNING_FORMAT("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", ShaderPropertyNames::NameForId(id), count,
                                 int(kShaderPropertyMaxArraySize));
        count = kShaderPropertyMaxArraySize;
    }
    int index = FindOrAddProperty(id, type, count, 0);
    int length = int(PropertyDescArraySize(m_Descs[index]));
    // An array cannot grow in place, because other values may follow it in the buffer. If 8
    // vectors exist and 10 arrive, 8 * 16 = 128 bytes are written; a property first stored as a
    // single value accepts only one element.
    if (length < count)
    {
        VELMO_LOG_WARNING_FORMAT("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.", ShaderPropertyNames::NameForId(id), count,
                                 length);
        count = length;
    }
    size_t bytes = size_t(count) * ShaderPropertyElementSize(type);
    uint8_t* destination = m_Values.data() + PropertyDescOffset(m_Descs[index]);
    if (elements != nullptr)
        std::memcpy(destination, elements, bytes);
    else
        std::memset(destination, 0, bytes);
    return index;
}

// Fixes an array's capacity ahead of the first store. After reserving 16 elements, a store of 4
// still leaves room for 16 later. An existing entry is left untouched, whatever its length.
void ShaderPropertySheet::ReserveArray(int32_t id, int type, int count)
{
    if (count <= 0 || FindProperty(id, type) >= 0)
        return;
    if (count > kShaderPropertyMaxArraySize)
    {
        VELMO_LOG_WARNING_FORMAT("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", ShaderPropertyNames::NameForId(id), count,
                                 int(kShaderPropertyMaxArraySize));
        count = kShaderPropertyMaxArraySize;
    }
    int index = AddProperty(id, type, count);
    // AddProperty leaves the bytes uninitialised, so they are zeroed for readers that come before
    // the first store.
    std::memset(m_Values.data() + PropertyDescOffset(m_Descs[index]), 0, size_t(count) * ShaderPropertyElementSize(type));
}

// Finds or adds a texture's companion vector and returns its position within the vector group, not
// its absolute index. That position stays valid because new vectors join the end of the group,
// even when floats are added in front of it.
int ShaderPropertySheet::AddAuxiliaryVector(int32_t textureId, int32_t derivedId, int which)
{
    // Without a ready id, the name is built from the texture's: "_MainTex" with the first suffix
    // becomes "_MainTex_ST".
    if (derivedId == -1)
    {
        core::string name = FormatString("%s%s", ShaderPropertyNames::NameForId(textureId), kDerivedSuffixes[which]);
        ShaderPropertyNames::IdForName(derivedId, name.c_str());
    }
    int existing = FindProperty(derivedId, kShaderPropVector);
    int index = existing;
    if (index < 0)
    {
        index = AddProperty(derivedId, kShaderPropVector, 1);
        std::memset(m_Values.data() + PropertyDescOffset(m_Descs[index]), 0, 16);
    }
    m_Descs[index] |= kPropertyDescAuxiliaryBit;
    return index - m_Bounds[kShaderPropVector];
}

// Writes a companion vector, creating and linking it on first use; later writes go straight
// through the index in the record. The value is stored raw, with no colour conversion.
void ShaderPropertySheet::WriteDerivedVector(int textureOffset, int which, int32_t namesId, int32_t textureId, const Vector4f& value)
{
    int32_t vectorIndex = DerivedIndexField(TextureRecordAt(textureOffset), which);
    if (vectorIndex == -1)
    {
        vectorIndex = AddAuxiliaryVector(textureId, namesId, which);
        // Adding a vector may have moved the value buffer: look the record up again.
        DerivedIndexField(TextureRecordAt(textureOffset), which) = vectorIndex;
    }
    // Turns the group position into an absolute index: with 3 entries before the vectors, position
    // 2 is entry 5.
    int index = m_Bounds[kShaderPropVector] + vectorIndex;
    std::memcpy(m_Values.data() + PropertyDescOffset(m_Descs[index]), &value, sizeof(value));
}

// Does not look for an existing entry, so callers that may meet a known id go through
// FindOrAddTexture.
int ShaderPropertySheet::AddTexture(const TexturePropertyNames& names, int32_t declaredDimension, int32_t defaultNameID)
{
    int index = AddProperty(names.textureID, kShaderPropTexture, 1);
    int offset = int(PropertyDescOffset(m_Descs[index]));
    TexturePropertyRecord record = kNewTextureRecord;
    record.declaredDimension = declaredDimension;
    record.defaultNameID = defaultNameID;
    // The record must be in place before the derived vectors are written, since WriteDerivedVector
    // reads and updates its index fields. The byte offset is used from here on because each added
    // vector may move the buffer.
    TextureRecordAt(offset) = record;
    WriteDerivedVector(offset, kDerivedScaleOffset, names.scaleOffsetID, names.textureID, Vector4f(1, 1, 0, 0));
    WriteDerivedVector(offset, kDerivedTexelSize, names.texelSizeID, names.textureID, Vector4f(1, 1, 1, 1));
    WriteDerivedVector(offset, kDerivedHDR, names.hdrID, names.textureID, HDRDecodeValues(0, false));
    return offset;
}

int ShaderPropertySheet::FindOrAddTexture(const TexturePropertyNames& names)
{
    int offset = FindTextureOffset(names.textureID);
    return offset >= 0 ? offset : AddTexture(names);
}

void ShaderPropertySheet::SetTextureBinding(int textureOffset, int32_t textureID, int32_t dimension, int32_t vrUsage, int32_t nameID)
{
    TexturePropertyRecord& record = TextureRecordAt(textureOffset);
    record.textureID = textureID;
    record.dimension = dimension;
    // A mismatch is only reported; the binding is kept. Putting dimension 4 on a property declared
    // as 2 logs a cubemap assigned to a 2D property. Declared dimension 1 accepts any texture, and
    // clearing with zeros is never reported.
    if ((textureID != 0 || dimension != 0) && record.declaredDimension != 1 && record.declaredDimension != dimension)
        VELMO_LOG_ERROR_FORMAT("Error assigning %s texture to %s texture property '%s': Dimensions must match", DimensionName(dimension),
                               DimensionName(record.declaredDimension), ShaderPropertyNames::NameForId(nameID));
    TextureRecordAt(textureOffset).vrUsage = vrUsage;
}

// Resets texel size and HDR decoding to neutral values but leaves scale and offset, so tiling
// outlasts an unbound texture.
void ShaderPropertySheet::BindNoTexture(int textureOffset, const TexturePropertyNames& names)
{
    SetTextureBinding(textureOffset, 0, 0, 0, names.textureID);
    WriteDerivedVector(textureOffset, kDerivedTexelSize, names.texelSizeID, names.textureID, Vector4f(1, 1, 1, 1));
    WriteDerivedVector(textureOffset, kDerivedHDR, names.hdrID, names.textureID, HDRDecodeValues(0, false));
}

void ShaderPropertySheet::StoreTextureBinding(const TexturePropertyNames& names, const TextureBindingValues* values)
{
    // A zero texture id counts as no texture here, so its other values are dropped.
    // StoreTextureValues itself treats only a null pointer that way.
    StoreTextureValues(names, values != nullptr && values->textureID != 0 ? values : nullptr);
}

void ShaderPropertySheet::StoreTextureValues(const TexturePropertyNames& names, const TextureBindingValues* values)
{
    int offset = FindOrAddTexture(names);
    if (values == nullptr)
    {
        BindNoTexture(offset, names);
        return;
    }
    SetTextureBinding(offset, values->textureID, values->dimension, values->vrUsage, names.textureID);
    WriteDerivedVector(offset, kDerivedTexelSize, names.texelSizeID, names.textureID, values->texelSize);
    WriteDerivedVector(offset, kDerivedHDR, names.hdrID, names.textureID, values->hdrDecode);
}

void ShaderPropertySheet::StoreTextureId(const TexturePropertyNames& names, int32_t textureID, int width, int height, float texelWidth, float texelHeight)
{
    int offset = FindOrAddTexture(names);
    if (textureID != 0)
    {
        // This path binds every nonzero id as dimension 2, a 2D texture. The texel size comes from
        // the caller and is not computed from width and height.
        SetTextureBinding(offset, textureID, 2, 0, names.textureID);
        WriteDerivedVector(offset, kDerivedTexelSize, names.texelSizeID, names.textureID, Vector4f(texelWidth, texelHeight, float(width), float(height)));
    }
    else
    {
        SetTextureBinding(offset, 0, 0, 0, names.textureID);
        WriteDerivedVector(offset, kDerivedTexelSize, names.texelSizeID, names.textureID, Vector4f(1, 1, 1, 1));
    }
    WriteDerivedVector(offset, kDerivedHDR, names.hdrID, names.textureID, HDRDecodeValues(0, false));
}

void ShaderPropertySheet::StoreTextureScaleOffset(const TexturePropertyNames& names, float scaleX, float scaleY, float offsetX, float offsetY)
{
    int offset = FindOrAddTexture(names);
    // Snaps only when both components are within the tolerance: (1.0000005, 1) becomes (1, 1),
    // while (1.0000005, 2) stays as given. Rounding noise then does not change the stored bytes or
    // their hash.
    if (std::fabs(scaleX - 1.0f) <= 1e-6f && std::fabs(scaleY - 1.0f) <= 1e-6f)
        scaleX = scaleY = 1.0f;
    if (std::fabs(offsetX) <= 1e-6f && std::fabs(offsetY) <= 1e-6f)
        offsetX = offsetY = 0.0f;
    WriteDerivedVector(offset, kDerivedScaleOffset, names.scaleOffsetID, names.textureID, Vector4f(scaleX, scaleY, offsetX, offsetY));
}

// Adds a texture without its companion vectors. Their indices stay -1, and a later store through
// the other texture methods links them when it writes them.
void ShaderPropertySheet::StoreTextureSlot(int32_t id, int32_t textureID, int32_t dimension, int32_t vrUsage)
{
    int offset = FindTextureOffset(id);
    if (offset < 0)
    {
        int index = AddProperty(id, kShaderPropTexture, 1);
        offset = int(PropertyDescOffset(m_Descs[index]));
        TextureRecordAt(offset) = kNewTextureRecord;
    }
    SetTextureBinding(offset, textureID, dimension, vrUsage, id);
}

void ShaderPropertySheet::StoreTextureRecord(const TexturePropertyNames& names, const TexturePropertyRecord& record)
{
    int offset = FindOrAddTexture(names);
    // Replaces the whole record, derived indices included, so those must be -1 or positions in
    // this sheet's own vector group.
    TextureRecordAt(offset) = record;
}

void ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& other, int otherIndex)
{
    Vector4f value;
    std::memcpy(&value, other.m_Values.data() + PropertyDescOffset(other.m_Descs[otherIndex]), sizeof(value));
    int32_t id = other.m_Ids[otherIndex];
    // Stored without the colour flag because the bytes are already in stored form. The bits are
    // added afterwards, so a newly added colour vector is not converted twice.
    StoreVector(id, value, 0);
    int index = FindProperty(id, kShaderPropVector);
    m_Descs[index] |= other.m_Descs[otherIndex] & (kPropertyDescColorBit | kPropertyDescAuxiliaryBit);
}

// Copies the binding and the linked companion vectors; when the other sheet lacks the texture,
// this one stays unchanged.
void ShaderPropertySheet::CopyTextureFrom(const TexturePropertyNames& names, const ShaderPropertySheet& other)
{
    int otherOffset = other.FindTextureOffset(names.textureID);
    if (otherOffset < 0)
        return;
    TexturePropertyRecord source = other.GetTextureRecordAt(otherOffset);
    int offset = FindOrAddTexture(names);
    TexturePropertyRecord& record = TextureRecordAt(offset);
    record.textureID = source.textureID;
    record.dimension = source.dimension;
    record.declaredDimension = source.declaredDimension;
    record.vrUsage = source.vrUsage;
    record.defaultNameID = source.defaultNameID;
    // The source's positions mean nothing in this sheet. With -1, the next WriteDerivedVector
    // finds the copied vector by its id and links it again.
    record.scaleOffsetIndex = record.texelSizeIndex = record.hdrIndex = -1;
    const int32_t derived[3] = {source.scaleOffsetIndex, source.texelSizeIndex, source.hdrIndex};
    // Runs after the last use of the record reference, because copying a vector can add a property
    // and move the buffer.
    for (int32_t index : derived)
        if (index != -1)
            CopyVectorFrom(other, other.m_Bounds[kShaderPropVector] + index);
}

uint32_t ShaderPropertySheet::ComputeHash()
{
    size_t count = size_t(GetPropertyCount());
    if (count == 0)
    {
        m_Hash = m_LayoutHash = 0;
        return 0;
    }
    // Each hash seeds the next: ids, then descriptors, then value bytes. The layout hash stops
    // before the values, so changing a value in place affects only m_Hash. Descriptors contain
    // offsets, so the order in which properties were added also counts.
    uint32_t h1 = ComputeXxHash32(m_Ids.data(), 4 * count, 0x8f37154bu);
    uint32_t h2 = ComputeXxHash32(m_Descs.data(), 4 * count, h1);
    m_LayoutHash = h2;
    m_Hash = ComputeXxHash32(m_Values.data(), m_Values.size(), h2);
    return m_Hash;
}

// Writes bounds, ids, descriptors, values and the two hashes back to back. The destination needs
// 32 + 8 * count bytes plus the value bytes: one float and one vector take 32 + 16 + 20 = 68. The
// hashes are written as last computed.
void ShaderPropertySheet::Flatten(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t count = size_t(GetPropertyCount());
    std::memcpy(out, m_Bounds, sizeof(m_Bounds));
    out += sizeof(m_Bounds);
    if (count != 0)
    {
        std::memcpy(out, m_Ids.data(), 4 * count);
        out += 4 * count;
        std::memcpy(out, m_Descs.data(), 4 * count);
        out += 4 * count;
    }
    if (!m_Values.empty())
        std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_Hash, 4);
    std::memcpy(out + 4, &m_LayoutHash, 4);
}

// Points the arrays into the source block instead of copying it, so the block must be suitably
// aligned and outlive its use by this sheet. A block too short for its header or its count gives
// false and leaves the sheet empty.
bool ShaderPropertySheet::AttachFlattened(const void* source, size_t totalSize)
{
    Clear(false);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    if (totalSize < 32)
        return false;
    int32_t bounds[kShaderPropTypeCount + 1];
    std::memcpy(bounds, in, sizeof(bounds));
    size_t count = bounds[kShaderPropTypeCount] < 0 ? 0 : size_t(bounds[kShaderPropTypeCount]);
    if (8 * count + 32 > totalSize)
        return false;
    std::memcpy(m_Bounds, bounds, sizeof(bounds));
    uint8_t* block = const_cast<uint8_t*>(in);
    m_Ids.assign_external(reinterpret_cast<int32_t*>(block + sizeof(bounds)), count);
    m_Descs.assign_external(reinterpret_cast<uint32_t*>(block + sizeof(bounds) + 4 * count), count);
    // The value size is not stored but is whatever remains: 68 - 32 - 16 = 20 in the example at
    // Flatten. totalSize must therefore be the exact flattened size, since the hashes are also
    // read from the end.
    m_Values.assign_external(block + sizeof(bounds) + 8 * count, totalSize - 32 - 8 * count);
    std::memcpy(&m_Hash, in + totalSize - 8, 4);
    std::memcpy(&m_LayoutHash, in + totalSize - 4, 4);
    return true;
}
