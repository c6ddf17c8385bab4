// The output cache: its file layout, the files it deletes (short, empty, damaged, sizes that disagree with the
// output or are beyond its bounds), an index that lists nothing, the full chain of mip count 0, and folders shared by
// hash.
#include <lz4.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/Shaders/Procedural/Tests/ProceduralTestSupport.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/VirtualFileSystem/ContentCacheIndexFiles.h"

namespace
{
// Replaces the whole file. Truncation drops the old bytes, so a shorter vector leaves a shorter
// file and an empty one leaves a file of zero bytes; binary mode keeps the bytes from being
// translated.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Store and Load each make their own ProceduralCache over m_Cache, so nothing a load returns was
// kept in a cache object left over from the store.
class ProceduralCacheTest : public ProceduralTest
{
protected:
    // A copy with one RAW output of the given uid and texture id, in a cache mode.
    ProceduralMaterialData Copy(uint32_t uid = 100, int32_t textureId = 7, int32_t textureFormat = 4)
    {
        ProceduralMaterialData copy;
        copy.loadMode = kLoadRenderCached;
        // The folder name prints these bytes in decimal without padding: 0 to 9, then 10 to 15,
        // gives 0123456789101112131415.
        for (int i = 0; i < 16; ++i)
            copy.hash[i] = uint8_t(i);
        ProceduralOutputInfo record;
        record.textureId = textureId;
        // The authored uid sits in the upper 32 bits, and the cache file is named after it: uid
        // 100 gives 100.cache.
        record.substanceTextureUid = uint64_t(uid) << 32;
        record.textureFormat = textureFormat;
        copy.outputs.push_back(record);
        return copy;
    }
    // The caller gives the size in bytes; it is not derived from the sides and mip count, so the
    // two must be kept in step by hand. The pixels come from SubstanceOnMalloc because
    // SubstanceFreeResult releases them.
    static SubstanceOutputResult Pixels(uint16_t width, uint16_t height, uint8_t mips, uint64_t size, uint8_t kitFormat = 0)
    {
        SubstanceOutputResult result;
        result.pixels = SubstanceOnMalloc(size, 16);
        // The i / 13 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256
        // is 19.
        for (uint64_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(result.pixels)[i] = uint8_t(i * 7 + i / 13);
        // The 9 is an arbitrary marker, looked for again in the file's header and in the loaded
        // descriptor.
        result.descriptor = {width, height, kitFormat, 9, mips, 0};
        return result;
    }
    // Takes over the result and frees it, so a test that needs the pixels later must copy them
    // first. The material is passed by reference because storing sets kCacheWritten on it.
    void Store(ProceduralMaterialData& copy, SubstanceOutputResult result)
    {
        SubstanceOutputMap outputs;
        outputs[copy.outputs[0].textureId] = result;
        ProceduralCache(m_Cache).StoreMaterial(copy, outputs, {});
        SubstanceFreeResult(result);
    }
    // The loaded pixels belong to the caller, who gives them back with FreeAll. The set of cached
    // uids is dropped, as these tests judge by the outputs.
    bool Load(const ProceduralMaterialData& copy, SubstanceOutputMap& outputs)
    {
        std::set<uint32_t> cached;
        return ProceduralCache(m_Cache).LoadMaterial(copy, outputs, cached);
    }
    // Clearing the map after freeing leaves no entry with a dead pointer. An empty map, as after a
    // refused load, is fine.
    static void FreeAll(SubstanceOutputMap& outputs)
    {
        for (auto& entry : outputs)
            SubstanceFreeResult(entry.second);
        outputs.clear();
    }
    std::string FolderOf(const ProceduralMaterialData& copy) { return ProceduralCache(m_Cache).FolderFor(copy).c_str(); }
};
}

TEST_F(ProceduralCacheTest, AFileHoldsTheHeaderAndOneBlockAndReadsBackThePixels)
{
    ProceduralMaterialData copy = Copy();
    SubstanceOutputResult result = Pixels(8, 4, 1, 8 * 4 * 4);
    // Copied before Store, which frees the result's pixels.
    const std::vector<uint8_t> pixels(static_cast<uint8_t*>(result.pixels), static_cast<uint8_t*>(result.pixels) + 128);
    Store(copy, result);
    EXPECT_TRUE(copy.Has(kCacheWritten));
    const std::string folder = FolderOf(copy);
    EXPECT_EQ(m_Folder + "/0123456789101112131415", folder);
    const std::vector<uint8_t> file = ReadFileBytes(folder + "/100.cache");
    ASSERT_GE(file.size(), 20u);
    // Four bytes of magic, then the descriptor from Pixels(8, 4, 1): width 8 and height 4 with the
    // low byte first, format 0, the marker 9, one mip and a zero.
    const uint8_t header[12] = {0x01, 0x0D, 0x00, 0xF0, 8, 0, 4, 0, 0, 9, 1, 0};
    EXPECT_EQ(std::vector<uint8_t>(header, header + 12), std::vector<uint8_t>(file.begin(), file.begin() + 12));
    // k is the length of the compressed block and u the size of the pixels once decoded, both
    // stored low byte first. The top byte is widened to unsigned before the shift so that it
    // cannot run into the sign bit of an int.
    const uint32_t k = file[12] | file[13] << 8 | file[14] << 16 | uint32_t(file[15]) << 24;
    const uint32_t u = file[16] | file[17] << 8 | file[18] << 16 | uint32_t(file[19]) << 24;
    // Nothing may follow the block: the file is exactly the 20 bytes of header plus k.
    EXPECT_EQ(file.size(), 20u + k);
    EXPECT_EQ(128u, u);
    dynamic_array<core::string> names;
    ASSERT_TRUE(ReadItemIndex(folder.c_str(), nullptr, &names));
    ASSERT_EQ(1u, names.size());
    EXPECT_STREQ("100.cache", names[0].c_str());

    SubstanceOutputMap outputs;
    // Loads through a fresh copy, because Store has marked the first one kCacheWritten.
    EXPECT_TRUE(Load(Copy(), outputs));
    ASSERT_EQ(1u, outputs.count(7));
    EXPECT_EQ(8, outputs[7].descriptor.width);
    EXPECT_EQ(9, outputs[7].descriptor.carried);
    EXPECT_EQ(pixels, std::vector<uint8_t>(static_cast<uint8_t*>(outputs[7].pixels), static_cast<uint8_t*>(outputs[7].pixels) + 128));
    FreeAll(outputs);
}

TEST_F(ProceduralCacheTest, MipCountZeroStoresTheFullChain)
{
    ProceduralMaterialData copy = Copy();
    // The full chain of 8 x 8 is 8, 4, 2 and 1 texels a side: 64 + 16 + 4 + 1 = 85 texels, 340
    // bytes at 4 bytes each.
    Store(copy, Pixels(8, 8, 0, (64 + 16 + 4 + 1) * 4));
    const std::vector<uint8_t> file = ReadFileBytes(FolderOf(copy) + "/100.cache");
    ASSERT_GE(file.size(), 20u);
    // The header keeps the 0 as it was given, not the 4 levels it stands for, so a reader has to
    // work out the chain again.
    EXPECT_EQ(0, file[10]);
    // 340 is 84 + 1 * 256, so the two low bytes are enough here.
    EXPECT_EQ(340u, file[16] | file[17] << 8u);
    SubstanceOutputMap outputs;
    EXPECT_TRUE(Load(Copy(), outputs));
    FreeAll(outputs);
}

TEST_F(ProceduralCacheTest, DamagedFilesAreDeletedAtTheNextLoad)
{
    // Each case spoils one thing in a file that is otherwise good. Byte 0 is in the magic, 4 is
    // the low byte of the width, 16 to 19 are the pixel size and the block starts at 20. Adding 4
    // to byte 16 claims 132 bytes where 8 x 4 needs 128; a width of 16 would need 256.
    const struct
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"one byte short", [](std::vector<uint8_t>& f) { f.pop_back(); }},
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"one byte long", [](std::vector<uint8_t>& f) { f.push_back(0); }},
        {"bad magic", [](std::vector<uint8_t>& f) { f[0] ^= 1; }},
        {"pixel size not the output's", [](std::vector<uint8_t>& f) { f[16] += 4; }},
        {"pixel size zero", [](std::vector<uint8_t>& f) { f[16] = f[17] = f[18] = f[19] = 0; }},
        {"width not the pixel size's", [](std::vector<uint8_t>& f) { f[4] = 16; }},
        {"block that does not decode", [](std::vector<uint8_t>& f) { std::fill(f.begin() + 20, f.end(), 0xFF); }},
    };
    // The file is stored anew for every case, since the load before deleted it together with its
    // folder.
    for (const auto& c : cases)
    {
        ProceduralMaterialData copy = Copy();
        Store(copy, Pixels(8, 4, 1, 128));
        const std::string path = FolderOf(copy) + "/100.cache";
        std::vector<uint8_t> file = ReadFileBytes(path);
        c.damage(file);
        WriteBytes(path, file);
        SubstanceOutputMap outputs;
        LogCapture log;
        EXPECT_FALSE(Load(Copy(), outputs)) << c.what;
        const std::vector<std::string> messages = log.Messages();
        // Exactly one message must start with this text; rfind from position 0 can only match at
        // the start. The reason in the brackets is left open, as it differs between cases.
        EXPECT_EQ(1, std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
                      return message.rfind("Procedural cache file " + path + " is damaged (", 0) == 0;
                  })) << c.what;
        EXPECT_TRUE(outputs.empty()) << c.what;
        EXPECT_FALSE(FileExistsAt(path.c_str())) << c.what;
        // The only file went, so the folder went with it.
        EXPECT_FALSE(PathExists((FolderOf(copy) + "/__info").c_str())) << c.what;
    }
}

