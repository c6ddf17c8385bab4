/*
 * Runs the player's audio on a fixed clock: for each player frame it mixes that frame's share of
 * samples, keeps running totals and can write the mix to a WAV file. ConfigureAudioPlayerRun sets
 * the options and the resource reader, StepAudioPlayerRun does the work per frame, and
 * EndAudioPlayerRun resets everything. All of them share the single state returned by Run().
 */
#include "Runtime/Audio/AudioPlayerRun.h"
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
struct AudioPlayerRun
{
    bool configured = false;
    AudioPlayerRunOptions options;
    AudioKit::WavFileWriter capture;
    std::vector<float> block;
    uint32_t remainder = 0;
    AudioPlayerRunTotals totals;
};

AudioPlayerRun& Run()
{
    static AudioPlayerRun s_Run;
    return s_Run;
}

// Relative resource paths name files in the bundle's data folder; the range checks are the file reader's.
bool ReadResourceInDataFolder(const StreamedResource& resource, dynamic_array<uint8_t>& bytes)
{
    const std::string& folder = Run().options.dataFolder;
    // An empty folder, an empty name or an absolute path goes to the file reader unchanged.
    if (folder.empty() || resource.m_Source.empty() || resource.m_Source.c_str()[0] == '/')
        return ReadAudioResourceFromFile(resource, bytes);
    // A stored name that climbs out of the data folder is refused rather than followed.
    if (std::string(resource.m_Source.c_str()).find("..") != std::string::npos)
    {
        // The test looks for two dots anywhere, so a plain name such as "a..b" is refused too.
        VELMO_LOG_ERROR_FORMAT("The audio resource path %s leaves the data folder.", resource.m_Source.c_str());
        return false;
    }
    StreamedResource inFolder = resource;
    inFolder.m_Source = (folder + "/" + resource.m_Source.c_str()).c_str();
    return ReadAudioResourceFromFile(inFolder, bytes);
}
}  // namespace

uint32_t AudioFramesForPlayerFrame(int sampleRate, int fps, uint32_t& remainder)
{
    if (sampleRate <= 0 || fps <= 0)
        return 0;
    const uint32_t rate = static_cast<uint32_t>(sampleRate);
    const uint32_t perSecond = static_cast<uint32_t>(fps);
    // Carries the fraction so that no samples are lost. At 44100 Hz and 24 fps a frame is due
    // 1837.5 samples: the first gives 1837 and carries 12, the second reaches 24, gives 1838 and
    // carries 0. A carry below fps on entry stays below it.
    remainder += rate % perSecond;
    uint32_t frames = rate / perSecond;
    if (remainder >= perSecond)
    {
        remainder -= perSecond;
        ++frames;
    }
    return frames;
}

bool ConfigureAudioPlayerRun(const AudioPlayerRunOptions& options, std::string& error)
{
    AudioPlayerRun& run = Run();
    // Ends the previous run first, which closes its capture and clears its totals. If the new
    // capture then fails to open, the run stays unconfigured with default options.
    EndAudioPlayerRun();
    run.options = options;
    if (!options.capturePath.empty() &&
        !run.capture.Open(options.capturePath, AudioKit::kMixChannels, AudioKit::kDefaultSampleRate, AudioKit::WavSampleFormat::kFloat32, error))
    {
        error = "--audio-out cannot write " + options.capturePath + ": " + error;
        run.options = AudioPlayerRunOptions();
        return false;
    }
    // The classes the player meets only in stored data: naming them keeps their files linked.
    (void)AudioClip::GetTypeRecordStatic();
    (void)AudioSource::GetTypeRecordStatic();
    (void)AudioManager::GetTypeRecordStatic();
    SetAudioResourceReader(&ReadResourceInDataFolder);
    run.configured = true;
    return true;
}

bool IsAudioPlayerRunConfigured()
{
    return Run().configured;
}

AudioKit::OutputType AudioPlayerRunOutput()
{
    return Run().options.realtime ? AudioKit::OutputType::kDevice : AudioKit::OutputType::kLoopback;
}

void StepAudioPlayerRun()
{
    AudioPlayerRun& run = Run();
    AudioManager* manager = GetAudioManagerIfExists();
    if (!run.configured || run.options.realtime || manager == nullptr || !manager->IsAudioStarted())
        return;
    const int rate = manager->GetOutputSampleRate();
    const uint32_t frames = AudioFramesForPlayerFrame(rate, run.options.fixedFps > 0 ? run.options.fixedFps : 60, run.remainder);
    run.block.resize(static_cast<size_t>(frames) * AudioKit::kMixChannels);
    // When nothing was mixed, the totals and the capture stay as they were.
    if (frames == 0 || !manager->RenderFrames(run.block.data(), frames))
        return;
    run.totals.started = true;
    run.totals.sampleRate = rate;
    run.totals.frames += frames;
    for (float sample : run.block)
        run.totals.peak = std::max(run.totals.peak, std::fabs(sample));
    if (run.capture.IsOpen() && !run.capture.Write(run.block.data(), frames))
    {
        VELMO_LOG_ERROR_FORMAT("--audio-out: writing %s failed; the capture stops here.", run.options.capturePath.c_str());
        // Closing makes IsOpen false, so the error is logged once while mixing and totals go on.
        run.capture.Close();
    }
}

// Clears the totals too, so read GetAudioPlayerRunTotals before calling this.
void EndAudioPlayerRun()
{
    AudioPlayerRun& run = Run();
    run.capture.Close();
    run.configured = false;
    run.remainder = 0;
    run.totals = AudioPlayerRunTotals();
    run.options = AudioPlayerRunOptions();
    SetAudioResourceReader(nullptr);
}

AudioPlayerRunTotals GetAudioPlayerRunTotals()
{
    return Run().totals;
}
