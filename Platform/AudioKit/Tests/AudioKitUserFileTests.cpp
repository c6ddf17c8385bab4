// Sounds whose bytes the caller serves through the file callbacks: read whole in chunks of the asked size, with
// callbacks that misbehave (claiming more than asked, giving nothing forever, never ending) refused, not followed.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
// One served file: its bytes, how reads behave, and what the kit asked.
struct ServedFile
{
    std::vector<unsigned char> bytes;
    enum class Reads
    {
        kHonest,
        kClaimsTooMuch,
        kNothingForever,
        kEndless
    } reads = Reads::kHonest;
    uint32_t position = 0;
    int opens = 0;
    int closes = 0;
    std::vector<uint32_t> asked;
};

Result Open(const void* name, uint32_t* size, void** handle, void** user)
{
    ServedFile* file = static_cast<ServedFile*>(const_cast<void*>(name));
    ++file->opens;
    *size = static_cast<uint32_t>(file->bytes.size());
    *handle = file;
    *user = file;
    return kOk;
}

Result Close(void* handle, void*)
{
    ++static_cast<ServedFile*>(handle)->closes;
    return kOk;
}

Result Read(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
{
    ServedFile& file = *static_cast<ServedFile*>(handle);
    file.asked.push_back(size);
    switch (file.reads)
    {
        case ServedFile::Reads::kClaimsTooMuch: *read = size * 4; return kErrFileEof;
        case ServedFile::Reads::kNothingForever: *read = 0; return kOk;
        case ServedFile::Reads::kEndless: std::memset(buffer, 0, size); *read = size; return kOk;
        case ServedFile::Reads::kHonest: break;
    }
    const uint32_t left = static_cast<uint32_t>(file.bytes.size()) - file.position;
    const uint32_t count = left < size ? left : size;
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    *read = count;
    return count < size ? kErrFileEof : kOk;
}

Result Seek(void* handle, uint32_t position, void*)
{
    ServedFile& file = *static_cast<ServedFile*>(handle);
    if (position > file.bytes.size())
        return kErrFileCouldNotSeek;
    file.position = position;
    return kOk;
}

struct UserFileFixture : ::testing::Test
{
    System* system = nullptr;
    CreateSoundInfo info;
    void SetUp() override
    {
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
        ASSERT_EQ(system->init(16), kOk);
        info.fileOpen = &Open;
        info.fileClose = &Close;
        info.fileRead = &Read;
        info.fileSeek = &Seek;
        info.decodeBufferSize = 1000;
    }
    void TearDown() override { system->release(); }
    static std::vector<unsigned char> Wav(uint32_t frames)
    {
        std::vector<float> samples(frames, 0.25f);
        return EncodeWav(samples.data(), frames, 1, 48000, WavSampleFormat::kPcm16);
    }
};

TEST_F(UserFileFixture, ReadsTheWholeFileInChunksOfTheAskedSize)
{
    ServedFile file;
    file.bytes = Wav(3000);  // 6044 bytes: six full chunks and a short one
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(&file, 0, kModeCreateSample, &info, &sound), kOk);
    uint32_t frames = 0;
    ASSERT_EQ(sound->getLength(&frames, kTimeUnitPcm), kOk);
    EXPECT_EQ(frames, 3000u);
    EXPECT_EQ(file.opens, 1);
    EXPECT_EQ(file.closes, 1);
    ASSERT_EQ(file.asked.size(), 7u);
    for (uint32_t asked : file.asked)
        EXPECT_EQ(asked, 1000u);
    sound->release();
}

TEST_F(UserFileFixture, MisbehavingReadsAreRefusedAndTheFileClosed)
{
    struct Case
    {
        ServedFile::Reads reads;
        Result expected;
    };
    const Case cases[] = {
        // A claim past the buffer is cut to it: what it holds (zeros) is no sound.
        {ServedFile::Reads::kClaimsTooMuch, kErrFormat},
        {ServedFile::Reads::kNothingForever, kErrFileBad},
        {ServedFile::Reads::kEndless, kErrFileBad},
    };
    info.decodeBufferSize = 1u << 24;  // the endless file reaches the size limit in a few reads
    for (const Case& c : cases)
    {
        ServedFile file;
        file.bytes = Wav(100);
        file.reads = c.reads;
        Sound* sound = nullptr;
        const Result result = system->createSound(&file, 0, kModeCreateSample, &info, &sound);
        EXPECT_EQ(result, c.expected) << static_cast<int>(c.reads);
        EXPECT_EQ(sound, nullptr);
        EXPECT_EQ(file.closes, 1);
    }
}
}  // namespace