TEST_F(ProceduralCacheTest, TruncationsAndBitFlipsNeverCrashAndNeverHandBackAWrongSize)
{
    ProceduralMaterialData copy = Copy();
    Store(copy, Pixels(8, 4, 1, 128));
    const std::string path = FolderOf(copy) + "/100.cache";
    const std::vector<uint8_t> good = ReadFileBytes(path);
    std::vector<std::vector<uint8_t>> damaged;
    // Cuts at every third length, starting with the empty file and staying below the full size.
    for (size_t cut = 0; cut < good.size(); cut += 3)
        damaged.emplace_back(good.begin(), good.begin() + cut);
    // Flips bits 0, 3 and 6 of each byte, one at a time, over header and block alike.
    for (size_t byte = 0; byte < good.size(); ++byte)
        for (int bit = 0; bit < 8; bit += 3)
        {
            damaged.push_back(good);
            damaged.back()[byte] ^= uint8_t(1 << bit);
        }
    for (const std::vector<uint8_t>& bytes : damaged)
    {
        // Assigning a new copy clears kCacheWritten, and storing again brings back the file and
        // index that a refused load removed.
        Store(copy = Copy(), Pixels(8, 4, 1, 128));
        WriteBytes(path, bytes);
        SubstanceOutputMap outputs;
        // A flipped file may still load, since a changed byte can leave a valid header and block.
        // What must hold then is the size: turning the mip count from 1 to 0 would ask for the
        // full chain of 172 bytes, so that file has to be refused.
        if (Load(Copy(), outputs))
        {
            ASSERT_EQ(1u, outputs.count(7));
            const SubstanceOutputDescriptor& d = outputs[7].descriptor;
            EXPECT_EQ(128u, ProceduralOutputDataSize(d.width, d.height, 4, d.mipCount));
        }
        else
            EXPECT_FALSE(FileExistsAt(path.c_str()));
        FreeAll(outputs);
    }
}

