/*
 * Gives a material output its GPU texture, filled from one of three sources: a red placeholder,
 * pixels stored with the asset, or a result of the kit. All three go through UploadPixels, and the
 * caller then records the source in info.state, because ReleaseGpuTexture resets that state to
 * empty. The flag kOutputUploaded tells whether there is a GPU texture to delete. For readable
 * materials a copy of the generated pixels stays in memory, which ReadPixels32 and ExtractImage
 * read back. At the end, a Texture2D is converted the other way, into an image input for the kit.
 */
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/Procedural/ProceduralCache.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

namespace
{
// Writes a TextureParameters under its stored type and field names. It only points at the
// texture's own structure, so reading through it fills that structure directly; p must be set
// before a transfer.
struct StoredTextureParameters
{
    static const char* GetTypeString() { return "TextureParameters"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "width", p->width);
        TransferField(transfer, "height", p->height);
        TransferField(transfer, "mipLevels", p->mipLevels);
        TransferField(transfer, "textureFormat", p->textureFormat);
    }
    TextureParameters* p;
};

// Anything outside 0 to 3, such as a stored 7, becomes 0. Both the transfer and UpdateOutputFormat
// use this, so the format lookup gets a value in that range.
void KeepKnownFormat(int32_t& format)
{
    if (format < 0 || format > 3)
        format = 0;
}
}

// The answer -1 makes UploadSubstanceOutput drop the result. Kit format 0 maps to 4, the one
// format whose pixels are kept for reading back.
int32_t TextureFormatOfKitPixels(uint32_t kitFormat)
{
    switch (kitFormat)
    {
    case 0: return 4;
    case 1: return 10;
    case 7: return 33;
    case 11: return 34;
    case 17: return 12;
    default: return -1;
    }
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode), bakedData(kMemSubstance) {}

ProceduralTexture::~ProceduralTexture() = default;

const TypeRecord* ProceduralTexture::GetTypeRecordStatic()
{
    // Not in the class list: the record keeps the unregistered name and class id -1, under Texture.
    static TypeRecord record = [] {
        TypeRecord r;
        r.base = Texture::GetTypeRecordStatic();
        return r;
    }();
    return &record;
}

ProceduralTexture* ProceduralTexture::Create()
{
    void* block = VELMO_MALLOC_ALIGNED(kMemTexture, sizeof(ProceduralTexture), 16);
    ProceduralTexture* texture = new (block) ProceduralTexture(kMemTexture, ObjectCreationMode::Register);
    // The instance id must exist before PostLoad, which copies it into info.textureId; PushOutputs
    // passes over records whose id is 0.
    Object::RegisterWithNewInstanceID(texture);
    texture->RestoreDefaults();
    texture->PostLoad(4);
    return texture;
}

