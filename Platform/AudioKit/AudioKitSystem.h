// The kit's system: sounds, the channel pool with its real and virtual voices, the group tree under the master,
// the 64-bit DSP clock and the output. Tests and fixed-clock runs step the mixer by hand (mixFrames,
// renderOutput); with the device output a mixer thread does it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include "Platform/AudioKit/AudioKitChannel.h"
#include "Platform/AudioKit/AudioKitChannelGroup.h"
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Platform/AudioKit/AudioKitOutput.h"
#include "Platform/AudioKit/AudioKitResult.h"
#include "Platform/AudioKit/AudioKitSound.h"
#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{
// A file the caller serves (a download still arriving): open gives its size, a handle and user data for the other
// three; read answers kErrFileEof with the bytes it had when they were fewer than asked, and kErrNotReady when it
// has none yet at the position.
using FileOpenCallback = Result (*)(const void* name, uint32_t* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, uint32_t size, uint32_t* read, void* userData);
using FileSeekCallback = Result (*)(void* handle, uint32_t position, void* userData);

struct CreateSoundInfo
{
    SoundType suggestedType = kSoundTypeUnknown;
    // kModeOpenRaw: the PCM16 layout of the bytes; kModeOpenUser: the channels and rate of the caller's float frames.
    int rawChannels = 0;
    int rawFrequency = 0;
    // kModeOpenUser: the sound's length in bytes (channels x 4 x frames) and the caller's callbacks (read required).
    // A sample is read whole at createSound; a stream (kModeCreateStream) is read as its channels play, decodeBufferSize
    // bytes a read (16 KiB when 0).
    uint32_t length = 0;
    PcmReadCallback pcmRead = nullptr;
    PcmSetPositionCallback pcmSetPosition = nullptr;
    // With all four file callbacks, createSound's data is the name handed to open, and the sound's bytes are read
    // through them, decodeBufferSize bytes a read (16 KiB when 0), before it is made as from memory.
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    uint32_t decodeBufferSize = 0;
    // The made sound's user data (getUserData), set before createSound returns.
    void* userData = nullptr;
};

// A file served through callbacks larger than this is refused (kErrFileBad) rather than read on.
constexpr uint64_t kMaxUserFileBytes = 256ull * 1024ull * 1024ull;

// Where a test makes the kit answer a result of its choosing (the next count calls there).
enum class FaultPoint
{
    kCreateSound = 0,
    kPlaySound = 1,
    kSetPosition = 2,
    kCreate = 3,
    kGetNumDrivers = 4,
    kGetDriverCaps = 5,
    kSetSpeakerMode = 6,
    kSetDSPBufferSize = 7,
    kSetSoftwareFormat = 8,
    kSetSoftwareChannels = 9,
    kInit = 10,
    kCreateChannelGroup = 11,
    kSetDriver = 12,
    kSetOutput = 13,
    kCount = 14
};
// The kit's system events: 0 the list of output devices changed.
using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);
// Told the name of every channel setting the kit takes ("setMute", "set3DAttributes", ...), in order.
using CallObserver = void (*)(void* user, const char* call);

class System
{
public:
    static Result Create(System** system);
    // Test hook: the next systems made answer result at the point (count calls); Create itself too.
    static void SetFaultForNewSystems(FaultPoint point, Result result, int count);
    static void ClearFaultsForNewSystems();
    ~System();

    Result setOutput(OutputType output);
    Result getOutput(OutputType* output) const;
    Result setSoftwareFormat(int sampleRate);
    Result getSoftwareFormat(int* sampleRate) const;
    Result setDSPBufferSize(uint32_t frames, int count);
    Result getDSPBufferSize(uint32_t* frames, int* count) const;
    // The real voices: channels beyond them keep their place (virtual) but are not mixed.
    Result setSoftwareChannels(int count);
    // maxChannels: the virtual voice count, the pool's size. A device that does not open falls back to no sound.
    Result init(int maxChannels);
    Result close();
    Result release();

