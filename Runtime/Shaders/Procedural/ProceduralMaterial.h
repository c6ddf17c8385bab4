// ProceduralMaterial: a material whose textures are the outputs of a procedural graph, computed by the processing
// system from the material's inputs. The material side: setting inputs, queueing rebuilds, following the game clock
// and taking back the worker's copies. Not in the class list: the record keeps the unregistered name, so no stored
// file makes one; its package is handed over as package data (the package class is not part of this product).
#pragma once
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"

class ProceduralTexture;

// The stored type name of references to procedural materials ("PPtr<ProceduralMaterial>").
struct ProceduralMaterialName
{
    static const TypeRecord* GetTypeRecordStatic();
};

class ProceduralMaterial : public Material
{
public:
    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;
    static ProceduralMaterial* Create();

    static const TypeRecord* GetTypeRecordStatic();
    const TypeRecord* GetTypeRecord() const override { return GetTypeRecordStatic(); }

    void SetInputByName(const char* name, const float value[4]);
    void SetInputValue(SubstanceInput& input, const float value[4], int32_t textureRef);
    void UpdateAnimation(float time);
    void RebuildTextures();
    // False (logged) when the material was frozen; the managed caller raises its exception from that.
    bool CheckNotFrozen(const char* methodName);
    // False (warned) while the player runs a material in mode 3.
    bool CheckNotBakeAndDiscard();
    void ReleaseLinkedData();
    // Takes the worker's copy, keeping the input values set on the main thread meanwhile.
    void ApplyWorkerCopy(const ProceduralMaterialData& copy);
    // The content flag of each output record of a copy: whether its texture object exists.
    void RefreshContentFlags(ProceduralMaterialData& copy) const;
    // Replaces every output texture by a new copy owned by this material and queues the material for linking.
    void CreateOutputTextures();
    // A new texture like the source (its output, lightmap format and colour space) that, at its first generated
    // upload, takes the source's place in this material's texture properties.
    ProceduralTexture* CloneOutputTexture(ProceduralTexture& source);
    // Binds the output textures and the package: outputs resized and copied from their textures.
    void BindOutputsAndPackage();
    void SetPackage(SubstancePackageData* package);
    // Points every texture property showing the texture id at the texture itself.
    void RepointTextureProperties(int32_t sourceTextureID, ProceduralTexture* texture);
    // Reloads or regenerates every procedural material (after textures were reloaded).
    static void ReloadAll(bool unload, bool load);

    int32_t pendingGenerations = 0;
    SubstancePackageData* package = nullptr;
    dynamic_array<int32_t> outputTextures;
    ProceduralMaterialData data;
    int32_t animationPeriodMs = 0;
    float lastAnimationTime = 0;
};
