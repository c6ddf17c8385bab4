// A stored reference to a class this engine keeps by identifier only ("PPtr<Cubemap>", "PPtr<LightProbes>"): the
// instance identifier under the type name the tag gives.
#pragma once
#include <cstdint>

template<class Tag>
struct StoredReferenceByID
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return Tag::kTypeString; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

struct CubemapReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Cubemap>";
};
struct LightProbesReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<LightProbes>";
};
typedef StoredReferenceByID<CubemapReferenceTag> StoredCubemapReference;
typedef StoredReferenceByID<LightProbesReferenceTag> StoredLightProbesReference;