void ProceduralTexture::ReleaseBeforeDestroy()
{
    ReleaseGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

void ProceduralTexture::PostLoad(int mode)
{
    info.textureId = GetInstanceID();
    (void)mode;  // the material is resolved by id when needed
    // Stored pixels take precedence over the placeholder, which is uploaded only if there are none
    // and the state is still empty.
    if (bakedParameters.width != 0 && !bakedData.empty())
    {
        if (info.state < 2)
            UploadBakedData();
    }
    else if (info.state == kOutputEmpty)
        UploadPlaceholder();
    UpdateOutputFormat();
}

void ProceduralTexture::UpdateOutputFormat()
{
    KeepKnownFormat(info.format);
    info.textureFormat = ProceduralTextureFormatFor(info.format);
    // The mode is changed before it is copied, so the texture and its output record agree.
    if (m_UsageMode == 3)
        m_UsageMode = 4;
    info.usage = m_UsageMode;
}

ProceduralMaterial* ProceduralTexture::Owner() const
{
    // The owner is looked up by id at each call instead of being kept as a pointer. Callers must
    // expect null, which also comes back when the id belongs to an object of another type.
    return ownerMaterial != 0 ? dynamic_cast<ProceduralMaterial*>(ResolveInstanceID(ownerMaterial, false)) : nullptr;
}

void ProceduralTexture::ReleaseGpuTexture()
{
    // Without an uploaded texture this does nothing, so callers may use it before any upload, the
    // first one included.
    if ((info.flags & kOutputUploaded) == 0)
        return;
    if (HasGfxDevice())
        GetGfxDevice().DeleteTexture(static_cast<int32_t>(m_TextureID));
    TextureObjectMap::Erase(m_TextureID);
    info.flags &= ~kOutputUploaded;
    info.state = kOutputEmpty;
}

void ProceduralTexture::UploadPixels(const void* pixels, uint64_t size, const TextureParameters& parameters)
{
    // Without a graphics device only the device upload is skipped; the texture is still registered
    // and flagged as uploaded. Nothing is released here, which lets UploadSubstanceOutput replace
    // pixels of the same shape in place.
    if (HasGfxDevice())
        UploadImageToDevice(GetGfxDevice(), static_cast<int32_t>(m_TextureID), static_cast<const uint8_t*>(pixels), size,
                            parameters.width, parameters.height, parameters.textureFormat, parameters.mipLevels, 0,
                            GetActiveTextureColorSpace(), GetMasterTextureLimit());
    TextureObjectMap::Insert(m_TextureID, this);
    info.flags |= kOutputUploaded;
}

void ProceduralTexture::UploadPlaceholder()
{
    ReleaseGpuTexture();
    static const uint8_t kRed[4] = {0xFF, 0x00, 0x00, 0xFF};
    // One red pixel: width 1, height 1, one level, format 4. Since generated is not set, the
    // placeholder does not count as content in OutputInfoForMaterial.
    UploadPixels(kRed, sizeof(kRed), {1, 1, 1, 4});
    info.state = kOutputPlaceholder;
    ApplySettings();
}

void ProceduralTexture::UploadBakedData()
{
    ReleaseGpuTexture();
    // Both callers have ruled out a width of 0 before this division; a height of 0 is raised to 1
    // here.
    SetTexelSize(1.0f / float(bakedParameters.width), 1.0f / float(std::max(1, bakedParameters.height)));
    // Stored parameters are outside input: sides and levels beyond an output's bounds are refused before any size
    // is computed from them, and a stored block shorter than its parameters need is not uploaded (it would be read
    // past its end).
    const TextureParameters& p = bakedParameters;
    const uint32_t levels = p.width > 0 && p.height > 0 && p.mipLevels >= 0
                                ? ProceduralMipLevels(uint32_t(p.width), uint32_t(p.height), uint32_t(p.mipLevels))
                                : 0;
    if (levels == 0)
    {
        char message[200];
        std::snprintf(message, sizeof(message),
                      "ProceduralTexture: the baked pixels' size %d x %d with %d mip levels is out of bounds (sides of 1 to %u, "
                      "no more levels than the full chain)",
                      p.width, p.height, p.mipLevels, kProceduralMaxSide);
        VELMO_LOG_ERROR_OBJECT(message, GetInstanceID());
        UploadPlaceholder();
        return;
    }
    const uint64_t size = ProceduralOutputDataSize(uint32_t(p.width), uint32_t(p.height), p.textureFormat, levels);
    if (size == 0 || size > bakedData.size())
    {
        VELMO_LOG_ERROR_OBJECT("ProceduralTexture: the baked pixels are shorter than their size and format need", GetInstanceID());
        UploadPlaceholder();
        return;
    }
    // A stored count of 0 is the full chain, as for the kit's outputs.
    const TextureParameters parameters = {p.width, p.height, int32_t(levels), p.textureFormat};
    UploadPixels(bakedData.data(), size, parameters);
    info.state = kOutputBaked;
    // The resolved level count is kept rather than the stored one: 256 x 256 stored with 0 levels
    // is recorded as 9.
    textureParameters = parameters;
    SetMipCount(textureParameters.mipLevels);
    ApplySettings();
    // The pixels are dropped once uploaded, but bakedParameters stays. Its non-zero width later
    // tells ReloadToGpu that the pixels can be read from disk again.
    bakedData.clear_elements();
}

// A width of 0 means there are no stored pixels and nothing to do here. Otherwise pixels still in
// memory are uploaded directly, and those already dropped are loaded from disk.
void ProceduralTexture::ReloadToGpu()
{
    if (bakedParameters.width == 0)
        return;
    if (bakedData.empty())
        ReloadFromDiskIfNoData(nullptr, false);
    else
        UploadBakedData();
}

void ProceduralTexture::UploadSubstanceOutput(const SubstanceOutputResult& result)
{
    const SubstanceOutputDescriptor& d = result.descriptor;
    const int32_t width = d.width, height = d.height;
    const uint32_t levels = ProceduralMipLevels(d.width, d.height, d.mipCount);
    if (levels == 0 && width != 0 && height != 0)
    {
        // More levels than the size has would be uploaded past the pixels' chain: the output is dropped.
        VELMO_LOG_ERROR_FORMAT("Substance output of %d x %d pixels cannot have %d mip levels", width, height, int(d.mipCount));
        return;
    }
    // A result with a zero side gets past the check above with levels at 0, so its count is
    // settled here: the kit's own, or a computed one if that is 0.
    const int32_t mips = levels != 0 ? int32_t(levels) : d.mipCount == 0 ? CalcMipCount(width, height, 1) : d.mipCount;
    const int32_t format = TextureFormatOfKitPixels(d.pixelFormat);
    if (format < 0)
    {
        // Uploading the pixels as another format would read past them: the output is dropped.
        VELMO_LOG_ERROR_FORMAT("Substance output format %d is not supposed to be generated by the Substance engine", d.pixelFormat);
        return;
    }
    const TextureParameters parameters = {width, height, mips, format};
    // A second result of the same size, level count and format overwrites the existing GPU
    // texture. The generated test matters because textureParameters may also describe stored
    // pixels, whose texture is released even when the parameters match.
    if (!(generated && parameters == textureParameters))
        ReleaseGpuTexture();
    const uint64_t size = ProceduralOutputDataSize(uint32_t(width), uint32_t(height), format, uint32_t(mips));
    if (result.pixels != nullptr && size != 0)
        UploadPixels(result.pixels, size, parameters);
    textureParameters = parameters;
    SetMipCount(mips);
    // An empty result leaves generated false. OutputInfoForMaterial then reports no content, and
    // with such a record PushOutputs requests the output again.
    generated = width != 0;
    ProceduralMaterial* owner = Owner();
    // A copy is kept only for format 4 and a readable owner. It holds width x height x 4 bytes,
    // the top level, which is the part ReadPixels32 reads.
    if (owner != nullptr && format == 4 && owner->data.Has(kReadable) && result.pixels != nullptr)
    {
        const uint8_t* pixels = static_cast<const uint8_t*>(result.pixels);
        bakedData.resize_uninitialized(size_t(width) * height * 4);
        std::memcpy(bakedData.data(), pixels, bakedData.size());
        bakedParameters = {width, height, mips, 4};
    }
    // Properties are switched over only after the upload step, so the material keeps showing the
    // source texture until this one has had its first result.
    if ((info.flags & kOutputRebindMaterial) != 0)
        RebindMaterialProperties();
    ApplySettings();
    info.state = kOutputGenerated;
}

// Writes width x height pixels as given by bakedParameters, so the destination must have room for
// that many. The first two refusals log a warning; the later ones are silent and leave the message
// to the caller.
bool ProceduralTexture::ReadPixels32(ColorRGBA32* destination) const
{
    ProceduralMaterial* owner = Owner();
    const char* name = owner != nullptr ? owner->GetName().c_str() : "";
    if (info.format != 1)
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                               "Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name);
        return false;
    }
    // A texture without an owner is not refused here; whether it can be read then depends on the
    // pixels it holds.
    if (owner != nullptr && !owner->data.Has(kReadable))
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                               "The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.", name);
        return false;
    }
    // Stored sides beyond an output's bounds would overflow the row's byte count: nothing is read.
    const TextureParameters& p = bakedParameters;
    if (p.width <= 0 || p.height <= 0 || ProceduralMipLevels(uint32_t(p.width), uint32_t(p.height), 1) == 0)
        return false;
    const size_t bytes = size_t(p.width) * size_t(p.height) * 4;
    // Formats 4 and 5 both take four bytes a pixel, which the byte count and the row size below
    // rely on. The blit turns either into format 4.
    if (bakedData.empty() || (p.textureFormat != 4 && p.textureFormat != 5) || bakedData.size() < bytes)
        return false;
    ImageReference source(bakedParameters.width, bakedParameters.height, bakedParameters.width * 4, bakedParameters.textureFormat,
                          const_cast<uint8_t*>(bakedData.data()));
    ImageReference target(bakedParameters.width, bakedParameters.height, bakedParameters.width * 4, 4, destination);
    BlitImagePixels(source, target, 0);
    return true;
}

