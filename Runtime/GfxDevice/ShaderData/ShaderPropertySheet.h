// ShaderPropertySheet: a compact container of shader property values. For each property it stores a
// 32-bit property id and a 32-bit descriptor, grouped by type (float, vector, matrix, texture, buffer);
// all values live in one byte buffer in insertion order. Colour-flagged values are converted to linear
// space on store (and back on fetch) when the project renders in linear colour space; every texture
// property carries three derived vectors ("_ST", "_TexelSize", "_HDR"); arrays are capped at 1023
// elements; the sheet hashes itself and flattens into one block that a second sheet can view.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/ThreadSharedObject.h"

enum ShaderPropertyType
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5,
};

constexpr int kShaderPropertyMaxArraySize = 1023;
enum
{
    kShaderPropStoreColor = 1,     // store flag: the value is a colour authored in gamma space
    kShaderPropStoreAppend = 2,    // store flag: the caller knows the property is absent
    kPropertyDescOffsetMask = 0xFFFFF,
    kPropertyDescColorBit = 1u << 30,
    kPropertyDescAuxiliaryBit = 1u << 31,
};

inline uint32_t PropertyDescOffset(uint32_t desc) { return desc & kPropertyDescOffsetMask; }
inline uint32_t PropertyDescArraySize(uint32_t desc) { return (desc >> 20) & 0x3FF; }
int ShaderPropertyElementSize(int type);

// The 32-byte value of a texture property.
struct TexturePropertyRecord
{
    int32_t textureID;
    int32_t dimension;
    int32_t declaredDimension;
    int32_t vrUsage;
    int32_t defaultNameID;
    int32_t scaleOffsetIndex;   // "_ST" among the sheet's vectors, counted from B1; -1 until it exists
    int32_t texelSizeIndex;     // "_TexelSize"
    int32_t hdrIndex;           // "_HDR"
};

// How texture operations name a texture property: its id and the ids of its derived vectors (-1: built when needed).
struct TexturePropertyNames
{
    int32_t textureID = -1;
    int32_t scaleOffsetID = -1;
    int32_t texelSizeID = -1;
    int32_t hdrID = -1;

    TexturePropertyNames() {}
    explicit TexturePropertyNames(int32_t id) : textureID(id) {}
};

struct TextureBindingValues
{
    int32_t textureID;
    int32_t dimension;
    int32_t vrUsage;
    Vector4f texelSize;
    Vector4f hdrDecode;
};

// HDR decode values for a texture usage mode.
Vector4f HDRDecodeValues(int usageMode, bool linear);
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

