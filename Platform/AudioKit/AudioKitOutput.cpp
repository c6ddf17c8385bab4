/*
 * Carries finished stereo float blocks to OpenAL through one streaming source and a small fixed
 * set of buffers. A buffer leaves the free list when it is filled and queued, and returns once the
 * source has played it. The loopback path queues a block and renders it back in the same call,
 * while the device path leaves playback to OpenAL and is paced by the free buffers. Opening begins
 * by closing whatever was open, and a failed open ends closed.
 */
#include "Platform/AudioKit/AudioKitOutput.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace AudioKit
{
namespace
{
constexpr int kLoopbackBuffers = 4;
constexpr int kDeviceBuffers = 4;

ALCdevice* AsDevice(void* device)
{
    return static_cast<ALCdevice*>(device);
}
}  // namespace

OpenALCarrier::~OpenALCarrier()
{
    Close();
}

bool OpenALCarrier::CreateSource(int bufferCount)
{
    ALCcontext* context = static_cast<ALCcontext*>(m_Context);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
        return false;
    // Reading the error also clears it, so the check after the buffers sees only what happened
    // here.
    alGetError();
    alGenSources(1, &m_Source);
    m_AllBuffers.resize(static_cast<size_t>(bufferCount));
    alGenBuffers(bufferCount, m_AllBuffers.data());
    if (alGetError() != AL_NO_ERROR)
        return false;
    // Every buffer starts free. The full list is kept apart because Close must delete the queued
    // ones as well.
    m_FreeBuffers = m_AllBuffers;
    // The kit's stereo mix goes to the speakers as it is: no virtualisation, no distance or cone, unit gain.
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(m_Source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(m_Source, AL_GAIN, 1.0f);
    return alGetError() == AL_NO_ERROR;
}

bool OpenALCarrier::OpenLoopback(int sampleRate)
{
    Close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    // The loopback calls belong to an extension, so they are looked up at run time rather than
    // linked.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (openLoopback == nullptr || formatSupported == nullptr)
        return false;
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr)
        return false;
    // Stored before the checks that follow, so Close can release the device if one of them fails.
    m_Device = device;
    m_Loopback = true;
    m_SampleRate = sampleRate;
    if (!formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        Close();
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_HRTF_SOFT, ALC_FALSE, 0};
    m_Context = alcCreateContext(device, attributes);
    if (m_Context == nullptr || !CreateSource(kLoopbackBuffers))
    {
        Close();
        return false;
    }
    return true;
}

bool OpenALCarrier::OpenDevice(int sampleRate, int blockFrames)
{
    Close();
    (void)blockFrames;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return false;
    m_Device = device;
    m_Loopback = false;
    m_SampleRate = sampleRate;
    // The frequency is a request: a device running at another rate still plays correctly, as each
    // buffer carries its own rate and OpenAL resamples it.
    const ALCint attributes[] = {ALC_FREQUENCY, sampleRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    m_Context = alcCreateContext(device, attributes);
    if (m_Context == nullptr || !CreateSource(kDeviceBuffers))
    {
        Close();
        return false;
    }
    return true;
}

// Works on a half-opened carrier, and again on a closed one, since each handle is tested and then
// reset.
void OpenALCarrier::Close()
{
    if (m_Context != nullptr)
    {
        alcMakeContextCurrent(static_cast<ALCcontext*>(m_Context));
        if (m_Source != 0)
        {
            alSourceStop(m_Source);
            // A buffer still attached to a source cannot be deleted, so the source lets go of its
            // queue first.
            alSourcei(m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_Source);
        }
        if (!m_AllBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_AllBuffers.size()), m_AllBuffers.data());
        // The context must not be current when it is destroyed, and it must be gone before its
        // device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_Context));
    }
    if (m_Device != nullptr)
        alcCloseDevice(AsDevice(m_Device));
    m_Source = 0;
    m_AllBuffers.clear();
    m_FreeBuffers.clear();
    m_Context = nullptr;
    m_Device = nullptr;
}

void OpenALCarrier::ReclaimPlayed()
{
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        m_FreeBuffers.push_back(buffer);
    }
}

void OpenALCarrier::PlayIfStopped()
{
    // A source that runs out of buffers stops by itself and has to be started again; calling play
    // on one already playing would restart it from the head of its queue.
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(m_Source);
}

bool OpenALCarrier::RenderThrough(const float* frames, float* out, uint32_t frameCount)
{
    if (m_Device == nullptr || !m_Loopback || frameCount == 0)
        return false;
    // The current context is shared by the whole process, so each entry point selects its own
    // before any al call.
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_Context));
    ReclaimPlayed();
    if (m_FreeBuffers.empty())
        return false;
    ALuint buffer = m_FreeBuffers.back();
    m_FreeBuffers.pop_back();
    // The size is in bytes: 512 frames are 512 * 2 * 4 = 4096. OpenAL copies them, so the caller
    // may reuse its array at once.
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, frames, static_cast<ALsizei>(frameCount * 2u * sizeof(float)), m_SampleRate);
    alSourceQueueBuffers(m_Source, 1, &buffer);
    PlayIfStopped();
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(AsDevice(m_Device), "alcRenderSamplesSOFT"));
    if (render == nullptr)
        return false;
    // A loopback device advances only by this call, so the block just queued is what it plays.
    render(AsDevice(m_Device), out, static_cast<ALCsizei>(frameCount));
    ReclaimPlayed();
    return true;
}

int OpenALCarrier::FreeBlocks()
{
    if (m_Device == nullptr)
        return 0;
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_Context));
    ReclaimPlayed();
    return static_cast<int>(m_FreeBuffers.size());
}

// Does not reclaim played buffers itself, so call FreeBlocks first; with none free the block is
// dropped.
void OpenALCarrier::QueueBlock(const float* frames, uint32_t frameCount)
{
    if (m_Device == nullptr || m_FreeBuffers.empty())
        return;
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_Context));
    ALuint buffer = m_FreeBuffers.back();
    m_FreeBuffers.pop_back();
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, frames, static_cast<ALsizei>(frameCount * 2u * sizeof(float)), m_SampleRate);
    alSourceQueueBuffers(m_Source, 1, &buffer);
    PlayIfStopped();
}
}  // namespace AudioKit
