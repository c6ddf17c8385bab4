// ProceduralTexture: one output of a procedural material, a 2D texture whose device texture holds the pixels the
// kit computed, the baked pixels stored with it, or a one-texel placeholder. It carries the description of the
// graph output it shows and, for readable materials, a CPU copy of RGBA pixels. Not in the class list: the record
// keeps the unregistered name, so no stored file makes one.
#pragma once
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/Procedural/ProceduralTypes.h"

class ProceduralMaterial;
struct ColorRGBA32;

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 64;

    bool operator==(const TextureParameters& o) const
    {
        return width == o.width && height == o.height && mipLevels == o.mipLevels && textureFormat == o.textureFormat;
    }
};

// The texture format of a kit pixel format; -1 for a format the kit does not make.
int32_t TextureFormatOfKitPixels(uint32_t kitFormat);

class ProceduralTexture : public Texture
{
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;
    // Allocated, registered under a new instance id, given its defaults and loaded (which uploads a placeholder).
    static ProceduralTexture* Create();

    static const TypeRecord* GetTypeRecordStatic();
    const TypeRecord* GetTypeRecord() const override { return GetTypeRecordStatic(); }
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    bool ClassFlagQuery() const override { return false; }
    bool HasMipMap() const override { return textureParameters.mipLevels != 1; }
    int32_t GetMipmapCount() const override { return textureParameters.mipLevels; }
    int32_t GetDataWidth() const override { return textureParameters.width; }
    int32_t GetDataHeight() const override { return textureParameters.height; }
    int32_t GetDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override { ReleaseGpuTexture(); }
    void UploadToGfxDevice() override { ReloadToGpu(); }
    bool ExtractImage(ImageReference& destination, int blitMode, bool pickNearestMip, int imageIndex) const override;

    // The texture format to generate from Format (a stored value outside 0..3 reads as 0), lightmap format 3 as 4.
    void UpdateOutputFormat();
    // Puts one computed output on the device, reusing the device texture when size, mips and format are the same.
    void UploadSubstanceOutput(const SubstanceOutputResult& result);
    void ReleaseGpuTexture();
    void UploadPlaceholder();
    void UploadBakedData();
    void ReloadToGpu();
    // RGBA pixels of a RAW output of a readable material; false (warned) otherwise.
    bool ReadPixels32(ColorRGBA32* destination) const;
    // The output record a material copies: the texture's own, with the usage and whether it holds content.
    ProceduralOutputInfo OutputInfoForMaterial() const;
    void RebindMaterialProperties();

    int32_t substanceMaterial = 0;  // instance id of the stored material reference
    int32_t ownerMaterial = 0;      // the material that owns the texture now
    TextureParameters textureParameters;
    dynamic_array<uint8_t> bakedData;
    TextureParameters bakedParameters;
    int32_t sourceTextureID = 0;
    ProceduralOutputInfo info;
    bool generated = false;

private:
    void UploadPixels(const void* pixels, uint64_t size, const TextureParameters& parameters);
    ProceduralMaterial* Owner() const;

};

// Fills the image input from the texture's CPU pixels (flipped to the kit's row order; normal maps decoded).
// False, logged with the material's name, when the texture has no CPU pixels or they cannot be read.
bool ExtractProceduralInputImage(int32_t textureInstanceId, SubstanceImageInput& image, const char* materialName);
