/*
 * Runs streamed uploads from a real temporary file, through the reader thread and the ring buffer,
 * to the recording device. A texture made by Streamed files its request at once; one
 * ProcessUploads call reserves buffer space and issues the read, and a later call uploads the
 * bytes once they have arrived. Step waits for the oldest read before processing, which keeps the
 * results independent of thread timing. The fixture rebuilds the shared upload state and reader
 * for each test. The last test exercises the ring buffer by itself.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// Shared because the console handler is a plain function with no context argument; the fixture
// empties it before each test.
std::vector<std::string> s_Console;

bool CaptureConsole(int, const char* format, va_list args)
{
    char line[512];
    // A line longer than 511 characters is cut to fit the buffer.
    vsnprintf(line, sizeof(line), format, args);
    s_Console.emplace_back(line);
    return false;
}

// The i >> 8 term keeps the bytes from repeating every 256, so data read from a wrong offset shows
// up. With seed 3, byte 0 is 3 and byte 256 is 4.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + seed + (i >> 8));
    return bytes;
}

// A resource file, the reader thread, a recording device and a fresh upload state per test.
struct StreamingFixture : ::testing::Test
{
    StreamingFixture() : caps(2)
    {
        // Requests left over from an earlier test would change the counts checked here, so the old
        // state goes before anything is queued.
        TextureUploadState::Destroy();
        // The class start-up installs the device's streamed-upload steps.
        Texture::InitializeClass();
        CreateAsyncReadManager();
        s_Console.clear();
        SetConsoleOutputHandler(&CaptureConsole);
        // The process id keeps test processes running side by side from overwriting each other's
        // file.
        path = (std::filesystem::temp_directory_path() / ("velmo-streaming-" + std::to_string(::getpid()) + ".resS")).string();
    }
    ~StreamingFixture() override
    {
        GetGfxDeviceHooks() = GfxDeviceHooks();
        SetSceneManagerHooks(nullptr);
        // The upload state goes before the reader it issued reads to. The recording device is a
        // member, so it outlives this whole body.
        TextureUploadState::Destroy();
        DestroyAsyncReadManager();
        SetConsoleOutputHandler(nullptr);
        std::remove(path.c_str());
    }
    void WriteFile(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    TexturePtr Streamed(int width, int height, TextureFormat format, uint32_t flags, uint64_t offset, const char* file = nullptr)
    {
        TexturePtr t = MakeTexture2D();
        EXPECT_TRUE(t->InitTexture(width, height, format, flags, 1, -1, 0));
        t->SetObjectName("streamed");
        t->ReleaseImageData();
        StreamingInfo& info = const_cast<StreamingInfo&>(t->GetStreamingInfo());
        info.path = file != nullptr ? file : path.c_str();
        info.offset = offset;
        t->GetSettingsForWrite().m_FilterMode = 0;
        // Files the request, so the path, offset and settings must be in place before this call.
        // The data file must exist by the time a step issues the read.
        t->PostLoadThreaded();
        return t;
    }
    // A step after the reader has delivered the oldest read.
    void Step(int timeSliceMs = 100, int bufferMB = 4)
    {
        // Without this wait, whether the next step finds the bytes would depend on the reader
        // thread.
        TextureUploadState::Instance().WaitForOldestRead();
        TextureUploadState::Instance().ProcessUploads(scope.device, timeSliceMs, bufferMB, 0);
    }

    // Members are destroyed in reverse order, so the device is withdrawn before the capabilities
    // are restored.
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    std::string path;
};

TEST_F(StreamingFixture, ReadBytesUploadInTheStepAfterTheOneThatIssuedTheirRead)
{
    TextureUploadState& state = TextureUploadState::Instance();
    // With nothing submitted a step does nothing and makes no ring buffer.
    state.ProcessUploads(scope.device, 100, 4, 0);
    EXPECT_EQ(state.RingCapacity(), 0u);

    const size_t size = ComputeMipChainSize(64, 32, kTexFormatRGBA32, 7);
    // The 256 bytes in front belong to no texture; they make an ignored file offset visible in the
    // comparison below.
    std::vector<uint8_t> file = Pattern(256 + size, 3);
    WriteFile(file);
    TexturePtr t = Streamed(64, 32, kTexFormatRGBA32, kTextureCreateMipMaps, 256);
    state.ProcessUploads(scope.device, 100, 4, 0);
    EXPECT_EQ(state.RingCapacity(), 4u << 20);
    // The step has created the 4 MB buffer and issued the read, but there are no bytes to upload
    // yet.
    EXPECT_EQ(state.IssuedCount(), 1u);
    EXPECT_TRUE(scope.device.uploads.empty());

    Step();
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& up = scope.device.uploads[0];
    EXPECT_EQ(up.textureID, t->GetBaseTextureID());
    EXPECT_EQ(up.desc.width, 64);
    EXPECT_EQ(up.desc.height, 32);
    EXPECT_EQ(up.desc.mipCount, 7);
    EXPECT_EQ(up.desc.flags, 1u);
    EXPECT_EQ(up.bytes, std::vector<uint8_t>(file.begin() + 256, file.end()));
    ASSERT_FALSE(scope.device.params.empty());
    EXPECT_EQ(scope.device.params.back().textureID, t->GetBaseTextureID());
    EXPECT_EQ(scope.device.params.back().desc.filter, 0);
    ASSERT_FALSE(scope.device.names.empty());
    EXPECT_EQ(scope.device.names.back(), std::to_string(t->GetBaseTextureID()) + ":streamed");
    EXPECT_TRUE(TextureUploadState::IsRequestDone(t->GetUploadHandle(), t->GetUploadVersion()));

    // Background loading's step processes uploads as the frame's does.
    TexturePtr second = Streamed(64, 32, kTexFormatRGBA32, kTextureCreateMipMaps, 256);
    // The first call issues the read and the second uploads it, so the wait has to sit between
    // them.
    GetSceneManagerHooks().processAsyncUploads();
    state.WaitForOldestRead();
    GetSceneManagerHooks().processAsyncUploads();
    EXPECT_EQ(scope.device.uploads.size(), 2u);

    // Nothing outstanding and nothing waiting: the buffer goes.
    state.ProcessUploads(scope.device, 100, 4, 0);
    EXPECT_EQ(state.RingCapacity(), 0u);
    EXPECT_TRUE(s_Console.empty());
}

TEST_F(StreamingFixture, PostLoadWaitsForItsOwnUploadAndAFailedReadEndsTheWait)
{
    const size_t size = ComputeTextureImageSize(16, 16, kTexFormatRGBA32);
    WriteFile(Pattern(size, 9));
    TexturePtr t = Streamed(16, 16, kTexFormatRGBA32, 0, 0);
    // No Step is needed: PostLoad itself moves the request through read and upload before it
    // returns.
    t->PostLoad(0);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    EXPECT_EQ(scope.device.uploads[0].bytes, Pattern(size, 9));

    // A missing file: one console line, the request done, no device copy.
    TexturePtr missing = Streamed(16, 16, kTexFormatRGBA32, 0, 0, "/nonexistent/velmo.resS");
    LogCapture log;
    missing->PostLoad(0);
    EXPECT_TRUE(TextureUploadState::IsRequestDone(missing->GetUploadHandle(), missing->GetUploadVersion()));
    // Still the one upload of the first texture; the failed read added none.
    EXPECT_EQ(scope.device.uploads.size(), 1u);
    // The reader reports the file itself; the upload state adds its one line.
    EXPECT_EQ(log.Count("Could not open file /nonexistent/velmo.resS for read"), 1u);
    EXPECT_EQ(std::count(s_Console.begin(), s_Console.end(), "async texture load: failed to load streamed from /nonexistent/velmo.resS\n"), 1);
}

TEST_F(StreamingFixture, AConvertedStreamedTextureUploadsWhatTheInlinePathUploads)
{
    // Overrides the fixture's capabilities for this test and restores them at its end. The
    // recording device stays the same.
    TextureCapsScope restricted(1);
    // The same texels inline and streamed: 100 x 60 with mips on a device without free sizes.
    TexturePtr inlined = MakeTexture2D();
    ASSERT_TRUE(inlined->InitTexture(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    std::vector<uint8_t> file;
    for (int level = 0; level < inlined->GetMipmapCount(); ++level)
    {
        ImageReference ref;
        ASSERT_TRUE(inlined->GetWritableImage(ref, 0, level));
        // The seed differs per level, so swapped mip levels would not compare equal.
        const std::vector<uint8_t> bytes = Pattern(size_t(ref.width) * ref.height * 4, uint8_t(level * 31));
        // Rows are copied one at a time because the image's row stride need not equal width x 4,
        // while the file is packed tightly.
        for (int y = 0; y < ref.height; ++y)
            std::memcpy(ref.RowPointer(y), bytes.data() + size_t(y) * ref.width * 4, size_t(ref.width) * 4);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    WriteFile(file);
    inlined->UploadTexture(false);
    // Copied before the list is cleared, since both textures record into the same device. Each
    // entry owns its bytes, so the copy stays valid.
    const std::vector<TextureRecordingDevice::Upload> expected = scope.device.uploads;
    ASSERT_EQ(expected.size(), 2u);
    scope.device.uploads.clear();

    TexturePtr t = Streamed(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps, 0);
    t->PostLoad(0);
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    // The order matters: the converted main texture is uploaded first and the unscaled copy
    // second, on both paths.
    const uint32_t ids[2] = {uint32_t(t->GetBaseTextureID()), t->GetUnscaledTextureID()};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const TextureRecordingDevice::Upload& got = scope.device.uploads[i];
        EXPECT_EQ(uint32_t(got.textureID), ids[i]);
        EXPECT_EQ(got.desc.width, expected[i].desc.width);
        EXPECT_EQ(got.desc.height, expected[i].desc.height);
        EXPECT_EQ(got.desc.format, expected[i].desc.format);
        EXPECT_EQ(got.bytes, expected[i].bytes);
    }
    EXPECT_EQ(scope.device.uploads[0].desc.width, 128);
}

TEST_F(StreamingFixture, ARequestLargerThanTheBufferWaitsForOutstandingUploadsThenGetsABufferItFits)
{
    const size_t small = ComputeTextureImageSize(8, 8, kTexFormatRGBA32);
    const size_t big = ComputeTextureImageSize(1536, 1536, kTexFormatRGBA32);  // 9 MB
    std::vector<uint8_t> file = Pattern(small + big, 1);
    WriteFile(file);
    TexturePtr a = Streamed(8, 8, kTexFormatRGBA32, 0, 0);
    TexturePtr b = Streamed(1536, 1536, kTexFormatRGBA32, 0, small);
    TextureUploadState& state = TextureUploadState::Instance();
    state.ProcessUploads(scope.device, 100, 4, 0);
    EXPECT_EQ(state.RingCapacity(), 4u << 20);
    // The small request was issued; the 9 MB one cannot fit in 4 MB, and the buffer cannot be
    // replaced while the first read is using it.
    EXPECT_EQ(state.IssuedCount(), 1u);
    Step();
    EXPECT_EQ(scope.device.uploads.size(), 1u);
    // One step did three things in order: uploaded the small texture, replaced the now idle buffer
    // and issued the big read. The need is 9437184 bytes plus one pixel of 4, and the next power
    // of two is 16 MB.
    EXPECT_EQ(state.RingCapacity(), 16u << 20);
    EXPECT_EQ(state.IssuedCount(), 2u);
    Step();
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    EXPECT_EQ(scope.device.uploads[1].bytes.size(), big);
    EXPECT_TRUE(scope.device.uploads[1].bytes == std::vector<uint8_t>(file.begin() + small, file.end()));
}

TEST_F(StreamingFixture, ATimeSliceOfZeroUploadsNothingButStillReadsAndReservesRoundedSizes)
{
    // 5 x 1 RGB24: 15 bytes plus one pixel, rounded up to 20.
    WriteFile(Pattern(15, 4));
    TexturePtr t = Streamed(5, 1, kTexFormatRGB24, 0, 0);
    TextureUploadState& state = TextureUploadState::Instance();
    state.ProcessUploads(scope.device, 0, 4, 0);
    EXPECT_EQ(state.IssuedCount(), 1u);
    EXPECT_EQ(t->GetUploadHandle()->reservedBytes, 20u);
    // The read completes, but with no time to spend the request stays pending, however often the
    // step is repeated.
    Step(0);
    Step(0);
    EXPECT_TRUE(scope.device.uploads.empty());
    Step(100);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    // The upload carries the 15 bytes of texels; the padding up to 20 exists in the reservation
    // alone.
    EXPECT_EQ(scope.device.uploads[0].bytes, Pattern(15, 4));
}

TEST(UploadRingBuffer, HandsOutBlocksInOrderWrappingWhenTheTailIsShort)
{
    EXPECT_EQ(UploadRingBuffer::RoundUpToPowerOfTwo(9u * 1048576u + 4u), 16u << 20);
    UploadRingBuffer ring(10);
    // The requested 10 is rounded up to a power of two, so the blocks below are laid out in 16
    // bytes.
    ASSERT_EQ(ring.Capacity(), 16u);
    uint8_t* base = ring.Allocate(6);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(ring.Allocate(6), base + 6);
    EXPECT_EQ(ring.Allocate(6), nullptr);  // 4 left at the tail, nothing freed at the head
    ring.Release(6);
    // The block must be contiguous, so the 4 tail bytes from 12 to 15 are skipped and writing
    // restarts at 0.
    EXPECT_EQ(ring.Allocate(6), base);  // wraps: the head has room now
    EXPECT_TRUE(ring.Wrapped());
    // Both positions are now 6. The same equality could mean an empty buffer, and the wrapped flag
    // is what marks it as full.
    EXPECT_EQ(ring.Allocate(1), nullptr);  // wrapped and the write position met the read position
    ring.Release(6);
    EXPECT_EQ(ring.ReadPosition(), 12u);
    ring.Release(6);  // the last block before the wrap: reading continues at the start
    EXPECT_FALSE(ring.Wrapped());
    EXPECT_EQ(ring.ReadPosition(), 6u);
    // Everything has been released and both positions are 6, so 10 bytes fit exactly up to the end
    // at 16 without wrapping.
    EXPECT_EQ(ring.Allocate(10), base + 6);
}
}  // namespace