TEST_F(ProceduralCacheTest, SidesAndMipCountsAreBoundedByTheDescriptor)
{
    // Zero levels and zero bytes mean the request is refused. The chain of 8 x 4 is 32 + 8 + 2 + 1
    // = 43 texels, 172 bytes in 4 levels, so a fifth level is too many. A side of 65535 halves
    // down to 1 in 16 levels, and 65536 no longer fits the descriptor's 16 bits.
    const struct
    {
        uint32_t width, height, mips;
        uint32_t levels;
        uint64_t bytes;  // in RGBA32
    } cases[] = {
        {8, 4, 0, 4, 172}, {8, 4, 4, 4, 172}, {8, 4, 1, 1, 128}, {8, 4, 5, 0, 0},   {8, 4, 31, 0, 0},
        {8, 4, 32, 0, 0},  {8, 4, 33, 0, 0},  {8, 4, 255, 0, 0}, {1, 1, 1, 1, 4},   {1, 1, 2, 0, 0},
        {65535, 1, 0, 16, 524216}, {65535, 65535, 17, 0, 0}, {65536, 1, 1, 0, 0}, {1, 65536, 0, 0, 0}, {0, 4, 1, 0, 0},
        {4, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.levels, ProceduralMipLevels(c.width, c.height, c.mips)) << c.width << " x " << c.height << ", " << c.mips;
        EXPECT_EQ(c.bytes, ProceduralOutputDataSize(c.width, c.height, 4, c.mips)) << c.width << " x " << c.height << ", " << c.mips;
    }
    // What bounds the pixels by the block: LZ4 gives no more than 255 bytes a byte, even for the most even pixels.
    std::vector<char> even(1 << 20, 0), block(size_t(LZ4_compressBound(int(even.size()))));
    const int compressed = LZ4_compress_default(even.data(), block.data(), int(even.size()), int(block.size()));
    // LZ4 returns 0 when it fails, which would make the product below meaningless.
    ASSERT_GT(compressed, 0);
    // The limit must not refuse a real block: a megabyte of zeros is about the best LZ4 can do,
    // and its length times the limit still has to cover all 1048576 bytes.
    EXPECT_LE(even.size(), uint64_t(compressed) * kProceduralMaxDecodedPerByte);
}

