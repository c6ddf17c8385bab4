/*
 * Writes interleaved float frames as WAV through libsndfile, either into a byte vector or into a
 * file on disk. EncodeWav does the whole job in one call, with callbacks that let libsndfile treat
 * a MemoryWriter as a file. WavFileWriter keeps a file open between calls, so frames can arrive in
 * pieces. Both use the same layout check and format choice, and set clipping and the peak chunk
 * before the first frame is written.
 */
#include "Platform/AudioKit/AudioKitEncoder.h"
#include <sndfile.h>
#include <cstring>

namespace AudioKit
{
namespace
{
struct MemoryWriter
{
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;
};

sf_count_t WriterLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryWriter*>(user)->bytes.size());
}

// Unlike the decoder's seek, this one may go past the end; the next write then fills the gap with
// zeros.
sf_count_t WriterSeek(sf_count_t offset, int whence, void* user)
{
    MemoryWriter& writer = *static_cast<MemoryWriter*>(user);
    sf_count_t base = whence == SEEK_CUR ? writer.position : whence == SEEK_END ? static_cast<sf_count_t>(writer.bytes.size()) : 0;
    if (base + offset < 0)
        return -1;
    writer.position = base + offset;
    return writer.position;
}

sf_count_t WriterRead(void* destination, sf_count_t count, void* user)
{
    MemoryWriter& writer = *static_cast<MemoryWriter*>(user);
    sf_count_t available = static_cast<sf_count_t>(writer.bytes.size()) - writer.position;
    sf_count_t taken = count < available ? count : available;
    // After a seek past the end, available is negative, so this test also keeps a negative count
    // out of memcpy.
    if (taken <= 0)
        return 0;
    std::memcpy(destination, writer.bytes.data() + writer.position, static_cast<size_t>(taken));
    writer.position += taken;
    return taken;
}

sf_count_t WriterWrite(const void* source, sf_count_t count, void* user)
{
    MemoryWriter& writer = *static_cast<MemoryWriter*>(user);
    if (count <= 0)
        return 0;
    // The vector grows only when the write ends past it: rewriting 44 bytes at position 0 of a
    // 1000-byte file leaves the size at 1000. This is how a header can be updated in place.
    size_t end = static_cast<size_t>(writer.position + count);
    if (writer.bytes.size() < end)
        writer.bytes.resize(end);
    std::memcpy(writer.bytes.data() + writer.position, source, static_cast<size_t>(count));
    writer.position += count;
    return count;
}

sf_count_t WriterTell(void* user)
{
    return static_cast<MemoryWriter*>(user)->position;
}

int FormatOf(WavSampleFormat format)
{
    return SF_FORMAT_WAV | (format == WavSampleFormat::kPcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
}

// Up to 8 channels can be written, though DecodeSoundBytes refuses more than 2.
bool ValidLayout(int channels, int sampleRate)
{
    return channels >= 1 && channels <= 8 && sampleRate >= 1000 && sampleRate <= 384000;
}
}  // namespace

std::vector<unsigned char> EncodeWav(const float* frames, uint32_t frameCount, int channels, int sampleRate, WavSampleFormat format)
{
    // Null frames are accepted with a count of 0, which gives a WAV with no audio in it.
    if (!ValidLayout(channels, sampleRate) || (frames == nullptr && frameCount != 0))
        return {};
    MemoryWriter writer;
    SF_VIRTUAL_IO io{&WriterLength, &WriterSeek, &WriterRead, &WriterWrite, &WriterTell};
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = FormatOf(format);
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &writer);
    if (file == nullptr)
        return {};
    // Clipping rather than wrapping keeps over-range synthesis from turning into loud clicks.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The peak chunk carries the time of writing: without it the same frames give the same bytes.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    sf_count_t written = frameCount == 0 ? 0 : sf_writef_float(file, frames, frameCount);
    // Closing finishes the header through the writer's callbacks, so the bytes must not be taken
    // before this. A short write then discards everything rather than returning a cut sound.
    sf_close(file);
    if (written != static_cast<sf_count_t>(frameCount))
        return {};
    return writer.bytes;
}

WavFileWriter::~WavFileWriter()
{
    Close();
}

bool WavFileWriter::Open(const std::string& path, int channels, int sampleRate, WavSampleFormat format, std::string& error)
{
    // An earlier file is finished first, even if the new one then fails to open.
    Close();
    if (!ValidLayout(channels, sampleRate))
    {
        error = "bad channel count or sample rate";
        return false;
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = FormatOf(format);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        // With no handle to ask, a null argument makes libsndfile describe the last failed open.
        error = sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    m_File = file;
    m_Channels = channels;
    return true;
}

// The frames must hold frameCount times the channel count given to Open. False means no file is
// open or fewer frames were written than asked.
bool WavFileWriter::Write(const float* frames, uint32_t frameCount)
{
    if (m_File == nullptr)
        return false;
    return sf_writef_float(static_cast<SNDFILE*>(m_File), frames, frameCount) == static_cast<sf_count_t>(frameCount);
}

void WavFileWriter::Close()
{
    if (m_File != nullptr)
        sf_close(static_cast<SNDFILE*>(m_File));
    // Clearing the pointer makes a second Close do nothing, which the destructor and Open rely on.
    m_File = nullptr;
}
}  // namespace AudioKit
