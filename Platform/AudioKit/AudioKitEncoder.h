// Writing sounds: float frames to WAV bytes (PCM16 or float) through libsndfile, in memory or to a file. The
// content builder makes the game's sounds with it and the player's --audio-out writes its capture with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AudioKit
{
enum class WavSampleFormat
{
    kPcm16,
    kFloat32
};

// Empty on failure (bad channel count or rate).
std::vector<unsigned char> EncodeWav(const float* frames, uint32_t frameCount, int channels, int sampleRate, WavSampleFormat format);

// Ogg Vorbis bytes through libvorbisenc at a VBR quality (-0.1 .. 1.0), with a fixed stream serial number so the
// same frames give the same bytes; empty on failure (bad channel count, rate or quality).
std::vector<unsigned char> EncodeOggVorbis(const float* frames, uint32_t frameCount, int channels, int sampleRate, float quality);

// The versions of the libraries the encoders above run on ("libsndfile-1.2.0 | Xiph.Org libVorbis 1.3.7"): a result
// kept from an earlier run is the same only under the same libraries.
std::string EncoderLibraryVersions();

// An open WAV file that frames are appended to; the header is completed by Close().
class WavFileWriter
{
public:
    ~WavFileWriter();
    // False with a reason when the file cannot be made.
    bool Open(const std::string& path, int channels, int sampleRate, WavSampleFormat format, std::string& error);
    bool Write(const float* frames, uint32_t frameCount);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

private:
    void* m_File = nullptr;  // SNDFILE
    int m_Channels = 0;
};
}  // namespace AudioKit