TEST_F(ProceduralCacheTest, FilesBeyondTheBoundsOfTheirOutputAreDeletedBeforeTheirPixelsAreMade)
{
    const struct
    {
        const char* what;
        uint16_t width, height;
        uint8_t mips;
        uint32_t pixels;      // the pixel size the header claims
        uint32_t blockBytes;  // 0: a real block of that many pixels
    } cases[] = {
        // More levels than 8 x 4 has, each one texel past the chain, with a block that decodes to their sum.
        {"one level past the chain", 8, 4, 5, 176, 0},
        {"two levels past the chain", 8, 4, 6, 180, 0},
        {"28 levels past the chain", 8, 4, 32, 284, 0},
        {"a mip byte of 255", 8, 4, 255, 172 + 251 * 4, 0},
        // Sides the descriptor allows, with pixels no block of that length can decode to (almost 4 GiB from 3 bytes).
        {"pixels far beyond the block", 32767, 32767, 1, 32767u * 32767u * 4u, 3},
    };
    // Runs in step with the cases, one reason each. The pointer moves on once per pass, inside the
    // log check, so a pass that skipped that check would shift all later reasons.
    const char* const reasons[] = {"its sizes, mip count or pixel size are not its output's", "its sizes, mip count or pixel size are not its output's",
                                   "its sizes, mip count or pixel size are not its output's", "its sizes, mip count or pixel size are not its output's",
                                   "its pixel size is not one its block can hold"};
    static_assert(std::size(reasons) == std::size(cases));
    const char* const* reason = reasons;
    for (const auto& c : cases)
    {
        ProceduralMaterialData copy = Copy();
        Store(copy, Pixels(8, 4, 1, 128));
        const std::string path = FolderOf(copy) + "/100.cache";
        std::vector<uint8_t> file = ReadFileBytes(path);
        ASSERT_GE(file.size(), 20u);
        // Keeps the stored magic and drops the old block. The 16 header bytes built below then
        // fill positions 4 to 19 exactly.
        file.resize(20);
        std::vector<char> block(3, 0);
        // Only zero or not matters here: any other blockBytes leaves the three zero bytes made
        // above as the block.
        if (c.blockBytes == 0)
        {
            const std::vector<char> pixels(c.pixels, 0x11);
            block.resize(size_t(LZ4_compressBound(int(c.pixels))));
            // The second resize cuts the buffer from the worst-case bound to the length LZ4 really
            // wrote.
            block.resize(size_t(LZ4_compress_default(pixels.data(), block.data(), int(c.pixels), int(block.size()))));
        }
        // The header tells the true block length, so the file's size agrees with it and the load
        // has to fail on the sizes, not on a short or long file.
        const uint32_t blockBytes = uint32_t(block.size());
        const uint8_t header[] = {uint8_t(c.width), uint8_t(c.width >> 8), uint8_t(c.height), uint8_t(c.height >> 8), 0, 9, c.mips, 0,
                                  uint8_t(blockBytes), uint8_t(blockBytes >> 8), uint8_t(blockBytes >> 16), uint8_t(blockBytes >> 24),
                                  uint8_t(c.pixels), uint8_t(c.pixels >> 8), uint8_t(c.pixels >> 16), uint8_t(c.pixels >> 24)};
        std::copy(std::begin(header), std::end(header), file.begin() + 4);
        file.insert(file.end(), block.begin(), block.end());
        WriteBytes(path, file);
        SubstanceOutputMap outputs;
        LogCapture log;
        EXPECT_FALSE(Load(Copy(), outputs)) << c.what;
        EXPECT_EQ(1u, log.Count("Procedural cache file " + path + " is damaged (" + *reason++ + "); its output is computed again"))
            << c.what;
        EXPECT_TRUE(outputs.empty()) << c.what;
        EXPECT_FALSE(FileExistsAt(path.c_str())) << c.what;
        FreeAll(outputs);
    }
}