class ShaderPropertySheet : public ThreadSharedObjectBase
{
public:
    explicit ShaderPropertySheet(MemoryLabel label);
    ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other);
    virtual ~ShaderPropertySheet();
    virtual bool HasExtraData() const { return false; }

    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    void ReserveProperties(size_t count);
    void ReserveValueBytes(size_t count);

    // Structure.
    int GetPropertyCount() const { return m_Bounds[kShaderPropTypeCount]; }
    int GetTypeBegin(int type) const { return m_Bounds[type]; }
    int GetTypeEnd(int type) const { return m_Bounds[type + 1]; }
    int32_t GetPropertyId(int index) const { return m_Ids[index]; }
    uint32_t GetDescriptor(int index) const { return m_Descs[index]; }
    const uint8_t* GetValueData() const { return m_Values.data(); }
    uint8_t* GetValueData() { return m_Values.data(); }
    size_t GetValueSize() const { return m_Values.size(); }
    const int32_t* GetBounds() const { return m_Bounds; }
    // A process-unique number that changes whenever the sheet's ids, descriptors or value offsets may
    // have changed or its value buffer moved (values written in place keep it), so readers can cache
    // where properties lie.
    uint64_t GetLayoutStamp() const { return m_LayoutStamp; }

    // Lookups: the index of the first property of that type with the id, or -1.
    int FindProperty(int32_t id, int type) const;
    int FindFloatOffset(int32_t id) const;
    int FindVectorOffset(int32_t id) const;
    int FindTextureOffset(int32_t id) const;
    bool HasProperty(int32_t id) const;
    // Typed value pointer of a property by index.
    const float* GetValuePtr(int index) const { return reinterpret_cast<const float*>(m_Values.data() + PropertyDescOffset(m_Descs[index])); }
    int GetArraySize(int index) const { return int(PropertyDescArraySize(m_Descs[index])); }
    float FetchFloat(int index) const;
    Vector4f FetchVector(int index) const;
    const TexturePropertyRecord& GetTextureRecordAt(int valueOffset) const
    {
        return *reinterpret_cast<const TexturePropertyRecord*>(m_Values.data() + valueOffset);
    }

    // Adding.
    int AddProperty(int32_t id, int type, int length);
    int FindOrAddProperty(int32_t id, int type, int length, int flags);

    // Stores (a missing property is added with length 1).
    void StoreFloat(int32_t id, int flags, float value);
    void StoreVector(int32_t id, const Vector4f& value, int flags);
    void StoreMatrix(int32_t id, const Matrix4x4f& value, int flags);
    void StoreBuffer(int32_t id, int32_t handle, int flags);
    void StoreVectorComponent(int32_t id, int component, float value, const Vector4f& defaultVector, int flags);
    int StoreArray(int32_t id, int type, const void* elements, int count);
    void ReserveArray(int32_t id, int type, int count);

    // Textures.
    int FindOrAddTexture(const TexturePropertyNames& names);
    // Appends a texture property without a search; declaredDimension 1 accepts every texture.
    int AddTexture(const TexturePropertyNames& names, int32_t declaredDimension = 1, int32_t defaultNameID = -1);
    // Binds values as given (null: no texture); the texture-object stores bind through it.
    void StoreTextureValues(const TexturePropertyNames& names, const TextureBindingValues* values);
    // As StoreTextureValues, except that a texture ID of 0 also binds no texture.
    void StoreTextureBinding(const TexturePropertyNames& names, const TextureBindingValues* values);
    void StoreTextureId(const TexturePropertyNames& names, int32_t textureID, int width, int height, float texelWidth, float texelHeight);
    void StoreTextureScaleOffset(const TexturePropertyNames& names, float scaleX, float scaleY, float offsetX, float offsetY);
    void StoreTextureSlot(int32_t id, int32_t textureID, int32_t dimension, int32_t vrUsage);
    void StoreTextureRecord(const TexturePropertyNames& names, const TexturePropertyRecord& record);
    void CopyVectorFrom(const ShaderPropertySheet& other, int otherIndex);
    void CopyTextureFrom(const TexturePropertyNames& names, const ShaderPropertySheet& other);

    // Queued additions (floats, vectors and matrices only): held aside until CommitPendingProperties
    // merges them into the grouped arrays, after the existing entries of their kind, in queue order.
    bool QueueProperty(int type, int32_t id, uint32_t descriptor);
    int GetPendingCount() const { return int(m_Pending.size()); }
    static void CommitPendingProperties(ShaderPropertySheet& sheet);
    // Hashing and flattening.
    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }
    size_t FlattenedSize() const { return m_Values.size() + 8 * size_t(GetPropertyCount()) + 32; }
    void Flatten(void* destination) const;
    // Makes the sheet a view of a flattened block, which must outlive the view. A block too small for its
    // own header is refused (false) and the sheet left empty.
    bool AttachFlattened(const void* source, size_t totalSize);

private:
    TexturePropertyRecord& TextureRecordAt(int valueOffset) { return *reinterpret_cast<TexturePropertyRecord*>(m_Values.data() + valueOffset); }
    void WriteDerivedVector(int textureOffset, int which, int32_t namesId, int32_t textureId, const Vector4f& value);
    int AddAuxiliaryVector(int32_t textureId, int32_t derivedId, int which);
    void BindNoTexture(int textureOffset, const TexturePropertyNames& names);
    void SetTextureBinding(int textureOffset, int32_t textureID, int32_t dimension, int32_t vrUsage, int32_t nameID);
    void NewLayoutStamp();

    int32_t m_Bounds[kShaderPropTypeCount + 1];
    dynamic_array<int32_t> m_Ids;
    dynamic_array<uint32_t> m_Descs;
    dynamic_array<uint8_t> m_Values;
    struct PendingProperty
    {
        int32_t type;
        int32_t id;
        uint32_t descriptor;
    };
    dynamic_array<PendingProperty> m_Pending;
    uint32_t m_Hash;
    uint32_t m_LayoutHash;
    uint64_t m_LayoutStamp;
};