    // Runs the end callbacks of channels that reached their end.
    Result update();
    Result getMasterChannelGroup(ChannelGroup** group);
    // The graph view's output unit, which the master head and the kit's reverb unit feed (DSP::getInput).
    DSP* GraphOutputUnit();
    Result createChannelGroup(const char* name, ChannelGroup** group);
    // A group beside the master rather than under it: its channels mix straight into the output, so the master's
    // mute, volume, pause and units leave them alone (a sound the platform plays itself while the game's is muted).
    // Released, its children and channels move under the master.
    Result createOutputGroup(const char* name, ChannelGroup** group);
    // With the info's file callbacks, the file is read through them at once: a refused open or a read answering
    // kErrNotReady (the bytes have not arrived) makes no sound and answers that result, for the caller to try again.
    // With kModeNonBlocking the sound is made at once but opens over later update() calls (getOpenState); playing it
    // before answers kErrNotReady.
    Result createSound(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound);
    // How many update() calls a non-blocking open takes (1 by default; 0 opens at once).
    Result setNonBlockingUpdates(int updates);
    // The next count calls at the point answer result (createSound only when a type is hinted, if asked).
    Result setFault(FaultPoint point, Result result, int count, bool onlyWithTypeHint = false);
    // Test hooks: what a fault point answers now (counting it down), and the channel call observer.
    Result TakeFault(FaultPoint point, bool typeHint) const;
    void setCallObserver(CallObserver observer, void* user);
    void NoteCall(const char* call);
    // Sounds made from float frames the caller owns (synthesised, or decoded by the caller).
    Result createSoundFromFrames(const float* frames, uint32_t frameCount, int channels, int frequency, Mode mode, Sound** sound);
    // 10 when every virtual voice is taken.
    Result playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel);
    Result getDSPClock(uint64_t* clock) const;
    // Units: a description's create callback runs inside createDSP (a failing one makes no unit).
    Result createDSP(const DSPDescription* description, DSP** dsp);
    // A unit of a kind the kit makes itself (DSPType); an unknown kind answers 37.
    Result createDSPByType(DSPType type, DSP** dsp);
    // A channel whose input is the unit instead of a sound: each mix block pulls the unit (its read callback with a
    // silent input block, or silence while it is bypassed or inactive) and plays what it gives at the mix rate,
    // resampled by the channel's frequency like a sound. The unit leaves any chain it was on; one channel plays a
    // unit at a time (a second playDSP of it answers kErrInvalidParam). 10 when every virtual voice is taken.
    Result playDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel** channel);
    // The one listener (index 0): position, velocity, forward and up.
    Result set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity, const Vector3* forward, const Vector3* up);
    Result get3DListenerAttributes(int listener, Vector3* position, Vector3* velocity, Vector3* forward, Vector3* up) const;
    Result set3DRolloffCallback(RolloffCallback callback);
    Result getChannelsPlaying(int* channels) const;
    // Output drivers: the kit opens only the default device, so there is one driver (0, "Default device", the zero
    // identifier); setDriver takes 0 and refuses any other index.
    Result getNumDrivers(int* count) const;
    Result getDriver(int* driver) const;
    Result getDriverInfo(int driver, char* name, int nameSize, DriverGuid* guid) const;
    Result setDriver(int driver);
    // The default device's capabilities: no capability bits, stereo (speaker mode 2).
    Result getDriverCaps(int driver, uint32_t* caps, int* speakerMode) const;
    // Speaker modes 1..7 are kept (the mix stays stereo).
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode) const;
    // Called from update() on the caller's thread: type 0 when the list of output devices changed.
    Result setCallback(SystemCallback callback);
    // Test hook (and the device layer's): the device list changed; the callback hears it at the next update().
    void NotifyDeviceListChanged() { m_DeviceListChanged = true; }

    // Mixes frameCount frames (interleaved stereo) in DSP blocks and advances the clock; any output.
    Result mixFrames(float* out, uint32_t frameCount);
    // Loopback output: mixes frameCount frames and reads back what the OpenAL device made of them.
    Result renderOutput(float* out, uint32_t frameCount);
    OutputType ActiveOutput() const { return m_ActiveOutput; }
    int SampleRate() const { return m_SampleRate; }

    std::recursive_mutex& MixLock() const { return m_Lock; }
    int CountChannelsIn(const ChannelGroup* group) const;
    Result ReleaseGroup(ChannelGroup* group);
    Result ReleaseSound(Sound* sound);
    Result ReleaseDSP(DSP* dsp);
    uint32_t BlockFrames() const { return m_BlockFrames; }
    // A block of scratch for units that scale their input; sized at init.
    float* UnitScratch() { return m_UnitScratch.data(); }
    void NoteBus(ChannelGroup* group);