TEST_F(ProceduralCacheTest, AnIndexListingNothingAnswersFalseAndTouchesNoFile)
{
    ProceduralMaterialData copy = Copy();
    Store(copy, Pixels(8, 4, 1, 128));
    const std::string folder = FolderOf(copy);
    // Empties the index but leaves 100.cache in place. The file is still good, so only the index
    // can make the load answer false.
    ASSERT_TRUE(WriteItemIndexNow(folder.c_str(), dynamic_array<core::string>()));
    const std::vector<uint8_t> before = ReadFileBytes(folder + "/100.cache");
    SubstanceOutputMap outputs;
    EXPECT_FALSE(Load(Copy(), outputs));
    EXPECT_TRUE(outputs.empty());
    // A file that is not listed is neither deleted nor rewritten, unlike a damaged one.
    EXPECT_EQ(before, ReadFileBytes(folder + "/100.cache"));
}

TEST_F(ProceduralCacheTest, IndexPathsOutsideTheFolderAreRefused)
{
    ProceduralMaterialData copy = Copy();
    Store(copy, Pixels(8, 4, 1, 128));
    const std::string folder = FolderOf(copy);
    // Lies one level above the material's folder, where ../outside.cache leads. With 3 bytes it is
    // too short for a header, so a load that followed the path would delete it as damaged.
    WriteBytes(m_Folder + "/outside.cache", {1, 2, 3});
    // Written by hand to list a good name next to one that leaves the folder. The temporary stream
    // closes at the end of the statement, so the text is on disk before the load.
    std::ofstream(folder + "/__info", std::ios::trunc) << "-1\n5\n2\n100.cache\n../outside.cache\n";
    SubstanceOutputMap outputs;
    // The good entry does not save the load: one refused path makes the whole answer false.
    EXPECT_FALSE(Load(Copy(), outputs));
    EXPECT_TRUE(FileExistsAt((m_Folder + "/outside.cache").c_str()));
    FreeAll(outputs);
}

TEST_F(ProceduralCacheTest, MaterialsOfOneHashShareAFolderWithAFilePerAuthoredUid)
{
    ProceduralMaterialData first = Copy(100, 7), second = Copy(300, 8);
    Store(first, Pixels(8, 4, 1, 128));
    // The second store has to add its name to the index, not replace the first one. The texture
    // ids 7 and 8 play no part in the file names.
    Store(second, Pixels(8, 4, 1, 128));
    EXPECT_EQ(FolderOf(first), FolderOf(second));
    dynamic_array<core::string> names;
    ASSERT_TRUE(ReadItemIndex(FolderOf(first).c_str(), nullptr, &names));
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("100.cache", names[0].c_str());
    EXPECT_STREQ("300.cache", names[1].c_str());
}

TEST_F(ProceduralCacheTest, ChangedInputsAndOtherModesNeitherReadNorWrite)
{
    // The first element names its type so that the list's type can be deduced; the others follow
    // it.
    for (const auto& setup : {std::pair<int32_t, uint32_t>{kLoadRender, 0u}, {kLoadRenderCached, kInputsChangedSinceCache},
                              {kLoadNoRenderCached, kCacheWritten}})
    {
        ProceduralMaterialData copy = Copy();
        copy.loadMode = setup.first;
        copy.flags = setup.second;
        Store(copy, Pixels(8, 4, 1, 128));
        // All three cases share one hash and so one folder, which means a file written by one case
        // would also fail those after it.
        EXPECT_FALSE(PathExists((FolderOf(copy) + "/100.cache").c_str())) << setup.first;
    }
}
