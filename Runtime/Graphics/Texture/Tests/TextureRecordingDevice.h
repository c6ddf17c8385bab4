// Test helper: the recording device with the texture calls kept (sampler records, uploads with
// a copy of their bytes, deletions, names).
#pragma once
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

// Records texture traffic by overriding device calls and appending each one to a vector, so a test
// can compare arguments in call order afterwards. The cube, 3D and array uploads go through
// UploadTexture2D and end up in the same list, so an entry does not tell which kind of upload made
// it. The three copy calls likewise share one list, where a kind number tells them apart.
// ScopedTextureDevice at the end owns such a recorder and makes it the current device for its
// lifetime.
class TextureRecordingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int32_t textureID;
        // The data pointer in here is still the caller's and may dangle once the call has
        // returned; compare against bytes instead.
        GfxTextureUpload desc;
        std::vector<uint8_t> bytes;
    };
    struct Params
    {
        int32_t textureID;
        GfxSamplerDesc desc;
    };

    void SetTextureParams(int32_t textureID, const GfxSamplerDesc& desc) override { params.push_back({textureID, desc}); }
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(upload.data);
        // The source must hold at least dataSize readable bytes, because exactly that many are
        // copied during the call.
        uploads.push_back({textureID, upload, std::vector<uint8_t>(bytes, bytes + upload.dataSize)});
    }
    void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) override { UploadTexture2D(textureID, upload); }
    void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) override { UploadTexture2D(textureID, upload); }
    void UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload) override { UploadTexture2D(textureID, upload); }
    void UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload) override { UploadTexture2D(textureID, upload); }
    void DeleteTexture(int32_t textureID) override { deleted.push_back(textureID); }
    // The braces fill Copy by position, so the values must follow its member order; fields that a
    // whole copy lacks are zero.
    void CopyTexture(int32_t source, int32_t destination) override { copies.push_back({0, source, 0, 0, {0, 0, 0, 0}, destination, 0, 0, 0, 0}); }
    void CopyTextureElement(int32_t source, int sourceElement, int sourceMip, int32_t destination, int destinationElement, int destinationMip) override
    {
        copies.push_back({1, source, sourceElement, sourceMip, {0, 0, 0, 0}, destination, destinationElement, destinationMip, 0, 0});
    }
    void CopyTextureRegion(int32_t source, int sourceElement, int sourceMip, const RectInt& region, int32_t destination, int destinationElement,
                           int destinationMip, int destinationX, int destinationY) override
    {
        copies.push_back({2, source, sourceElement, sourceMip, region, destination, destinationElement, destinationMip, destinationX, destinationY});
    }
    // kind 0 whole, 1 element and mip, 2 region.
    struct Copy
    {
        int kind;
        int32_t source;
        int sourceElement, sourceMip;
        RectInt region;
        int32_t destination;
        int destinationElement, destinationMip, destinationX, destinationY;
    };
    std::vector<Copy> copies;
    // Stored as id, colon, name: texture 5 named "rock" becomes "5:rock". The name must not be
    // null, since it is appended to a std::string.
    void SetTextureName(int32_t textureID, const char* name) override { names.emplace_back(std::to_string(textureID) + ":" + name); }
    bool ReadbackImage(ImageReference&, int left, int bottom, int width, int height, int destX, int destY) override
    {
        // Notes the rectangle and reports success without writing to the image, so a caller sees
        // its pixels unchanged.
        readPixels.push_back({left, bottom, width, height, destX, destY});
        return true;
    }
    struct ReadRect
    {
        int left, bottom, width, height, destX, destY;
    };
    std::vector<ReadRect> readPixels;

    std::vector<Params> params;
    std::vector<Upload> uploads;
    std::vector<int32_t> deleted;
    std::vector<std::string> names;
};

// Publishes a fresh recording device for the scope of a test.
struct ScopedTextureDevice
{
    ScopedTextureDevice() { SetGfxDevice(&device); }
    // Leaves no device published rather than the one before, so these scopes must not be nested.
    // The body runs before the member is destroyed, so the published pointer does not outlive the
    // device.
    ~ScopedTextureDevice() { SetGfxDevice(nullptr); }
    TextureRecordingDevice device;
};
