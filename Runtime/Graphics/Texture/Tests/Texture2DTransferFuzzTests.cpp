/*
 * Damages the stored bytes of a small mipmapped texture and feeds them to the texture reader.
 * StoredForms2D builds the stream in two byte orders, each with the type tree and read flag it
 * needs. Both tests pass damaged copies to ReadBoth2D, which loads them directly and through the
 * tree, checks any accepted pixel block against its sizes and runs PostLoad.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
struct Stored2D
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    TypeTree tree;
    uint32_t flags = 0;
};

// A builder-written texture in the running byte order and in the other one.
std::vector<Stored2D> StoredForms2D()
{
    TexturePtr t = MakeTexture2D();
    EXPECT_TRUE(t->InitTexture(8, 4, kTexFormatRGB565, kTextureCreateMipMaps, 1, -1, 0));
    t->SetObjectName("fuzzed");
    std::vector<Stored2D> forms(2);
    for (Stored2D& form : forms)
    {
        MemoryCacheWriter cache(form.bytes);
        WriteObjectToCache(*t, cache, 0);
        GenerateTypeTree(static_cast<Object&>(*t), form.tree, 0);
    }
    // Both forms hold the same bytes up to here. The swap works in place, so the flag set below
    // has to go with form 1 or its numbers would be read reversed.
    EXPECT_TRUE(SwapStreamToOtherByteOrder(forms[1].tree.Root(), forms[1].bytes.data(), forms[1].bytes.size()));
    forms[1].flags = kTransferSwapEndianess;
    return forms;
}

// Reads plainly and by name; any outcome but a crash or a silent rejection is fine.
void ReadBoth2D(const Stored2D& form, const dynamic_array<uint8_t>& bytes)
{
    for (int byName = 0; byName < 2; ++byName)
    {
        LogRecorder log;
        TexturePtr t = MakeTexture2D();
        MemoryCacheReader cache(const_cast<dynamic_array<uint8_t>&>(bytes));
        const bool read = byName ? ReadObjectByName(*t, form.tree.Root(), cache, 0, bytes.size(), form.flags, kMemTexture)
                                 : ReadObjectFromCache(*t, cache, 0, bytes.size(), form.flags, kMemTexture);
        (void)read;
        const TextureImageData* cpu = t->GetImageData();
        if (cpu != nullptr && !cpu->pixels.empty())
        {
            // Whatever was accepted is self-consistent: the pixel block holds what the sizes say.
            EXPECT_GE(cpu->pixels.size(), static_cast<size_t>(cpu->imageSize) * cpu->imageCount);
        }
        // Runs whether or not the read succeeded, so the step after loading also meets a
        // half-filled texture.
        t->PostLoad(0);
    }
}
}  // namespace

TEST(Texture2DTransferFuzz, EveryTruncation)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    for (const Stored2D& form : StoredForms2D())
        ForEachTruncation(form.bytes, 1, [&](dynamic_array<uint8_t>& cut) { ReadBoth2D(form, cut); });
}

TEST(Texture2DTransferFuzz, BitFlips)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    // The fixed seed gives the same number sequence on each run, so a failing flip can be
    // repeated.
    std::mt19937 random(99);
    for (const Stored2D& form : StoredForms2D())
        ForEachBitFlip(form.bytes, random, 2000, [&](dynamic_array<uint8_t>& flipped) { ReadBoth2D(form, flipped); });
}
