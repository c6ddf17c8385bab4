// Stored cubemaps, 2D arrays and volumes, cut short at every length and with bits flipped, in both byte
// orders and read plainly and by name: any outcome but a crash, a read or write past a buffer, or texels
// that do not fit the accepted sizes.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
typedef std::unique_ptr<Object, ObjectDeleter> ObjectPtr;

ObjectPtr MakeFuzzed(const TypeRecord* type)
{
    EnsureNativeClassesRegistered();
    if (type == CubemapArray::GetTypeRecordStatic())
        return ObjectPtr(CubemapArray::Create());
    return ObjectPtr(Object::Produce(type, 0, kMemTexture, ObjectCreationMode::Register));
}

// One undamaged record with what is needed to read it: the bytes, the tree that names their fields
// for reading by name, and the flags that tell a reader to swap bytes.
struct Stored
{
    const TypeRecord* type = nullptr;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    TypeTree tree;
    uint32_t flags = 0;
};

// Each kind as the builder would write it, in the running byte order and in the other one.
std::vector<Stored> StoredForms()
{
    // Four kinds in two byte orders give eight forms. The textures are small because the tests
    // read each form again for every cut and flip.
    std::vector<ObjectPtr> objects;
    objects.push_back(MakeFuzzed(Cubemap::GetTypeRecordStatic()));
    EXPECT_TRUE(static_cast<Cubemap&>(*objects.back()).InitTexture(4, 4, kTexFormatRGB565, kTextureCreateMipMaps, 6, -1, 0));
    objects.push_back(MakeFuzzed(Texture2DArray::GetTypeRecordStatic()));
    EXPECT_TRUE(static_cast<Texture2DArray&>(*objects.back()).InitTexture(4, 2, 3, kTexFormatRGB565, true));
    objects.push_back(MakeFuzzed(Texture3D::GetTypeRecordStatic()));
    EXPECT_TRUE(static_cast<Texture3D&>(*objects.back()).InitTexture(4, 2, 2, kTexFormatRGB565, true));
    objects.push_back(MakeFuzzed(CubemapArray::GetTypeRecordStatic()));
    EXPECT_TRUE(static_cast<CubemapArray&>(*objects.back()).InitTexture(2, 2, 2, kTexFormatRGB565, true));
    std::vector<Stored> forms;
    for (ObjectPtr& object : objects)
    {
        // A name puts a string of variable length into the record, so damage can hit its length as
        // well as the plain numbers.
        static_cast<NamedObject&>(*object).SetObjectName("fuzzed");
        for (int swapped = 0; swapped < 2; ++swapped)
        {
            Stored form;
            form.type = object->GetTypeRecord();
            MemoryCacheWriter cache(form.bytes);
            WriteObjectToCache(*object, cache, 0);
            // Made before the swap, which walks this tree to find the fields in the bytes.
            // ReadBoth uses the same tree later, undamaged, for reading by name.
            GenerateTypeTree(*object, form.tree, 0);
            if (swapped != 0)
            {
                EXPECT_TRUE(SwapStreamToOtherByteOrder(form.tree.Root(), form.bytes.data(), form.bytes.size()));
                form.flags = kTransferSwapEndianess;
            }
            forms.push_back(std::move(form));
        }
    }
    return forms;
}

// Reads one damaged record twice, plainly and by name, each time into a new object so that the
// first read leaves nothing behind for the second. The read results are ignored: refusing the
// record is as good as accepting it, and only texels that were kept are checked.
void ReadBoth(const Stored& form, const dynamic_array<uint8_t>& bytes)
{
    for (int byName = 0; byName < 2; ++byName)
    {
        LogRecorder log;
        ObjectPtr object = MakeFuzzed(form.type);
        // The cast is needed because the reader takes a non-const array.
        MemoryCacheReader cache(const_cast<dynamic_array<uint8_t>&>(bytes));
        if (byName != 0)
            ReadObjectByName(*object, form.tree.Root(), cache, 0, bytes.size(), form.flags, kMemTexture);
        else
            ReadObjectFromCache(*object, cache, 0, bytes.size(), form.flags, kMemTexture);
        if (form.type == Cubemap::GetTypeRecordStatic())
        {
            Cubemap& cube = static_cast<Cubemap&>(*object);
            const TextureImageData* cpu = cube.GetImageData();
            if (cpu != nullptr && !cpu->pixels.empty())
            {
                EXPECT_EQ(cpu->imageCount, 6);
                // At least six faces must fit; extra bytes are allowed. size_t keeps the product
                // from overflowing an int when damage makes imageSize large.
                EXPECT_GE(cpu->pixels.size(), size_t(cpu->imageSize) * 6);
            }
            cube.PostLoad(0);
        }
        else
        {
            // Holds for the three kinds left, the 2D array, the volume and the cubemap array. The
            // cubemap keeps its pixels in image data and is handled above.
            TexelBlockTexture& texture = static_cast<TexelBlockTexture&>(*object);
            if (texture.GetTexels() != nullptr && texture.GetDataSize() > 0)
            {
                // A volume's depth shrinks with each level, so its size is computed as a whole.
                // The others repeat one 2D chain per layer, and the product is widened to 64 bits
                // before multiplying because damaged sizes may be large.
                const int64_t expected = form.type == Texture3D::GetTypeRecordStatic()
                                             ? ComputeVolumeTextureSize(texture.GetDataWidth(), texture.GetDataHeight(), texture.GetDepth(),
                                                                        texture.GetFormat(), texture.GetMipmapCount())
                                             : int64_t(ComputeMipChainSize(texture.GetDataWidth(), texture.GetDataHeight(), texture.GetFormat(),
                                                                           texture.GetMipmapCount())) * texture.GetLayerCount();
                EXPECT_EQ(texture.GetDataSize(), expected);
            }
            // Runs with or without texels, so the loading, mip and upload steps also meet whatever
            // sizes the damaged record left.
            texture.PostLoad(1);
            texture.Apply(true);
        }
    }
}

struct FuzzCaps : TextureCapsScope
{
    // Support is switched on for all three kinds, so neither building the forms nor reading them
    // is refused for a missing capability. The 64 layers cover the largest form, two cubemaps of 6
    // faces.
    FuzzCaps()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.has3DTextures = caps.has2DArrayAnd3DTextures = caps.hasCubeArrayTextures = true;
        caps.maxTextureArrayLayers = 64;
    }
};
}  // namespace

TEST(CubeArrayVolumeTransferFuzz, EveryTruncation)
{
    FuzzCaps caps;
    ScopedTextureDevice scope;
    // The returned vector lives until the loop ends, so the lambda can hold form by reference.
    for (const Stored& form : StoredForms())
        ForEachTruncation(form.bytes, 1, [&](dynamic_array<uint8_t>& cut) { ReadBoth(form, cut); });
}

TEST(CubeArrayVolumeTransferFuzz, BitFlips)
{
    FuzzCaps caps;
    ScopedTextureDevice scope;
    // The fixed seed makes each run flip the same bits, so a failure can be repeated. One
    // generator serves all forms in turn, so changing the forms or their order changes the later
    // flips.
    std::mt19937 random(93);
    for (const Stored& form : StoredForms())
        ForEachBitFlip(form.bytes, random, 600, [&](dynamic_array<uint8_t>& flipped) { ReadBoth(form, flipped); });
}
