/*
 * Turns sound bytes in memory into interleaved float samples, by two separate routes.
 * DecodeSoundBytes lets libsndfile pull the bytes through callbacks over a MemoryReader, checks
 * the header against the limits, and only then allocates and reads. DecodeRawPcm16 has no header
 * to go by, so the caller gives the layout and the samples are converted directly. Both reset the
 * output first and leave it empty on failure.
 */
#include "Platform/AudioKit/AudioKitDecoder.h"
#include <sndfile.h>
#include <cstring>
#include "Platform/AudioKit/AudioKitStream.h"

namespace AudioKit
{
namespace
{
// libsndfile reads through these callbacks from a byte range we own; it never sees a file.
struct MemoryReader
{
    // The bytes are borrowed and must outlive the open SNDFILE. The callbacks keep position
    // between 0 and size.
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<MemoryReader*>(user)->size;
}

// Any whence other than SEEK_CUR or SEEK_END counts from the start. At position 40 of 100, a seek
// of -50 from the current place would land at -10, so it answers -1 and the position stays 40.
// Landing exactly on the end is allowed.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(user);
    sf_count_t base = whence == SEEK_CUR ? reader.position : whence == SEEK_END ? reader.size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > reader.size)
        return -1;
    reader.position = target;
    return reader.position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(user);
    if (count <= 0)
        return 0;
    sf_count_t available = reader.size - reader.position;
    // Near the end the read is cut short: at position 90 of 100, a request for 64 bytes gives 10,
    // and the next one gives 0.
    sf_count_t taken = count < available ? count : available;
    std::memcpy(destination, reader.data + reader.position, static_cast<size_t>(taken));
    reader.position += taken;
    return taken;
}

// Fills the write slot of the callback table; the file is opened for reading only, so it takes no
// bytes.
sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<MemoryReader*>(user)->position;
}

SoundType TypeOfFormat(int format)
{
    // The mask drops the sample encoding and byte order, so 16-bit and float WAV files give the
    // same type.
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV: return kSoundTypeWav;
        case SF_FORMAT_AIFF: return kSoundTypeAiff;
        case SF_FORMAT_FLAC: return kSoundTypeFlac;
        case SF_FORMAT_OGG: return kSoundTypeOggVorbis;
        default: return kSoundTypeUnknown;
    }
}

// These kinds are refused on the hint alone, before the bytes are looked at.
bool IsUndecodableType(SoundType type)
{
    return type == kSoundTypeMpeg || type == kSoundTypeMod || type == kSoundTypeIt || type == kSoundTypeS3m || type == kSoundTypeXm;
}
}  // namespace

Result DecodeSoundBytes(const void* data, size_t size, SoundType typeHint, DecodedSound& out)
{
    out = DecodedSound();
    if (IsUndecodableType(typeHint))
        return kErrFormat;
    if (data == nullptr || size == 0)
        return kErrFileBad;
    // libsndfile (Debian's 1.2.0) keeps the Vorbis header record it made when it refuses an Ogg stream, about
    // 6 KB a time, so cut or damaged downloads leaked; libvorbisfile refuses the same streams and frees what it
    // made, so an Ogg stream it cannot open never reaches libsndfile.
    if (LooksLikeOgg(data, size))
    {
        // Only whether the stream opens matters: the probe is dropped at the end of this block,
        // and its error code is returned unchanged.
        std::unique_ptr<StreamDecoder> probe;
        const Result opened = StreamDecoder::Open(static_cast<const unsigned char*>(data), size, probe);
        if (opened != kOk)
            return opened;
    }
    MemoryReader reader{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    SF_INFO info;
    // libsndfile wants the format field to be 0 when opening for reading; it fills the structure
    // from the header.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (file == nullptr)
        return kErrFormat;
    SoundType type = TypeOfFormat(info.format);
    Result result = kOk;
    // The checks come before any allocation sized by the header. The cap is 28,800,000 frames,
    // which in stereo floats is about 230 MB. The negative test precedes the unsigned cast, which
    // would turn -1 into a huge count.
    if (type == kSoundTypeUnknown)
        result = kErrFormat;
    else if (info.channels < 1 || info.channels > kMaxDecodedChannels || info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate)
        result = kErrFormat;
    else if (info.frames < 0 || static_cast<uint64_t>(info.frames) > kMaxDecodedFrames)
        result = kErrFileBad;
    if (result == kOk)
    {
        out.type = type;
        out.channels = info.channels;
        out.frequency = info.samplerate;
        // The header's frame count may promise more than the bytes hold: read what is there.
        out.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        // If a stereo header promises 1000 frames and 600 are read, the vector shrinks from 2000
        // to 1200 samples and frames becomes 600.
        sf_count_t read = out.samples.empty() ? 0 : sf_readf_float(file, out.samples.data(), info.frames);
        if (read < 0)
            read = 0;
        out.frames = static_cast<uint32_t>(read);
        out.samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
        if (out.frames == 0)
            result = kErrFileEndOfData;
    }
    // Failures after opening set result instead of returning, so each of them reaches this close
    // while the reader is still in scope.
    sf_close(file);
    if (result != kOk)
        out = DecodedSound();
    return result;
}

Result DecodeRawPcm16(const void* data, size_t size, int channels, int frequency, DecodedSound& out)
{
    out = DecodedSound();
    if (channels < 1 || channels > kMaxDecodedChannels || frequency < kMinSampleRate || frequency > kMaxSampleRate)
        return kErrInvalidParam;
    // Null with size 0 is accepted and gives an empty sound with kOk, whereas DecodeSoundBytes
    // answers kErrFileBad for no bytes.
    if (data == nullptr && size != 0)
        return kErrInvalidParam;
    size_t frameBytes = 2u * static_cast<size_t>(channels);
    // Whole frames only: 10 bytes of stereo, at 4 bytes a frame, give 2 frames and the last 2
    // bytes are dropped.
    size_t frames = size / frameBytes;
    if (frames > kMaxDecodedFrames)
        return kErrFileBad;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out.type = kSoundTypeRaw;
    out.channels = channels;
    out.frequency = frequency;
    out.frames = static_cast<uint32_t>(frames);
    out.samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < out.samples.size(); ++i)
    {
        // Joining the bytes low first gives the same value on any host byte order. Bytes 00 80
        // make -32768, which becomes -1.0; FF 7F makes 32767, just under 1.0.
        int16_t value = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        out.samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return kOk;
}

}  // namespace AudioKit
