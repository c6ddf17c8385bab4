/*
 * Works out an output's size, renders its level 0 as RGBA bytes and encodes these into a mip
 * chain. The three public functions fit together in that order, as the size and mip count from the
 * first feed the other two. Input values are fetched through a lookup callback during the call and
 * nothing is kept between calls, so a changed input needs a new evaluation. The block formats get
 * one flat average colour per 4x4 block.
 */
#include "Platform/SubstanceKit/SubstancePixels.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Platform/SubstanceKit/SubstanceAssembly.h"

namespace
{
// Depends only on its arguments, so the same seed gives the same noise again. Unsigned overflow is
// intended. All zeros hash to 0, so pixel (0, 0) with seed 0 is exactly colour A.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    return h ^ (h >> 15);
}

// Rounds to nearest by adding half the range. Needs t <= range and range > 0: from 0 to 255 with t
// = 1 and range = 3 it gives (255 + 1) / 3 = 85.
uint8_t Lerp(uint8_t a, uint8_t b, uint32_t t, uint32_t range)
{
    return static_cast<uint8_t>((a * (range - t) + b * t + range / 2) / range);
}

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Converting an out-of-range float to int is undefined in C++, so the value is clamped to a range
// that fits int32 first, and infinities and NaN become 0.
int32_t Truncated(float v)
{
    return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
}

void SourcePixel(const SubstanceLinkedSource& s, const uint8_t colorA[4], int32_t parameter, uint32_t seed,
                 uint32_t x, uint32_t y, uint32_t width, uint8_t out[4])
{
    for (int c = 0; c < 4; ++c)
    {
        switch (s.rule)
        {
        case kSubstanceRuleGradient:
            // Dividing by width - 1 makes the last column exactly colour B. A width of 1 would
            // divide by zero, so it gets colour A.
            out[c] = width > 1 ? Lerp(colorA[c], s.colorB[c], x, width - 1) : colorA[c];
            break;
        case kSubstanceRuleChecker:
        {
            // A cell size below 1 is raised to 1 to avoid dividing by zero. With cells of 2, pixel
            // (2, 0) gives 1 + 0, odd, so colour B, and (2, 2) gives 2, so colour A.
            const uint32_t cell = static_cast<uint32_t>(std::max(1, parameter));
            out[c] = ((x / cell + y / cell) & 1) != 0 ? s.colorB[c] : colorA[c];
            break;
        }
        case kSubstanceRuleNoise:
            // The hash does not depend on the channel, so all four channels of a pixel mix by the
            // same amount. The parameter shifts the seed: seed 3 with parameter 2 looks like seed
            // 5 with parameter 0.
            out[c] = Lerp(colorA[c], s.colorB[c], Hash(x, y, seed + static_cast<uint32_t>(parameter)) & 255, 255);
            break;
        default:
            out[c] = colorA[c];
            break;
        }
    }
}

struct EvaluatedSource
{
    uint8_t colorA[4];
    int32_t parameter = 0;
    uint32_t seed = 0;
};

// Starts from the source's fixed values and replaces each one whose input is set and has a value.
// A null from the lookup keeps the default.
EvaluatedSource Evaluate(const SubstanceLinkedSource& s, SubstanceInputValueLookup values, const void* context)
{
    EvaluatedSource e;
    std::memcpy(e.colorA, s.colorA, 4);
    if (const float* color = s.colorInput != 0 ? values(context, s.colorInput) : nullptr)
        for (int c = 0; c < 4; ++c)
            e.colorA[c] = ToByte(color[c]);
    if (const float* p = s.parameterInput != 0 ? values(context, s.parameterInput) : nullptr)
        e.parameter = Truncated(p[0]);
    if (const float* seed = s.seedInput != 0 ? values(context, s.seedInput) : nullptr)
        e.seed = static_cast<uint32_t>(Truncated(seed[0]));
    // Must come after the seed is set, since it mixes into it. Time counts in whole thousandths:
    // 0.5 gives 500, and anything from 0 up to 0.001 leaves the seed unchanged.
    if (const float* time = s.timeInput != 0 ? values(context, s.timeInput) : nullptr)
        e.seed ^= static_cast<uint32_t>(Truncated(time[0] * 1000.0f)) * 0x9e3779b9u;
    return e;
}

