/*
 * Produces the encoded game sounds, from a kept result when it still fits and by synthesis and
 * encoding otherwise. The kept entry is the encoder libraries' version text followed by the list
 * that WriteEncodedSounds makes; both must read back, and the versions must match, before it is
 * used. ReadEncodedSounds mirrors the writer field by field, so a change to one needs the same
 * change in the other.
 */
#include "Tools/ContentBuilder/EncodedGameSounds.h"
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include "Tools/ContentBuilder/ProgramResultCache.h"
#include "Tools/ContentBuilder/SoundSynth.h"
#include "Platform/AudioKit/AudioKitEncoder.h"
#include <cstring>

namespace
{
constexpr char kKeptName[] = "game-sounds";

// Eight bytes in the machine's own byte order, which Cursor::Word copies back the same way.
void PutWord(std::string& out, uint64_t value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A reading position in the kept bytes. Word's subtraction relies on at never passing the end, as
// the unsigned result would wrap.
struct Cursor
{
    std::string_view bytes;
    size_t at = 0;
    bool Word(uint64_t& value)
    {
        if (bytes.size() - at < sizeof(value))
            return false;
        // Copied rather than cast, since a word that follows a piece of any length may be
        // unaligned.
        memcpy(&value, bytes.data() + at, sizeof(value));
        at += sizeof(value);
        return true;
    }
    bool Piece(std::string_view& piece) { return ReadCachePiece(bytes, at, piece); }
};
}  // namespace

std::string WriteEncodedSounds(const std::vector<EncodedSound>& sounds)
{
    std::string out;
    PutWord(out, sounds.size());
    for (const EncodedSound& sound : sounds)
    {
        PutCachePiece(out, sound.name);
        PutWord(out, static_cast<uint64_t>(sound.sampleRate));
        PutWord(out, static_cast<uint64_t>(sound.channels));
        PutWord(out, sound.streamed ? 1 : 0);
        PutWord(out, sound.frames);
        PutCachePiece(out, sound.bytes.data(), sound.bytes.size());
    }
    return out;
}

bool ReadEncodedSounds(std::string_view bytes, std::vector<EncodedSound>& sounds)
{
    Cursor cursor{bytes};
    uint64_t count = 0;
    // Each sound takes far more than one byte, so a count above the byte count is false. Refusing
    // it here keeps a damaged count from asking for a huge vector.
    if (!cursor.Word(count) || count > bytes.size())
        return false;
    // Filled apart from the caller's vector, which therefore keeps its content on every false
    // return.
    std::vector<EncodedSound> read(static_cast<size_t>(count));
    for (EncodedSound& sound : read)
    {
        uint64_t rate = 0, channels = 0, streamed = 0;
        std::string_view name, encoded;
        if (!cursor.Piece(name) || !cursor.Word(rate) || !cursor.Word(channels) || !cursor.Word(streamed) || !cursor.Word(sound.frames) ||
            !cursor.Piece(encoded))
            return false;
        // The limits are checked while the values are still 64 bits wide, so the casts to int
        // below cannot lose anything. Empty bytes mark a failed encoding, which is never kept.
        if (rate == 0 || rate > 1000000 || channels == 0 || channels > 8 || streamed > 1 || encoded.empty())
            return false;
        sound.name.assign(name);
        sound.sampleRate = static_cast<int>(rate);
        sound.channels = static_cast<int>(channels);
        sound.streamed = streamed == 1;
        sound.bytes.assign(encoded.begin(), encoded.end());
    }
    // Bytes left over after the last sound mean that this is not such a list.
    if (cursor.at != bytes.size())
        return false;
    sounds = std::move(read);
    return true;
}

std::vector<EncodedSound> EncodeGameSounds()
{
    std::vector<EncodedSound> sounds;
    // The encoders are shared libraries, which an upgrade changes under the same program: the kept sounds name them.
    const std::string libraries = AudioKit::EncoderLibraryVersions();
    std::string_view kept;
    size_t at = 0;
    std::string_view keptLibraries;
    // The conditions run in order: ReadCachePiece moves at past the library versions, and the
    // sounds are read from there.
    if (FindProgramResult(kKeptName, kept) && ReadCachePiece(kept, at, keptLibraries) && keptLibraries == libraries &&
        ReadEncodedSounds(kept.substr(at), sounds))
        return sounds;
    sounds.clear();
    bool whole = true;
    for (const SynthSound& sound : SynthesizeGameSounds())
    {
        // The sample count divided by the channels gives frames: 96000 samples in 2 channels are
        // 48000 frames.
        EncodedSound encoded{sound.name, sound.sampleRate, sound.channels, sound.streamed,
                             sound.frames.size() / static_cast<size_t>(sound.channels), EncodeSynthSound(sound)};
        // A sound that failed to encode still joins the list with empty bytes, so the others keep
        // their places and the caller can see which one failed.
        whole = whole && !encoded.bytes.empty();
        sounds.push_back(std::move(encoded));
    }
    // A failed encoding is made (and reported) again next time rather than kept.
    if (whole)
    {
        std::string entry;
        // The versions go first because the lookup above compares them before it reads any sound.
        PutCachePiece(entry, libraries);
        StoreProgramResult(kKeptName, entry + WriteEncodedSounds(sounds));
    }
    return sounds;
}
