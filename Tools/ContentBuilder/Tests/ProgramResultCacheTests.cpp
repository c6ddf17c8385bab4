// What the content builder keeps between its runs: an entry reads back only for the program build and name that
// wrote it, and damaged bytes are no hit; the kept sounds and shader forms are the ones made afresh.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include "Tools/ContentBuilder/EncodedGameSounds.h"
#include "Tools/ContentBuilder/GlslEs100Form.h"
#include "Tools/ContentBuilder/KeptGlslEs100Forms.h"
#include "Tools/ContentBuilder/ProgramResultCache.h"
#include "Tools/ContentBuilder/SoundSynth.h"

namespace
{
// The cache's folder, a fresh one of the test's own while it runs.
class ProgramResultCacheFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder. Ids
        // get reused, so a folder left by an earlier process is removed first; removing a missing
        // one is no error.
        m_Folder = "/tmp/velmo-kept-" + std::to_string(getpid());
        std::filesystem::remove_all(m_Folder);
        // The old value has to be copied before setenv below, since changing the variable may
        // invalidate the pointer getenv returned.
        const char* before = getenv("VELMO_CONTENT_BUILD_CACHE");
        // Kept apart from the value because unset and empty differ: an empty folder name switches
        // keeping off, as a test below checks.
        m_HadBefore = before != nullptr;
        m_Before = before != nullptr ? before : "";
        setenv("VELMO_CONTENT_BUILD_CACHE", m_Folder.c_str(), 1);
    }
    void TearDown() override
    {
        // Puts back the exact earlier state, unset included, so later tests in this process see
        // the environment they would have had.
        if (m_HadBefore)
            setenv("VELMO_CONTENT_BUILD_CACHE", m_Before.c_str(), 1);
        else
            unsetenv("VELMO_CONTENT_BUILD_CACHE");
        std::filesystem::remove_all(m_Folder);
    }
    std::string m_Folder;
    std::string m_Before;
    bool m_HadBefore = false;
};
}  // namespace

TEST(ProgramResultCache, AnEntryReadsBackOnlyForItsProgramAndName)
{
    // The explicit length 6 matters: built from the literal alone, the string would stop at its
    // leading zero byte. It shows that entries carry any bytes, zero and 0xff included.
    const std::string entry = WriteProgramResultEntry("abc123", "sounds", std::string("\0kept\xff", 6));
    // A string_view owns no bytes, so entry stays in a named string while bytes is read.
    std::string_view bytes;
    ASSERT_TRUE(ReadProgramResultEntry(entry, "abc123", "sounds", bytes));
    EXPECT_EQ(bytes, std::string("\0kept\xff", 6));
    EXPECT_FALSE(ReadProgramResultEntry(entry, "abc124", "sounds", bytes));
    EXPECT_FALSE(ReadProgramResultEntry(entry, "abc123", "forms", bytes));
}

TEST(ProgramResultCache, DamagedEntriesAreNoHit)
{
    const std::string entry = WriteProgramResultEntry("abc123", "sounds", "twelve bytes");
    std::string_view bytes;
    // Tries each proper prefix, from the empty string to one byte short.
    for (size_t size = 0; size < entry.size(); ++size)
        EXPECT_FALSE(ReadProgramResultEntry(entry.substr(0, size), "abc123", "sounds", bytes)) << size;
    // Extra bytes are refused as well, so an entry must have exactly its own length.
    EXPECT_FALSE(ReadProgramResultEntry(entry + "x", "abc123", "sounds", bytes));
    // Flips each bit of the entry in turn. A flip in the payload changes neither length nor names,
    // so refusing it takes a check over the content itself.
    for (size_t byte = 0; byte < entry.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string flipped = entry;
            flipped[byte] = char(flipped[byte] ^ (1 << bit));
            EXPECT_FALSE(ReadProgramResultEntry(flipped, "abc123", "sounds", bytes)) << byte << " " << bit;
        }
}

