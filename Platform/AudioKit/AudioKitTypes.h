// Modes, units and fixed facts of the kit: the mixing format, the block size and the pan law.
#pragma once
#include <cstdint>

namespace AudioKit
{
using Mode = uint32_t;
enum : Mode
{
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeNonBlocking = 0x10000
};

// The sound types a caller may hint; MPEG and the tracker formats have no decoder here and answer kErrFormat.
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAiff = 1,
    kSoundTypeFlac = 6,
    kSoundTypeIt = 10,
    kSoundTypeMod = 12,
    kSoundTypeMpeg = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3m = 17,
    kSoundTypeWav = 20,
    kSoundTypeXm = 21
};

enum TimeUnit : uint32_t
{
    kTimeUnitMs = 1,
    kTimeUnitPcm = 2,
    kTimeUnitPcmBytes = 4
};

enum class OutputType
{
    kNoSound,   // mixes nothing anyone hears; the clock still runs when stepped
    kLoopback,  // the OpenAL loopback device: frames rendered on request (tests, fixed-clock runs)
    kDevice     // the default OpenAL device, fed by the kit's mixer thread
};

constexpr int kMixChannels = 2;
constexpr int kDefaultSampleRate = 48000;
constexpr int kDefaultBlockFrames = 1024;
constexpr int kMaxRealChannels = 4095;

// The pan law, fixed here so that callers can compute what a channel gives: constant power over a quarter
// circle. A mono channel at pan p in [-1, 1] gets left = cos((p + 1) * pi / 4), right = sin((p + 1) * pi / 4)
// (0.7071 each at the centre); a stereo channel keeps its sides at the centre and is balanced towards one side by
// scaling the other with (1 - |p|).
struct Vector3
{
    float x;
    float y;
    float z;
};

// The 3D attenuation of a channel, asked once per block for every channel with a 3D level above 0; without one the
// kit uses min / max(distance, min) clamped to 0..1. Called on the mixer's side with the system's lock held.
class Channel;
using RolloffCallback = float (*)(Channel* channel, float distance);

// An output driver's identifier (128 bits); all zero for the default device.
struct DriverGuid
{
    uint32_t words[4];
};

struct PanGains
{
    float left;
    float right;
};
PanGains MonoPanGains(float pan);
PanGains StereoPanGains(float pan);
}  // namespace AudioKit
