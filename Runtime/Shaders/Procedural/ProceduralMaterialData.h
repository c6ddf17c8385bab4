// ProceduralMaterialData: what a procedural material hands its worker: its inputs, image inputs and output records,
// its flags and loading mode, and counted references to its package's data and its linked data. The material
// embeds one; the system works on heap copies and gives them back to the main thread.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Shaders/Procedural/ProceduralTypes.h"
#include "Runtime/Shaders/Procedural/SubstanceSharedData.h"

enum ProceduralLoadMode : int32_t
{
    kLoadNoRenderAfterLink = 0,
    kLoadRender = 1,
    kLoadRenderToo = 2,
    kLoadBakeAndDiscard = 3,
    kLoadRenderCached = 4,
    kLoadNoRenderCached = 5,
};

class ProceduralMaterialData
{
public:
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other) { Assign(other); }
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other)
    {
        Assign(other);
        return *this;
    }
    ~ProceduralMaterialData();

    // Copy-assignment: references on the other's linked and package data are taken before ours are dropped.
    void Assign(const ProceduralMaterialData& other);
    void SetLinkedData(SubstanceLinkedData* linked) { AssignCounted(linkedData, linked); }
    void SetPackageData(SubstancePackageData* package) { AssignCounted(packageData, package); }
    // Drops the linked and the package data, so the next queue request links again with every input pushed and
    // every output requested.
    void ReleaseLinkedData();

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    bool IsLinked() const { return linkedData != nullptr && linkedData->kitHandle != nullptr; }
    bool UsesCache() const { return loadMode == kLoadRenderCached || loadMode == kLoadNoRenderCached; }
    void SetInputFlagOnAll(uint32_t flag);
    // The first input of that name, else the first of that label; null when none.
    SubstanceInput* FindInput(const char* name);

    int32_t materialId = 0;
    SubstanceLinkedData* linkedData = nullptr;
    SubstancePackageData* packageData = nullptr;
    core::string linkKey;
    uint32_t flags = 0;
    dynamic_array<SubstanceInput> inputs;
    dynamic_array<SubstanceImageInput> imageInputs;
    dynamic_array<ProceduralOutputInfo> outputs;
    // Buffers by key, shared (and counted) by every copy of the record; a copy counts the other's up before it
    // counts its own down.
    std::map<int32_t, SubstanceSharedBuffer*> sharedBuffers;
    // Puts the buffer (adopted, with its label) under the key, letting go of any there; false when the record for it
    // cannot be made (the buffer is freed then).
    bool SetSharedBuffer(int32_t key, int32_t label, void* buffer);
    void* GetSharedBuffer(int32_t key) const;
    uint8_t hash[16] = {};
    int32_t loadMode = kLoadRender;
};

// Sanitises and stores a value of the input (enumerations keep a listed option, clamped and integer inputs are
// rounded and bounded), marks it changed when it is (a texture reference every time) and, in the cache modes,
// gives up the cache for good and asks for a full regeneration. Changing "$outputsize" or "$randomseed" of data
// linked with them as constants drops the linked data; answers true then, so the caller takes its package again.
bool SetProceduralInputValue(ProceduralMaterialData& data, SubstanceInput& input, const float value[4], int32_t textureRef);