private:
    System() = default;
    void MixBlock(float* out, uint32_t frameCount);
    void CollectBuses(uint32_t frameCount);
    void MixBuses(float* out, uint32_t frameCount, uint64_t clock);
    float Attenuation3D(Channel& channel);
    Result CreateSoundFromInfo(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound);
    Result CreateSoundNow(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound);
    Result CreateSoundFromUserFile(const void* name, Mode mode, const CreateSoundInfo& info, Sound** sound);
    Result MakeGroup(const char* name, ChannelGroup** group);
    Result CreateStreamedSound(const unsigned char* data, size_t size, Mode mode, Sound** sound);
    Result CreateUserSound(Mode mode, const CreateSoundInfo& info, Sound** sound);
    void MixerThreadLoop();
    void StopMixerThread();

    mutable std::recursive_mutex m_Lock;
    OutputType m_RequestedOutput = OutputType::kLoopback;
    OutputType m_ActiveOutput = OutputType::kNoSound;
    int m_SampleRate = kDefaultSampleRate;
    uint32_t m_BlockFrames = kDefaultBlockFrames;
    int m_BlockCount = 4;
    int m_RealChannels = 64;
    bool m_Initialized = false;
    uint64_t m_Clock = 0;
    std::vector<std::unique_ptr<Channel>> m_Channels;
    std::vector<std::unique_ptr<ChannelGroup>> m_Groups;
    std::vector<std::unique_ptr<Sound>> m_Sounds;
    ChannelGroup* m_Master = nullptr;
    // The graph view's output unit and the kit's reverb unit, fed into it (made on first use).
    std::unique_ptr<DSP> m_OutputUnit;
    std::unique_ptr<DSP> m_ReverbUnit;
    void MixUnitChannel(Channel& channel, bool audible, double step, float leftGain, float rightGain, float* out, uint32_t first, uint32_t last,
                        uint64_t blockStart);
    // Scratch of the mixer, sized at init so a block allocates nothing.
    std::vector<float> m_Block;
    // The silent input a played unit is pulled with.
    std::vector<float> m_SilentBlock;
    struct ActiveChannel
    {
        Channel* channel;
        GroupPath path;
    };
    std::vector<ActiveChannel> m_Active;
    std::vector<ChannelGroup*> m_Buses;
    std::vector<float> m_UnitScratch;
    std::vector<float> m_ChainScratch;
    std::vector<std::unique_ptr<DSP>> m_DSPs;
    RolloffCallback m_Rolloff = nullptr;
    int m_NonBlockingUpdates = 1;
    struct Fault
    {
        Result result = kOk;
        int count = 0;
        bool onlyWithTypeHint = false;
    };
    mutable Fault m_Faults[static_cast<int>(FaultPoint::kCount)];
    int m_SpeakerMode = 2;
    SystemCallback m_SystemCallback = nullptr;
    std::atomic<bool> m_DeviceListChanged{false};
    CallObserver m_CallObserver = nullptr;
    void* m_CallObserverUser = nullptr;
    Vector3 m_ListenerPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_ListenerVelocity{0.0f, 0.0f, 0.0f};
    Vector3 m_ListenerForward{0.0f, 0.0f, 1.0f};
    Vector3 m_ListenerUp{0.0f, 1.0f, 0.0f};
    OpenALCarrier m_Carrier;
    std::thread m_MixerThread;
    std::atomic<bool> m_MixerRunning{false};
};
}  // namespace AudioKit
