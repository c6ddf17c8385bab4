// The COM interfaces the runtime's wrappers speak: identifiers, result codes and the abstract interfaces, declared in
// the slot order native callers see them.
#pragma once

#include <cstdint>
#include <cstring>

struct CorvanObject;

namespace corvan::vm
{
struct ComGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

static_assert(sizeof(ComGuid) == 16);

inline bool operator==(const ComGuid& a, const ComGuid& b)
{
    return memcmp(&a, &b, sizeof(ComGuid)) == 0;
}

using HResult = int32_t;

inline constexpr HResult kComOk = 0;
inline constexpr HResult kComNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kComNullPointer = static_cast<HResult>(0x80004003u);
// What every COM and Windows-runtime service of the OS layer answers on this platform.
inline constexpr HResult kComPlatformNotSupported = static_cast<HResult>(0x80131539u);

inline bool ComSucceeded(HResult result)
{
    return result >= 0;
}

inline constexpr ComGuid kIidIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr ComGuid kIidIMarshal = {0x00000003, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr ComGuid kIidIInspectable = {0xAF86E2E0, 0xB12D, 0x4C6A, {0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90}};
inline constexpr ComGuid kIidIAgileObject = {0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};
// The runtime's own interface: a pointer that answers it is one of the runtime's wrappers of a managed object.
inline constexpr ComGuid kIidManagedObjectHolder = {0xD4BBC1C8, 0xF5BF, 0x4647, {0x94, 0x95, 0x2E, 0x5C, 0x0F, 0x20, 0xF7, 0x5D}};

// COM interfaces have no virtual destructor: their objects are released, never deleted by their users.
class CorvanIUnknown
{
public:
    // Stores the answer as the CorvanIUnknown* of the asked interface (static_cast it back to that interface), or
    // null with a failure.
    virtual HResult QueryInterface(const ComGuid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~CorvanIUnknown() = default;
};

class CorvanIInspectable : public CorvanIUnknown
{
public:
    virtual HResult GetIids(uint32_t* count, ComGuid** iids) = 0;
    // The platform string of the object's Windows-runtime class name (null without one).
    virtual HResult GetRuntimeClassName(void** className) = 0;
    virtual HResult GetTrustLevel(int32_t* trustLevel) = 0;

protected:
    ~CorvanIInspectable() = default;
};

class CorvanIMarshal : public CorvanIUnknown
{
public:
    virtual HResult GetUnmarshalClass(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                                      uint32_t flags, ComGuid* classId) = 0;
    virtual HResult GetMarshalSizeMax(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                                      uint32_t flags, uint32_t* size) = 0;
    virtual HResult MarshalInterface(void* stream, const ComGuid& iid, void* object, uint32_t destinationContext,
                                     void* reserved, uint32_t flags) = 0;
    virtual HResult UnmarshalInterface(void* stream, const ComGuid& iid, void** object) = 0;
    virtual HResult ReleaseMarshalData(void* stream) = 0;
    virtual HResult DisconnectObject(uint32_t reserved) = 0;

protected:
    ~CorvanIMarshal() = default;
};

class CorvanIManagedObjectHolder : public CorvanIUnknown
{
public:
    virtual CorvanObject* GetManagedObject() = 0;
    // Frees the wrapper; only the wrapper clean-up calls it, once its managed object is gone.
    virtual void Destroy() = 0;

protected:
    ~CorvanIManagedObjectHolder() = default;
};
} // namespace corvan::vm
