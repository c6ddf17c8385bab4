// The solver's window into a system's rectangle of an atlas texture's CPU pixels: where it starts, the
// atlas row pitch, the kit pixel format the output is written in; writes hold the atlas record's lock.
#pragma once
#include <cstdint>
#include <mutex>
#include "Platform/GIKit/GpuTexture.h"

class VelmoGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    struct Description
    {
        int32_t kitFormat = Enlighten::kGpuTextureRGBA8;
        int32_t rowPitch = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint8_t* data = nullptr;
        int32_t colorSpace = 0;
        int32_t outputIndex = 0;
        std::mutex* pixelsLock = nullptr;  // the atlas record's
    };
    // Null when the kit's memory is not there.
    static VelmoGPUTextureUpdater* Create(const Description& description);

    void Release() override;
    void* GetTextureData() override { return m_Description.data; }
    int32_t GetRowPitch() const override { return m_Description.rowPitch; }
    int32_t GetFirstValue() const override { return 0; }
    int32_t GetSecondValue() const override { return 1; }
    void BeginTextureUpdate() override;
    void OutputStateChanged() override {}
    void EndTextureUpdate() override;
    void OutputStateReset() override {}
    bool IsFormatCompatible(int32_t format) const override { return format == m_Description.kitFormat; }

    const Description& GetDescription() const { return m_Description; }
    explicit VelmoGPUTextureUpdater(const Description& description) : m_Description(description) {}

private:
    Description m_Description;
};

class VelmoGPUTexture : public Enlighten::IGpuTexture
{
public:
    // Takes the updater (which may be null); null when the kit's memory is not there.
    static VelmoGPUTexture* Create(VelmoGPUTextureUpdater* updater);

    void Release() override;
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }
    explicit VelmoGPUTexture(VelmoGPUTextureUpdater* updater) : m_Updater(updater) {}

private:
    VelmoGPUTextureUpdater* m_Updater;
};

// The kit format output 0 is written in for the realtime lightmap format (22 → RGB9e5, else RGBA8);
// output 1 is always RGBA8.
int32_t KitTextureFormatOfOutput(int32_t outputIndex, int32_t realtimeLightmapFormat);
