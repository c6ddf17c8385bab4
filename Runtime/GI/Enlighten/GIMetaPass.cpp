/*
 * Renders the albedo or emission of a list of renderers into a byte image and prepares it for the
 * solver. Both entry points pass through RenderAndDeliver, which renders into a temporary image
 * and writes to the destination only if that succeeded. With processing on, empty texels are first
 * filled from their neighbours and the image is then halved. Dilation comes first so that the
 * averages at the edges of covered areas take in fewer empty texels. Pixels are four bytes each,
 * and an alpha of zero marks a texel as empty.
 */
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GI/Enlighten/GIImage.h"

namespace
{
const int kNullRenderer = 4;

// Two ping-pong buffers: on the stack for small images, else from the temporary label.
class ScratchPair
{
public:
    explicit ScratchPair(size_t bytes)
    {
        // Each half of the stack array holds 1000 bytes, so images up to 984 bytes stay there: 15
        // by 16 texels (960 bytes) fit, 16 by 16 (1024 bytes) go to the heap.
        if (bytes + 15 < sizeof(m_Stack) / 2)
        {
            m_A = m_Stack;
            m_B = m_Stack + sizeof(m_Stack) / 2;
        }
        else
        {
            m_A = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            m_B = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            m_Heap = true;
        }
        if (m_A != nullptr && m_B != nullptr)
        {
            // DilateOnce does not write a texel without covered neighbours, so the destination
            // must start out as zero.
            std::memset(m_A, 0, bytes);
            std::memset(m_B, 0, bytes);
        }
    }
    ~ScratchPair()
    {
        if (!m_Heap)
            return;
        FreeWithLabel(m_A, kMemTempAlloc);
        FreeWithLabel(m_B, kMemTempAlloc);
    }
    bool Valid() const { return m_A != nullptr && m_B != nullptr; }
    // Returned by reference so that std::swap can exchange the buffers without copying pixels. The
    // destructor frees both, whichever way round they ended.
    uint8_t*& Source() { return m_A; }
    uint8_t*& Destination() { return m_B; }

private:
    uint8_t m_Stack[2000];
    uint8_t* m_A = nullptr;
    uint8_t* m_B = nullptr;
    bool m_Heap = false;
};

// One pass grows the covered area by one texel. An empty texel takes the alpha-weighted colour of
// its covered neighbours in the 3 by 3 block, and their mean alpha. Reading from one buffer and
// writing to another keeps texels filled in this pass from spreading further within it.
void DilateOnce(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, const GIImage* ids)
{
    // A map of another size cannot be indexed by these coordinates, so it is ignored and all
    // neighbours count.
    const bool useIds = ids != nullptr && ids->values != nullptr && ids->width == w && ids->height == h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (src[at + 3] != 0)
            {
                std::memcpy(dst + at, src + at, 4);
                continue;
            }
            const uint32_t own = useIds ? ids->values[size_t(y) * size_t(w) + size_t(x)] : 0u;
            float total = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
            int32_t n = 0;
            for (int32_t ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                for (int32_t nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                {
                    // Neighbours with another identifier are left out, so colour does not bleed
                    // from one region into the next.
                    if (useIds && ids->values[size_t(ny) * size_t(w) + size_t(nx)] != own)
                        continue;
                    const uint8_t* p = src + (size_t(ny) * size_t(w) + size_t(nx)) * 4;
                    const float a = p[3] / 255.0f;
                    total += a;
                    r += a * (p[0] / 255.0f);
                    g += a * (p[1] / 255.0f);
                    b += a * (p[2] / 255.0f);
                    n += p[3] != 0 ? 1 : 0;
                }
            // At least one covered neighbour, which also keeps both divisors above zero.
            // Neighbours with alpha 255 and red 200, and alpha 51 and red 50, give a total of 1.2,
            // so red is about 175 and alpha about 153.
            if (float(n) > 0.5f)
            {
                dst[at + 0] = uint8_t(r / total * 255.0f);
                dst[at + 1] = uint8_t(g / total * 255.0f);
                dst[at + 2] = uint8_t(b / total * 255.0f);
                dst[at + 3] = uint8_t(total / float(n) * 255.0f);
            }
        }
}

// The destination must hold width * height * 4 bytes without processing; with it, the halved size
// is enough.
bool RenderAndDeliver(int32_t mode, int32_t width, int32_t height, const MetaPassRequestList& requests, uint8_t* destination, int32_t halvings,
                      int32_t dilationPasses, uint32_t flags, bool process, const GIImage* identifiers)
{
    if (width <= 0 || height <= 0 || destination == nullptr)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    uint8_t* image = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (image == nullptr)
        return false;
    const bool rendered = RenderMetaPass(mode, requests, flags, image, width, height, true);
    if (rendered)
    {
        if (process)
            DilateAndDownsample(image, width, height, halvings, dilationPasses, destination, identifiers);
        else
            std::memcpy(destination, image, bytes);
    }
    FreeWithLabel(image, kMemTempAlloc);
    return rendered;
}
} // namespace

void DilateAndDownsample(const uint8_t* pixels, int32_t width, int32_t height, int32_t halvings, int32_t dilationPasses, uint8_t* destination,
                         const GIImage* identifiers)
{
    if (pixels == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    ScratchPair buffers(size_t(width) * size_t(height) * 4);
    if (!buffers.Valid())
        return;
    std::memcpy(buffers.Source(), pixels, size_t(width) * size_t(height) * 4);
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        DilateOnce(buffers.Source(), buffers.Destination(), width, height, identifiers);
        std::swap(buffers.Source(), buffers.Destination());
    }
    // After each swap the newest image is the source; with no passes it is still the copied input.
    uint8_t* image = buffers.Source();
    int32_t w = width, h = height;
    // Stops early when a side drops below 2: 8 by 4 becomes 4 by 2, then 2 by 1, and a third
    // halving is skipped. An odd side loses its last row or column.
    for (int32_t level = 0; level < halvings && w >= 2 && h >= 2; ++level)
    {
        const int32_t hw = w / 2, hh = h / 2;
        for (int32_t y = 0; y < hh; ++y)
            for (int32_t x = 0; x < hw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const auto at = [&](int32_t px, int32_t py) { return uint32_t(image[(size_t(py) * size_t(w) + size_t(px)) * 4 + size_t(c)]); };
                    const uint32_t sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                    // Halving in place works because the write position never passes the texels
                    // still to be read. The shift rounds down: 10, 20, 30 and 41 sum to 101 and
                    // give 25.
                    image[(size_t(y) * size_t(hw) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum >> 2);
                }
        w = hw;
        h = hh;
    }
    std::memcpy(destination, image, size_t(w) * size_t(h) * 4);
}

bool RenderGIAlbedo(int32_t width, int32_t height, const MetaPassRequestList& requests, uint8_t* destination, int32_t halvings,
                    int32_t dilationPasses, uint32_t flags, bool process, const GIImage* identifiers)
{
    // The device's existence is tested first, so GetGfxDevice is not called without one.
    if (!HasGfxDevice() || GetGfxDevice().GetRenderer() == kNullRenderer)
    {
        VELMO_LOG_ERROR("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    // The first argument is the mode handed on to RenderMetaPass: 0 for albedo, 1 for emission.
    return RenderAndDeliver(0, width, height, requests, destination, halvings, dilationPasses, flags, process, identifiers);
}

// Does not test the device itself; RenderSystemMaterials calls it only after the albedo render,
// which does, has succeeded.
bool RenderGIEmission(int32_t width, int32_t height, const MetaPassRequestList& requests, uint8_t* destination, int32_t halvings,
                      int32_t dilationPasses, uint32_t flags, bool process, const GIImage* identifiers)
{
    return RenderAndDeliver(1, width, height, requests, destination, halvings, dilationPasses, flags, process, identifiers);
}