TEST_F(ProgramResultCacheFolder, AStoredResultIsFoundAndAReplacedOneIsTheNewOne)
{
    // Stops early when there is no identifier, since the file name built further down contains it.
    ASSERT_FALSE(ProgramBuildIdentifier().empty()) << "the test executables are linked with a build identifier";
    std::string_view bytes;
    EXPECT_FALSE(FindProgramResult("probe", bytes));
    StoreProgramResult("probe", "first");
    ASSERT_TRUE(FindProgramResult("probe", bytes));
    EXPECT_EQ(bytes, "first");
    StoreProgramResult("probe", "second");
    ASSERT_TRUE(FindProgramResult("probe", bytes));
    EXPECT_EQ(bytes, "second");
    EXPECT_FALSE(FindProgramResult("other", bytes));
    // A file cut short on disk is no hit; storing again mends it.
    const std::string file = m_Folder + "/probe-" + ProgramBuildIdentifier() + ".kept";
    // The file name is put together by hand above, so a change in how the cache names its files
    // stops the test here.
    ASSERT_TRUE(std::filesystem::exists(file));
    // One byte off the end is the smallest possible cut.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    EXPECT_FALSE(FindProgramResult("probe", bytes));
    StoreProgramResult("probe", "third");
    ASSERT_TRUE(FindProgramResult("probe", bytes));
    EXPECT_EQ(bytes, "third");
    // An empty folder name keeps nothing.
    setenv("VELMO_CONTENT_BUILD_CACHE", "", 1);
    // Overriding the variable inside the test is fine because TearDown restores the value saved in
    // SetUp.
    StoreProgramResult("empty", "x");
    EXPECT_FALSE(FindProgramResult("empty", bytes));
}

TEST_F(ProgramResultCacheFolder, KeptSoundsAreTheSoundsEncodedAfresh)
{
    // The reference for both rounds: sounds are matched to it by index, so the order must be the
    // same too.
    const std::vector<SynthSound> made = SynthesizeGameSounds();
    // The first call makes and keeps them, the second reads them back.
    for (int call = 0; call < 2; ++call)
    {
        const std::vector<EncodedSound> sounds = EncodeGameSounds();
        ASSERT_EQ(sounds.size(), made.size()) << call;
        for (size_t i = 0; i < made.size(); ++i)
        {
            EXPECT_EQ(sounds[i].name, made[i].name) << call;
            EXPECT_EQ(sounds[i].sampleRate, made[i].sampleRate) << call;
            EXPECT_EQ(sounds[i].channels, made[i].channels) << call;
            EXPECT_EQ(sounds[i].streamed, made[i].streamed) << call;
            // The samples of all channels lie in one array, so 1000 samples in 2 channels are 500
            // frames.
            EXPECT_EQ(sounds[i].frames, made[i].frames.size() / static_cast<size_t>(made[i].channels)) << call;
            // Encoding afresh here and comparing bytes requires the encoder to give the same
            // output for the same sound.
            EXPECT_EQ(sounds[i].bytes, EncodeSynthSound(made[i])) << made[i].name << " call " << call;
        }
    }
    const std::string kept = WriteEncodedSounds(EncodeGameSounds());
    std::vector<EncodedSound> read;
    // Cuts at every 97th byte keep the number of reads down; the full length is never among them
    // and must read, as checked last.
    for (size_t size = 0; size < kept.size(); size += 97)
        EXPECT_FALSE(ReadEncodedSounds(kept.substr(0, size), read)) << size;
    EXPECT_TRUE(ReadEncodedSounds(kept, read));
}

TEST_F(ProgramResultCacheFolder, KeptShaderFormsAreTheFormsMadeAfresh)
{
    const std::string vertex = "#ifdef VERTEX\n#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n#endif\n";
    const std::string fragment = "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    // A vertex and fragment pair, a vertex part alone, and a pair whose vertex part has neither a
    // version line nor a main.
    const std::string texts[] = {vertex + fragment, vertex, "#ifdef VERTEX\nin vec4 p;\n#endif\n" + fragment};
    // The second round asks for the same texts again, after their results were stored in the
    // first.
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : texts)
        {
            std::string made, madeReason, kept, keptReason;
            const bool formed = GlslEs100Form(text, made, madeReason);
            EXPECT_EQ(KeptGlslEs100Form(text, kept, keptReason), formed) << text;
            // The test does not fix which texts can be formed. Whatever GlslEs100Form answers, the
            // kept call must match: the form on success, the reason on failure.
            EXPECT_EQ(formed ? kept : keptReason, formed ? made : madeReason) << text;
            StoreKeptGlslEs100Forms();
        }
}
