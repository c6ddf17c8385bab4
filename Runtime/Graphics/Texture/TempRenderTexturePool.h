// The process-wide pool of short-lived render textures: a borrower asks for a descriptor and gets a
// matching texture, given back ones wait oldest first for the next matching request, and those not
// asked for again within the ageing limit are destroyed. Main thread only.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

// Flags of Acquire: bit 0 cube, bits 1 and 2 kept as descriptor bits 5 and 6, bit 4 random write,
// bit 5 2D array.
enum TempRenderTextureFlags : uint32_t
{
    kTempRTCube = 1u << 0,
    kTempRTNoContents = 1u << 1,
    kTempRTDepthFlag = 1u << 2,
    kTempRTRandomWrite = 1u << 4,
    kTempRT2DArray = 1u << 5,
};

class TempRenderTexturePool
{
public:
    // Created on first use; DestroyAll empties it at shutdown.
    static TempRenderTexturePool& Instance();

    // Sizes below 1 are the current camera's pixel size (-n: divided by n). Null when the request
    // cannot be met (cube of a bad size, no camera for a camera size, anti-aliasing below 1).
    // readWrite 1 is linear (no sRGB).
    RenderTexture* Acquire(int width, int height, int depthFormat, int colorFormat, uint32_t flags = 0, int readWrite = 0, int antiAliasing = 1,
                           uint32_t memoryless = 0);
    RenderTexture* AcquireFromParams(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int volumeDepth, int readWrite,
                                     int antiAliasing, uint32_t memoryless);
    RenderTexture* AcquireByDesc(RenderTextureDesc desc);
    // Gives a borrowed texture back; a texture the pool did not hand out is logged and kept.
    void Release(RenderTexture* texture);
    // The same by instance id, for holders that may outlive the texture: an id the pool does not lend out (one it
    // destroyed) is logged and nothing is given back.
    void ReleaseByInstanceID(int32_t instanceID);
    // One frame older: free textures older than maxAge frames are destroyed (0 destroys them all).
    void Age(int maxAge);
    void DestroyAll();

    int GetCreatedCount() const { return m_CreatedCount; }
    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // 0 none, 1 or 2: the stereo mode of the camera being rendered.
    int GetStereoMode() const { return m_StereoMode; }
    void SetStereoMode(int mode) { m_StereoMode = mode; }

private:
    struct Entry
    {
        int32_t releaseFrame;
        int32_t instanceID;
        RenderTexture* texture;
        RenderTextureDesc desc;
    };
    dynamic_array<Entry> m_Free{kMemTexture};   // oldest first
    dynamic_array<Entry> m_InUse{kMemTexture};
    int m_CreatedCount = 0;
    int32_t m_Frame = 0;
    int m_StereoMode = 0;
};
