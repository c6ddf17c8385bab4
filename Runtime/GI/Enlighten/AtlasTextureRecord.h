// One realtime lightmap atlas: its three CPU-side textures (irradiance, directionality, normals), their
// changed and valid flags and the count of system outputs that point into it. The solver's threads
// write pixels and raise flags while the main thread uploads and clears them: the flags are atomic and
// the pixels are written and uploaded only under the record's lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

struct AtlasTextureRecord
{
    enum { kIrradiance = 0, kDirectionality = 1, kNormals = 2, kOutputCount = 3 };

    int32_t textureIDs[kOutputCount] = {0, 0, 0};
    // The CPU pixels of each texture, taken once when it is made (nothing else makes them unique).
    uint8_t* pixels[kOutputCount] = {nullptr, nullptr, nullptr};
    std::atomic<bool> changed[kOutputCount] = {false, false, false};
    std::atomic<bool> valid[kOutputCount] = {false, false, false};
    std::atomic<int32_t> references{1};
    std::mutex pixelsLock;

    static AtlasTextureRecord* Create();
    static void Free(AtlasTextureRecord* record);
};
