/*
 * Generates type trees from sample values and checks what the nodes say about names, sizes,
 * indices, flags, versions and byte offsets. GenerateTypeTree and WriteToMemory both run the
 * value's own Transfer method, so a tree and a stream made from one value can be held against each
 * other. The tests then walk down from the root or look a field up by name. One test opens and
 * closes fields by hand to control their addresses.
 */
#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/Tests/SampleTransferTypes.h"

namespace
{
// Registers the classes once per process, however many tests call it. Keep the order of the three
// calls: the runtime type indices are set up after the class list has been registered.
void EnsureClassesRegistered()
{
    static const bool registered = [] {
        InitializeObjectModule();
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        return true;
    }();
    (void)registered;
}

// Scans the direct children in order and returns the first match, or a null reference. The callers
// use the result without a null test, so the name must exist in the tree.
TypeTreeNodeRef FindChild(TypeTreeNodeRef parent, const char* name)
{
    for (TypeTreeNodeRef child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (strcmp(child.FieldName(), name) == 0)
            return child;
    return TypeTreeNodeRef();
}

// Has a field with kTransferMetaNotNumbered between two plain ones, so a skipped number shows in
// the field behind it: b gets index 3 by default and 2 when such fields are skipped.
struct Numbered
{
    int32_t a = 0;
    int32_t hidden = 0;
    int32_t b = 0;
    static const char* GetTypeString() { return "Numbered"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(a);
        VELMO_TRANSFER_WITH_FLAGS(hidden, kTransferMetaNotNumbered);
        VELMO_TRANSFER(b);
    }
};

// An engine object with serialized fields (not registered: it names its own record).
class SampleAsset : public Object
{
public:
    SampleAsset() : Object(kMemBaseObject, ObjectCreationMode::DeferRegistration) {}
    const TypeRecord* GetTypeRecord() const override { return Record(); }
    static const TypeRecord* Record()
    {
        static const TypeRecord record = [] {
            TypeRecord r;
            r.className = "SampleAsset";
            r.size = sizeof(SampleAsset);
            return r;
        }();
        return &record;
    }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Level = 3;
    core::string m_Title;
};

template<class TransferFunction>
void SampleAsset::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    VELMO_TRANSFER(m_Level);
    VELMO_TRANSFER(m_Title);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(SampleAsset)

// The worked example of TRANSFER.md.
struct TileStyle
{
    int32_t m_Sides = 6;
    float m_Scale = 1.0f;
    bool m_Locked = false;
    core::string m_Name;
    dynamic_array<float> m_Weights;
    dynamic_array<uint8_t> m_Pixels;
    PPtr<Object> m_Texture;

    static const char* GetTypeString() { return "TileStyle"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        VELMO_TRANSFER(m_Sides);
        VELMO_TRANSFER(m_Scale);
        VELMO_TRANSFER(m_Locked);
        // m_Locked ends at byte 9 of the stream, so this adds 3 bytes of padding. In the tree it
        // shows as kTransferMetaAlignBytes on m_Locked, the field just transferred.
        transfer.Align();
        VELMO_TRANSFER(m_Name);
        VELMO_TRANSFER(m_Weights);
        // Typeless data brings its own padding: one pixel takes a 4-byte count, 1 byte and 3 bytes
        // of padding, although no Align() follows.
        TransferTypelessField(transfer, "m_Pixels", m_Pixels);
        VELMO_TRANSFER_WITH_FLAGS(m_Texture, kTransferMetaCollectReferences);
    }
};
}

TEST(TypeTreeGenerate, TheGuideExampleHasTheDescribedLayout)
{
    EnsureClassesRegistered();
    TileStyle style;
    style.m_Name = "ab";
    style.m_Weights.push_back(0.5f);
    style.m_Pixels.push_back(1);
    dynamic_array<uint8_t> bytes;
    WriteToMemory(style, bytes);
    // 4 + 4 + 1 + 3 | 4 + 2 + 2 | 4 + 4 | 4 + 1 + 3 | 12
    EXPECT_EQ(bytes.size(), 12u + 8u + 8u + 8u + 12u);

    TypeTree tree;
    GenerateTypeTree(style, tree);
    TypeTreeNodeRef root = tree.Root();
    EXPECT_EQ(root.Node().m_Version, 2);
    // The padding belongs to a child, so the root has just the flag that says some node below it
    // aligns. The comparison is exact, so a further bit on the root would fail.
    EXPECT_EQ(root.Node().m_MetaFlag, uint32_t(kTransferMetaAnyChildAligns));
    EXPECT_EQ(FindChild(root, "m_Locked").Node().m_MetaFlag, uint32_t(kTransferMetaAlignBytes));
    TypeTreeNodeRef texture = FindChild(root, "m_Texture");
    EXPECT_STREQ(texture.TypeName(), "PPtr<Object>");
    EXPECT_EQ(texture.Node().m_MetaFlag, uint32_t(kTransferMetaCollectReferences));
    // m_FileID has the literal bit 1 of its own and takes kTransferMetaCollectReferences over from
    // the reference that encloses it.
    EXPECT_EQ(texture.FirstChild().Node().m_MetaFlag, uint32_t(kTransferMetaCollectReferences | 1));
}

TEST(TypeTreeGenerate, PlainValuesGetTheirTypeNamesAndSizesAndTheRootSumsThem)
{
    AllBasics value;
    TypeTree tree;
    GenerateTypeTree(value, tree);
    TypeTreeNodeRef root = tree.Root();
    EXPECT_STREQ(root.FieldName(), "Base");
    EXPECT_STREQ(root.TypeName(), "AllBasics");
    // Both tables follow the order in which AllBasics transfers its fields and are indexed by
    // child position, so a new field there needs an entry in each. The sizes add up to 4 x 1 + 2 x
    // 2 + 3 x 4 + 3 x 8 = 44, the size expected of the root.
    const char* types[] = {"bool", "char", "UInt8", "SInt8", "UInt16", "SInt16", "int", "unsigned int", "float", "SInt64", "UInt64", "double"};
    const int sizes[] = {1, 1, 1, 1, 2, 2, 4, 4, 4, 8, 8, 8};
    int i = 0;
    for (TypeTreeNodeRef child = root.FirstChild(); !child.IsNull(); child = child.NextSibling(), ++i)
    {
        EXPECT_STREQ(child.TypeName(), types[i]);
        EXPECT_EQ(child.Node().m_ByteSize, sizes[i]);
        EXPECT_EQ(child.Node().m_Index, i + 1);
        // The flag marks an offset into the common string buffer rather than into the tree's own
        // names.
        EXPECT_TRUE(child.Node().m_TypeStrOffset & kCommonStringFlag);
    }
    EXPECT_EQ(i, 12);
    EXPECT_EQ(root.Node().m_ByteSize, 44);
    dynamic_array<uint8_t> stream;
    WriteToMemory(value, stream);
    EXPECT_EQ(static_cast<size_t>(root.Node().m_ByteSize), stream.size());
}

TEST(TypeTreeGenerate, StringsArraysTypelessDataAndReferencesHaveTheirStoredShape)
{
    EnsureClassesRegistered();
    Mixed value = Mixed::Sample();
    TypeTree tree;
    GenerateTypeTree(value, tree);
    TypeTreeNodeRef root = tree.Root();
    // -1 stands for a size that depends on the value; one such field, here a string, makes the
    // enclosing node variable as well.
    EXPECT_EQ(root.Node().m_ByteSize, -1);
    EXPECT_TRUE(root.Node().m_MetaFlag & kTransferMetaAnyChildAligns);

    TypeTreeNodeRef name = FindChild(root, "m_Name");
    EXPECT_STREQ(name.TypeName(), "string");
    EXPECT_EQ(name.Node().m_ByteSize, -1);
    // Alignment sits on the Array node inside, so the string itself carries just the hint that
    // something below it aligns.
    EXPECT_EQ(name.Node().m_MetaFlag, uint32_t(kTransferMetaAnyChildAligns));
    TypeTreeNodeRef array = name.FirstChild();
    EXPECT_STREQ(array.FieldName(), "Array");
    EXPECT_EQ(array.Node().m_IsArray, 1);
    EXPECT_EQ(array.Node().m_MetaFlag, uint32_t(kTransferMetaAlignBytes | kTransferMetaHideInEditor));
    EXPECT_STREQ(array.Child(0).FieldName(), "size");
    EXPECT_EQ(array.Child(0).Node().m_ByteSize, 4);
    EXPECT_STREQ(array.Child(1).TypeName(), "char");
    EXPECT_EQ(array.Child(1).Node().m_ByteSize, 1);
    // The array has exactly two children, the count and one element that describes all the
    // characters, however long the string is.
    EXPECT_TRUE(array.Child(2).IsNull());

    TypeTreeNodeRef shorts = FindChild(root, "m_Shorts");
    EXPECT_STREQ(shorts.TypeName(), "vector");
    EXPECT_TRUE(shorts.Node().m_MetaFlag & kTransferMetaAlignBytes);  // Align() after it
    EXPECT_STREQ(shorts.FirstChild().Child(1).TypeName(), "SInt16");

    TypeTreeNodeRef points = FindChild(root, "m_Points").FirstChild().Child(1);
    EXPECT_STREQ(points.TypeName(), "Point");
    EXPECT_EQ(points.Node().m_ByteSize, 8);

    TypeTreeNodeRef blob = FindChild(root, "m_Blob");
    EXPECT_STREQ(blob.TypeName(), "TypelessData");
    // Typeless data is itself the array node, with no Array level between, so the element is its
    // direct child 1.
    EXPECT_EQ(blob.Node().m_IsArray, 1);
    EXPECT_TRUE(blob.Node().m_MetaFlag & kTransferMetaAlignBytes);
    EXPECT_STREQ(blob.Child(1).TypeName(), "UInt8");

    TypeTreeNodeRef target = FindChild(root, "m_Target");
    EXPECT_STREQ(target.TypeName(), "PPtr<Object>");
    EXPECT_EQ(target.Node().m_ByteSize, 12);
    EXPECT_STREQ(target.Child(0).FieldName(), "m_FileID");
    // Exactly 1: nothing is inherited here, in contrast to the elements of m_Links below.
    EXPECT_EQ(target.Child(0).Node().m_MetaFlag, 1u);
    EXPECT_STREQ(target.Child(1).TypeName(), "SInt64");

    // Children inherit the enclosing meta flags.
    TypeTreeNodeRef link = FindChild(root, "m_Links").FirstChild().Child(1);
    EXPECT_TRUE(link.Node().m_MetaFlag & kTransferMetaCollectReferences);
    EXPECT_TRUE(link.Child(1).Node().m_MetaFlag & kTransferMetaCollectReferences);

    TypeTreeNodeRef stream = FindChild(root, "m_Stream");
    EXPECT_STREQ(stream.TypeName(), "StreamingInfo");
    EXPECT_STREQ(stream.Child(1).TypeName(), "unsigned int");
    EXPECT_STREQ(stream.Child(2).TypeName(), "string");
}

TEST(TypeTreeGenerate, GeneratedTreesPassTheStoredFormChecksInBothForms)
{
    Mixed value = Mixed::Sample();
    TypeTree tree;
    GenerateTypeTree(value, tree);
    // Version 9 is written and read with the byte-order argument true, version 17 with false, so
    // the two passes differ in form and order.
    for (int32_t version : {9, 17})
    {
        dynamic_array<uint8_t> stored;
        tree.WriteStored(stored, version, version == 9);
        TypeTree read;
        const uint8_t* cursor = stored.data();
        ASSERT_TRUE(read.ReadStored(&cursor, stored.data() + stored.size(), version, version == 9)) << version;
        // Reading has to consume exactly what was written; leftover bytes would mean that writer
        // and reader disagree.
        EXPECT_EQ(cursor, stored.data() + stored.size());
        EXPECT_TRUE(IsEqualTypeTree(read.Root(), tree.Root())) << version;
    }
}

TEST(TypeTreeGenerate, RecordsByteOffsetsOnlyInsideTheObject)
{
    Mixed value;
    TypeTree tree;
    GenerateTypeTree(value, tree);
    TypeTreeNodeRef root = tree.Root();
    EXPECT_EQ(tree.GetByteOffset(root), 0);
    EXPECT_EQ(tree.GetByteOffset(FindChild(root, "m_Name")), static_cast<int32_t>(offsetof(Mixed, m_Name)));
    EXPECT_EQ(tree.GetByteOffset(FindChild(root, "m_Last")), static_cast<int32_t>(offsetof(Mixed, m_Last)));
    // The characters of a string live on the heap, outside the object.
    TypeTreeNodeRef characters = FindChild(root, "m_Name").FirstChild().Child(1);
    // -1 means that no offset is recorded; the distance to heap memory would say nothing about the
    // object's layout.
    EXPECT_EQ(tree.GetByteOffset(characters), -1);

    uint8_t native[16];
    uint8_t script[64];
    TypeTree scripted;
    Point point;
    TypeTreeGenerateTransfer transfer(scripted, 0, native, sizeof(native));
    transfer.SetScriptInstance(script, sizeof(script));
    transfer.BeginField("Base", "Script", native, 0);
    transfer.BeginField("x", "float", script + 8, 0);
    transfer.TransferValue(point.x);
    transfer.EndField();
    static float s_Outside;
    transfer.BeginField("outside", "float", &s_Outside, 0);
    transfer.TransferValue(point.y);
    transfer.EndField();
    transfer.EndField();
    // A script field has the top bit set and the offset in the bits below, so script + 8 gives
    // 0x80000008. The cast is needed because that value is negative as an int32_t.
    EXPECT_EQ(static_cast<uint32_t>(scripted.GetByteOffset(scripted.Root().FirstChild())), 0x80000008u);
    EXPECT_EQ(scripted.GetByteOffset(scripted.Root().Child(1)), -1);
}

TEST(TypeTreeGenerate, SkipsNumberingMarkedNodesOnlyWhenAsked)
{
    Numbered value;
    TypeTree tree;
    GenerateTypeTree(value, tree);
    EXPECT_EQ(tree.Root().Child(1).Node().m_Index, 2);
    EXPECT_EQ(tree.Root().Child(2).Node().m_Index, 3);
    // Generates into the same tree again; the checks below rely on the new nodes replacing the old
    // ones.
    GenerateTypeTree(value, tree, kTransferSkipNotNumberedIndices);
    EXPECT_EQ(tree.Root().Child(0).Node().m_Index, 1);
    EXPECT_EQ(tree.Root().Child(1).Node().m_Index, -1);
    EXPECT_EQ(tree.Root().Child(2).Node().m_Index, 2);
}

TEST(TypeTreeGenerate, ObjectsOpenBaseWithTheirClassName)
{
    SampleAsset asset;
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(asset), tree, 0);
    EXPECT_STREQ(tree.Root().FieldName(), "Base");
    EXPECT_STREQ(tree.Root().TypeName(), "SampleAsset");
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    // Taken by subtraction because offsetof is not guaranteed to work for a class with virtual
    // functions.
    EXPECT_EQ(tree.GetByteOffset(tree.Root().FirstChild()), static_cast<int32_t>(reinterpret_cast<uint8_t*>(&asset.m_Level) - reinterpret_cast<uint8_t*>(&asset)));

    // The same tree survives the stored form and compares equal.
    dynamic_array<uint8_t> stored;
    tree.WriteStored(stored, 17, false);
    TypeTree read;
    const uint8_t* cursor = stored.data();
    ASSERT_TRUE(read.ReadStored(&cursor, stored.data() + stored.size(), 17, false));
    EXPECT_TRUE(IsEqualTypeTree(read.Root(), tree.Root()));

    asset.m_Title = "level one";
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    // m_Level takes 4 bytes, the title's count 4, and its 9 characters are padded to 12, which
    // makes 20.
    EXPECT_EQ(WriteObjectToCache(asset, writer, 0), 4 + 4 + 12);
    SampleAsset copy;
    MemoryCacheReader reader(bytes);
    EXPECT_TRUE(ReadObjectFromCache(copy, reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_STREQ(copy.m_Title.c_str(), "level one");
}
