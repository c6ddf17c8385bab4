// The drawable source the shell's view shows (the platform's layer): it hands out drawables, at most three at
// a time, each over one of its textures, and keeps the texture of the last presented one for the host to read.
// A returned drawable's texture is kept and lent again once nothing else holds it (as the platform's layer
// cycles a few drawables), so a frame makes no texture of the drawable's size.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;
class MTKTexture;
class MTKDrawableSource;

class MTKDrawable : public MTKObject
{
public:
    MTKTexture* texture() const { return m_Texture; }
    MTKDrawableSource* source() const { return m_Source; }
    bool presented() const { return m_Presented; }

private:
    friend class MTKDrawableSource;
    friend class MTKCommandBuffer;
    MTKDrawable(MTKDrawableSource* source, MTKTexture* texture);
    ~MTKDrawable() override;
    void MarkPresented();

    MTKDrawableSource* m_Source;
    MTKTexture* m_Texture;
    bool m_Presented = false;
};

class MTKDrawableSource : public MTKObject
{
public:
    static const int kMaxDrawablesInFlight = 3;

    explicit MTKDrawableSource(MTKDevice* device);

    void setPixelFormat(MTKPixelFormat format) { m_Format = format; }
    MTKPixelFormat pixelFormat() const { return m_Format; }
    void setDrawableSize(uint32_t width, uint32_t height);
    uint32_t drawableWidth() const { return m_Width; }
    uint32_t drawableHeight() const { return m_Height; }
    MTKDevice* device() const { return m_Device; }

    // The next drawable (owned by the caller); waits while three are out, for at most a second, then answers
    // null as the platform does.
    MTKDrawable* newNextDrawable();
    // The texture of the last drawable whose command buffer completed with it presented, retained for the
    // caller (null before the first).
    MTKTexture* newPresentedTexture() const;
    uint32_t presentedCount() const;
    int drawablesInFlight() const;

private:
    friend class MTKDrawable;
    ~MTKDrawableSource() override;
    // Takes the returned drawable's reference to its texture (kept for reuse or released).
    void Returned(MTKTexture* texture);
    void Presented(MTKTexture* texture);
    MTKTexture* TakeSpareLocked();

    MTKDevice* m_Device;
    MTKPixelFormat m_Format = kMTKPixelFormatBGRA8Unorm;
    uint32_t m_Width = 1, m_Height = 1;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Available;
    int m_InFlight = 0;
    MTKTexture* m_Presented = nullptr;
    uint32_t m_PresentedCount = 0;
    // Textures of returned drawables, each held once here; one is lent again when this is its only reference
    // (no command buffer still draws into it, it is not the presented one, nobody read it out).
    std::vector<MTKTexture*> m_Spare;
};