bool ProceduralTexture::ExtractImage(ImageReference& destination, int blitMode, bool, int) const
{
    if (destination.pixels == nullptr)
        return false;
    bool read;
    // For format 4 the pixels are written straight into the destination, with rows of the baked
    // width, so its size must match the baked one. Other formats go through a temporary image, and
    // only there does blitMode apply.
    if (destination.format == 4)
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(destination.pixels));
    else
    {
        Image temporary(bakedParameters.width, bakedParameters.height, 4);
        read = temporary.pixels != nullptr && ReadPixels32(reinterpret_cast<ColorRGBA32*>(temporary.pixels));
        if (read)
            BlitImagePixels(temporary, destination, blitMode);
    }
    if (!read)
        VELMO_LOG_ERROR_OBJECT("Texture data not accessible.", GetInstanceID());
    return read;
}

ProceduralOutputInfo ProceduralTexture::OutputInfoForMaterial() const
{
    ProceduralOutputInfo copy = info;
    // Usage and content flag are brought up to date in the copy only; info itself keeps its old
    // values.
    copy.usage = m_UsageMode;
    copy.contentFlag = generated && textureParameters.width != 0;
    return copy;
}

void ProceduralTexture::RebindMaterialProperties()
{
    if (ProceduralMaterial* owner = Owner())
        owner->RepointTextureProperties(sourceTextureID, this);
    // The flag is cleared even when no owner was found, so the switch is attempted once and not at
    // every upload.
    info.flags &= ~kOutputRebindMaterial;
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // The texture settings, usage mode and colour space are transferred below by this method
    // itself, because it calls the transfer of NamedObject and not that of Texture. The order of
    // fields and alignments is part of the stored layout and must not change on its own.
    NamedObject::Transfer(transfer);
    PPtr<ProceduralMaterialName> material(substanceMaterial);
    TransferField(transfer, "m_SubstanceMaterial", material);
    // The id goes into the reference before the transfer and is taken back after it, so the same
    // lines serve reading and writing.
    substanceMaterial = material.GetInstanceID();
    TransferField(transfer, "m_SubstanceTextureUID", info.substanceTextureUid);
    TransferField(transfer, "Type", info.type);
    TransferField(transfer, "AlphaSource", info.alphaSource);
    TransferField(transfer, "m_AlphaSourceUID", info.alphaSourceUid);
    TransferField(transfer, "AlphaSourceIsGrayscale", info.alphaSourceIsGrayscale);
    TransferField(transfer, "m_AlphaSourceIsInverted", info.alphaSourceIsInverted);
    transfer.Align();
    TransferField(transfer, "m_Mipmaps", info.mipmaps);
    TransferField(transfer, "Format", info.format);
    KeepKnownFormat(info.format);
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_BakedData", bakedData);
    transfer.Align();
    StoredTextureParameters baked{&bakedParameters}, current{&textureParameters};
    TransferField(transfer, "m_BakedParameters", baked);
    TransferField(transfer, "m_TextureParameters", current);
    TransferField(transfer, "m_LightmapFormat", m_UsageMode);
    TransferField(transfer, "m_ColorSpace", m_ColorSpace);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(ProceduralTexture)

bool ExtractProceduralInputImage(int32_t textureInstanceId, SubstanceImageInput& image, const char* materialName)
{
    // An id that resolves to nothing, or to something other than a Texture2D, fails without a
    // message.
    Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(textureInstanceId, false));
    if (texture == nullptr)
        return false;
    const int32_t width = texture->GetDataWidth(), height = texture->GetDataHeight();
    // The record holds its sides in 16 bits: 65536 would be stored as 0, so larger textures are
    // refused.
    if (texture->GetImageData() != nullptr && width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF)
    {
        image.pixels.resize_uninitialized(size_t(width) * height * 4);
        ImageReference destination(width, height, width * 4, 4, image.pixels.data());
        if (texture->ExtractImage(destination, 0, false, 0))
        {
            // Both steps work in place on image.pixels, as the destination only wraps that array.
            // The record gets its size once they are done, so a failed extraction leaves the size
            // untouched.
            if (texture->GetUsageMode() == 3)
                UnpackNormalMap(destination);
            FlipImageRows(destination);
            image.record.width = static_cast<uint16_t>(width);
            image.record.height = static_cast<uint16_t>(height);
            return true;
        }
    }
    const char* text = texture->GetImageData() == nullptr
                           ? "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport"
                           : "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material";
    char message[512];
    snprintf(message, sizeof(message), text, materialName);
    VELMO_LOG_ERROR_OBJECT(message, textureInstanceId);
    // The array may already have been resized without being filled, so it is emptied before
    // reporting failure.
    image.pixels.clear();
    return false;
}