// The target is cleared before the source is read, so the two vectors must be different objects.
void Downsample(const std::vector<uint8_t>& from, uint32_t w, uint32_t h, std::vector<uint8_t>& to, uint32_t nw, uint32_t nh)
{
    to.assign(size_t(nw) * nh * 4, 0);
    for (uint32_t y = 0; y < nh; ++y)
        for (uint32_t x = 0; x < nw; ++x)
            for (int c = 0; c < 4; ++c)
            {
                uint32_t sum = 0, n = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                    {
                        // Clamping covers a side that is already 1 pixel long: the same row or
                        // column is then sampled twice, and n stays 4.
                        const uint32_t sx = std::min(w - 1, 2 * x + dx), sy = std::min(h - 1, 2 * y + dy);
                        sum += from[(size_t(sy) * w + sx) * 4 + c];
                        ++n;
                    }
                to[(size_t(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
}

void BlockAverage(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, uint32_t bx, uint32_t by, uint8_t out[4])
{
    uint32_t sum[4] = {}, n = 0;
    // Blocks reaching past the edge average only the pixels that exist, so a 2x2 level divides by
    // 4 and not by 16.
    for (uint32_t y = by; y < std::min(h, by + 4); ++y)
        for (uint32_t x = bx; x < std::min(w, bx + 4); ++x, ++n)
            for (int c = 0; c < 4; ++c)
                sum[c] += rgba[(size_t(y) * w + x) * 4 + c];
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>(n != 0 ? (sum[c] + n / 2) / n : 0);
}

// A block of one colour: both end points the colour in 5:6:5, every index 0.
void ColorBlock(const uint8_t color[4], uint8_t* out)
{
    const uint16_t c565 = static_cast<uint16_t>(((color[0] >> 3) << 11) | ((color[1] >> 2) << 5) | (color[2] >> 3));
    // Low byte first: pure red is 0xF800 and is stored as 00 F8 in both end points.
    out[0] = out[2] = static_cast<uint8_t>(c565);
    out[1] = out[3] = static_cast<uint8_t>(c565 >> 8);
    std::memset(out + 4, 0, 4);
}

void EncodeLevel(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, uint32_t format, uint8_t* out)
{
    if (format == kSubstancePixelRGBA8)
    {
        std::memcpy(out, rgba.data(), rgba.size());
        return;
    }
    if (format == kSubstancePixelPacked4)
    {
        // Each byte holds the top nibbles of two channels of the average colour of its 8x8 area's first block.
        const size_t bytes = SubstancePixelLevelSize(w, h, format);
        uint8_t average[4];
        BlockAverage(rgba, w, h, 0, 0, average);
        // Even bytes take red and green, odd bytes blue and alpha, so opaque red gives F0 0F
        // repeated.
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>((average[(2 * i) & 3] & 0xF0) | (average[(2 * i + 1) & 3] >> 4));
        return;
    }
    // Rounded up, so levels smaller than 4 pixels still write a whole block.
    const uint32_t blocksX = std::max(1u, (w + 3) / 4), blocksY = std::max(1u, (h + 3) / 4);
    for (uint32_t by = 0; by < blocksY; ++by)
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            uint8_t average[4];
            BlockAverage(rgba, w, h, bx * 4, by * 4, average);
            if (format == kSubstancePixelBlock8)
                ColorBlock(average, out), out += 8;
            else if (format == kSubstancePixelBlock16)
            {
                // Equal alpha end points make index 0 the average alpha. This 8-byte alpha half
                // comes before the colour half.
                out[0] = out[1] = average[3];
                std::memset(out + 2, 0, 6);
                ColorBlock(average, out + 8);
                out += 16;
            }
            else
            {
                // Differential mode, no difference, table 0, every index 0.
                out[0] = static_cast<uint8_t>(average[0] & 0xF8);
                // The low three bits of each colour byte hold the second half's difference, so
                // they must be zero for both halves to match.
                out[1] = static_cast<uint8_t>(average[1] & 0xF8);
                out[2] = static_cast<uint8_t>(average[2] & 0xF8);
                out[3] = 0x02;
                std::memset(out + 4, 0, 4);
                out += 8;
            }
        }
}
}

// The source of the red channel alone decides the size, even if the other channels read other
// sources. Without that source the result is 1x1 with one level.
SubstanceOutputSize SubstanceSizeOf(const SubstanceLinkedGraph& graph, const SubstanceLinkedOutput& output,
                                    SubstanceInputValueLookup values, const void* context)
{
    SubstanceOutputSize size;
    const SubstanceLinkedSource* s = graph.FindSource(output.block.channels[0].outputUid);
    if (s == nullptr)
        return size;
    uint32_t log2W = s->log2Width, log2H = s->log2Height;
    // The size input carries logarithms, not pixels: 2 and 3 give 4x8. It replaces both stored
    // sizes.
    if (const float* v = s->sizeInput != 0 ? values(context, s->sizeInput) : nullptr)
    {
        log2W = static_cast<uint32_t>(std::clamp(Truncated(v[0]), 0, int32_t(kSubstanceMaxLog2Size)));
        log2H = static_cast<uint32_t>(std::clamp(Truncated(v[1]), 0, int32_t(kSubstanceMaxLog2Size)));
    }
    size.width = 1u << log2W;
    size.height = 1u << log2H;
    const uint32_t full = SubstanceFullMipCount(size.width, size.height);
    // 0 asks for the full chain, and a larger count than the full chain is cut to it.
    size.mipCount = output.mipmaps == 0 ? full : std::min<uint32_t>(output.mipmaps, full);
    return size;
}

std::vector<uint8_t> SubstanceEvaluateOutput(const SubstanceLinkedGraph& graph, const SubstanceLinkedOutput& output,
                                             uint32_t width, uint32_t height, SubstanceInputValueLookup values,
                                             const void* context)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
    for (int c = 0; c < 4; ++c)
    {
        const SubstanceChannelSource& channel = output.block.channels[c];
        const SubstanceLinkedSource* s = graph.FindSource(channel.outputUid);
        // A channel without a source stays 0.
        if (s == nullptr)
            continue;
        const EvaluatedSource e = Evaluate(*s, values, context);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                uint8_t pixel[4];
                SourcePixel(*s, e.colorA, e.parameter, e.seed, x, y, width, pixel);
                uint8_t v = pixel[channel.channel & 3];
                // Levels map 0 to levelA and 255 to levelB, so levelA = 1 with levelB = 0 inverts
                // the channel.
                if (output.levelsFlag != 0)
                    v = ToByte(channel.levelA + (channel.levelB - channel.levelA) * (v / 255.0f));
                rgba[(size_t(y) * width + x) * 4 + c] = v;
            }
    }
    return rgba;
}

void SubstanceEncodeChain(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t format,
                          uint32_t mipCount, uint8_t* destination)
{
    std::vector<uint8_t> level = rgba, next;
    uint32_t w = width, h = height;
    const uint32_t levels = mipCount == 0 ? SubstanceFullMipCount(width, height) : mipCount;
    for (uint32_t i = 0; i < levels; ++i)
    {
        EncodeLevel(level, w, h, format, destination);
        // The step uses this level's size, so it must come before w and h are halved.
        destination += SubstancePixelLevelSize(w, h, format);
        const uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
        // The last level needs no successor, so the final downsample is skipped.
        if (i + 1 < levels)
        {
            Downsample(level, w, h, next, nw, nh);
            level.swap(next);
        }
        w = nw;
        h = nh;
    }
}
