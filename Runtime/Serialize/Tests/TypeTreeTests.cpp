/*
 * Tests the TypeTree container on its own, with trees built node by node rather than generated
 * from values. A name goes either to the common string buffer or to the tree's own buffer, and a
 * flag in the node's offset tells which. Trees are written with WriteStored and read back with
 * ReadStored, where versions 5 and 9 exercise the nested form and 17 the flat one. Other stored
 * bytes are assembled or damaged by hand to see them refused. The remaining tests cover walking,
 * equality and the search for a script reference.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

TypeTreeNodeRef AddField(TypeTree& tree, TypeTreeNodeRef parent, const char* type, const char* name, int32_t size, uint32_t meta = 0)
{
    TypeTreeNodeRef ref = tree.AddChild(parent);
    tree.SetTypeName(ref, type);
    tree.SetFieldName(ref, name);
    tree.GetNode(ref).m_ByteSize = size;
    tree.GetNode(ref).m_MetaFlag = meta;
    return ref;
}

// Base (MyThing) { int m_A; string m_Name { Array [size, data] }; float m_Custom }
TypeTree MakeSampleTree()
{
    // In depth-first order the nodes are the root 0, m_A 1, m_Name 2, Array 3, size 4, data 5 and
    // m_CustomField 6; tests below address them by these indices. The root keeps its default byte
    // size of -1, which fits a tree that contains a string.
    TypeTree tree;
    TypeTreeNodeRef root = tree.Root();
    tree.SetTypeName(root, "MyThing");
    tree.SetFieldName(root, "Base");
    AddField(tree, root, "int", "m_A", 4);
    TypeTreeNodeRef name = AddField(tree, root, "string", "m_Name", -1, kTransferMetaAnyChildAligns);
    TypeTreeNodeRef array = AddField(tree, name, "Array", "Array", -1, kTransferMetaAlignBytes | 1);
    tree.GetNode(array).m_IsArray = 1;
    AddField(tree, array, "int", "size", 4);
    AddField(tree, array, "char", "data", 1);
    AddField(tree, root, "float", "m_CustomField", 4);
    return tree;
}

// Appends in the byte order of the machine, so streams built with it are read with otherOrder
// false.
void Append32(dynamic_array<uint8_t>& out, uint32_t v)
{
    size_t at = out.size();
    out.resize_uninitialized(at + 4);
    memcpy(out.data() + at, &v, 4);
}

void AppendText(dynamic_array<uint8_t>& out, const char* text)
{
    size_t at = out.size();
    size_t n = strlen(text) + 1;
    out.resize_uninitialized(at + n);
    memcpy(out.data() + at, text, n);
}

// One nested record header of file version 5 (no children follow).
void AppendNestedRecord(dynamic_array<uint8_t>& out, const char* type, const char* name, uint32_t childCount)
{
    // A record is two terminated strings and six 32-bit values, and the children's records follow
    // their parent directly. The byte size comes first after the strings, so it lies at
    // strlen(type) + strlen(name) + 2, where a test patches it.
    AppendText(out, type);
    AppendText(out, name);
    Append32(out, 4);           // byte size
    Append32(out, 0);           // index
    Append32(out, 0);           // is-array
    Append32(out, 1);           // version
    Append32(out, 0);           // meta flags
    Append32(out, childCount);
}

// cut takes that many bytes off the end of the range, as if the file were truncated; it must not
// exceed the size. The final cursor position is dropped.
bool ReadStoredBytes(TypeTree& tree, const dynamic_array<uint8_t>& bytes, int32_t version, bool otherOrder, size_t cut = 0)
{
    const uint8_t* cursor = bytes.data();
    return tree.ReadStored(&cursor, bytes.data() + bytes.size() - cut, version, otherOrder);
}
}

TEST(CommonStringBuffer, HoldsTheNamesAtTheirStoredOffsets)
{
    // Stored nodes refer to common names by offset, so inserting or moving a name would change the
    // meaning of trees already written. The size is 1057 bytes of names plus the final terminator,
    // which also serves as the empty string at 1057.
    EXPECT_EQ(sizeof(kCommonStringBuffer), 1058u);
    const struct
    {
        const char* name;
        uint32_t offset;
    } checkpoints[] = {{"AABB", 0}, {"Array", 49}, {"Base", 55}, {"data", 106}, {"int", 222}, {"m_Script", 490},
                       {"size", 795}, {"SInt64", 814}, {"string", 840}, {"TypelessData", 894}, {"UInt8", 928},
                       {"unsigned int", 934}, {"m_ScriptingClassIdentifier", 1015}, {"Type*", 1051}, {"", 1057}};
    for (const auto& checkpoint : checkpoints)
    {
        EXPECT_STREQ(CommonString(checkpoint.offset), checkpoint.name);
        // Compares pointers, not text: Find must return the address inside the buffer, from which
        // the offset can be worked out.
        EXPECT_EQ(CommonStringPool::Find(checkpoint.name), CommonString(checkpoint.offset)) << checkpoint.name;
    }
    int count = 0;
    // Stops at 1057 so that the empty string at the end is not counted.
    for (const char* p = kCommonStringBuffer; p < kCommonStringBuffer + 1057; p += strlen(p) + 1)
        ++count;
    EXPECT_EQ(count, 101);
    EXPECT_EQ(CommonStringPool::Find("NotACommonName"), nullptr);
    EXPECT_EQ(CommonStringPool::Find(nullptr), nullptr);
    EXPECT_EQ(CommonStringPool::Find(CommonString(kCommon_int)), CommonString(kCommon_int));
}

TEST(TypeTree, NewTreeHasOneDefaultRoot)
{
    TypeTree tree;
    ASSERT_EQ(tree.GetNodeCount(), 1u);
    const TypeTreeNode& root = tree.Root().Node();
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Level, 0);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlag, 0u);
    EXPECT_TRUE(tree.GetStringBuffer().empty());
}

TEST(TypeTree, InternsCommonNamesByOffsetAndOwnNamesOnce)
{
    TypeTree tree;
    TypeTreeNodeRef a = tree.AddChild(tree.Root());
    tree.SetTypeName(a, "int");
    tree.SetFieldName(a, "m_Count");
    TypeTreeNodeRef b = tree.AddChild(tree.Root());
    tree.SetTypeName(b, "int");
    tree.SetFieldName(b, "m_Count");
    // "int" is at 222 in the common buffer; the flag keeps that apart from offset 222 in the
    // tree's own buffer.
    EXPECT_EQ(a.Node().m_TypeStrOffset, 222u | kCommonStringFlag);
    EXPECT_EQ(b.Node().m_TypeStrOffset, 222u | kCommonStringFlag);
    // Own names have no flag. The second m_Count reuses offset 0, so the buffer holds 7 characters
    // and a terminator, 8 bytes.
    EXPECT_EQ(a.Node().m_NameStrOffset, 0u);
    EXPECT_EQ(b.Node().m_NameStrOffset, 0u);
    EXPECT_EQ(tree.GetStringBuffer().size(), strlen("m_Count") + 1);
    tree.SetFieldName(b, "");
    EXPECT_EQ(b.Node().m_NameStrOffset, 1057u | kCommonStringFlag);
}

TEST(TypeTree, ManyOwnNamesKeepTheOffsetOfTheirFirstUse)
{
    // Names that are prefixes of one another, each used again later: every use gets the offset its first use had,
    // and the buffer holds each name once, in order of first use.
    TypeTree tree;
    // A separate model of the name buffer; its length before an append is the offset the new name
    // must get.
    std::string expectedBuffer;
    std::vector<std::pair<std::string, uint32_t>> firstOffsets;
    // Round 0 uses the numbers 0 to 399, the later rounds i % 37. There i = 38 gives m_Field1x,
    // known from round 0, but i = 40 gives m_Field3, which is new because round 0 produced
    // m_Field3x. So the later rounds both find old names and add prefixes of them.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 400; ++i)
        {
            const std::string name = "m_Field" + std::to_string(i % (round == 0 ? 400 : 37)) + (i % 5 == 0 ? "" : "x");
            auto known = std::find_if(firstOffsets.begin(), firstOffsets.end(), [&](const auto& e) { return e.first == name; });
            if (known == firstOffsets.end())
            {
                firstOffsets.emplace_back(name, static_cast<uint32_t>(expectedBuffer.size()));
                expectedBuffer.append(name).push_back('\0');
                known = firstOffsets.end() - 1;
            }
            TypeTreeNodeRef node = tree.AddChild(tree.Root());
            tree.SetFieldName(node, name.c_str());
            ASSERT_EQ(node.Node().m_NameStrOffset, known->second) << name;
        }
    const dynamic_array<char>& buffer = tree.GetStringBuffer();
    // Built from pointer and length, since a plain C string would end at the first terminator
    // between the names.
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), expectedBuffer);
}

TEST(TypeTree, NamesAfterAReadOrAResetAreFoundInTheNewBuffer)
{
    // A tree that named nodes before is then read from a stored form whose buffer holds the same names elsewhere, or
    // is reset: a name given afterwards is found where the new buffer has it, never where the old one had it.
    TypeTree stored;
    // The stored buffer gets m_Second at 0 and m_First at 9, the reverse of the order in which the
    // other tree names them below.
    stored.SetFieldName(stored.Root(), "m_Second");
    AddField(stored, stored.Root(), "int", "m_First", 4);
    dynamic_array<uint8_t> bytes;
    stored.WriteStored(bytes, 17, false);

    TypeTree tree;
    tree.SetFieldName(tree.Root(), "m_First");
    AddField(tree, tree.Root(), "int", "m_Second", 4);
    AddField(tree, tree.Root(), "int", "m_Second", 4);
    ASSERT_TRUE(ReadStoredBytes(tree, bytes, 17, false));
    TypeTreeNodeRef added = tree.AddChild(tree.Root().FirstChild());
    tree.SetFieldName(added, "m_First");
    EXPECT_EQ(added.Node().m_NameStrOffset, strlen("m_Second") + 1);
    EXPECT_STREQ(added.FieldName(), "m_First");

    tree.Reset();
    tree.SetFieldName(tree.Root(), "m_Third");
    TypeTreeNodeRef again = tree.AddChild(tree.Root());
    tree.SetFieldName(again, "m_Second");
    EXPECT_EQ(tree.Root().Node().m_NameStrOffset, 0u);
    // Offsets start from zero again after the reset: m_Third takes bytes 0 to 7, m_Second begins
    // at 8, and the buffer ends at 17.
    EXPECT_EQ(again.Node().m_NameStrOffset, strlen("m_Third") + 1);
    EXPECT_EQ(tree.GetStringBuffer().size(), strlen("m_Third") + strlen("m_Second") + 2);
}

TEST(TypeTree, WalksChildrenSiblingsAndParentsByLevel)
{
    TypeTree tree = MakeSampleTree();
    TypeTreeNodeRef first = tree.Root().FirstChild();
    EXPECT_STREQ(first.FieldName(), "m_A");
    TypeTreeNodeRef name = first.NextSibling();
    EXPECT_STREQ(name.TypeName(), "string");
    TypeTreeNodeRef data = name.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(data.FieldName(), "data");
    // The last child of a node has no next sibling, even though a shallower node follows.
    EXPECT_TRUE(data.NextSibling().IsNull());
    EXPECT_EQ(data.Parent(), name.FirstChild());
    EXPECT_TRUE(tree.Root().Parent().IsNull());
    EXPECT_STREQ(first.LastSibling().FieldName(), "m_CustomField");
    EXPECT_EQ(data.LastSibling(), data);

    tree.SetByteOffset(data, 12);
    EXPECT_EQ(tree.GetByteOffset(data), 12);
    EXPECT_EQ(tree.GetByteOffset(first), -1);
    // The offset table grows just far enough for the node set, here to 6 entries for index 5; an
    // earlier node that was never set reads as -1.
    EXPECT_EQ(tree.GetByteOffsets().size(), data.Index() + 1);
}

TEST(TypeTree, BothStoredFormsRoundTripInBothByteOrders)
{
    TypeTree original = MakeSampleTree();
    for (int32_t version : {5, 9, 10, 11, 15, 17})
        for (bool bigEndian : {false, true})
        {
            dynamic_array<uint8_t> bytes;
            original.WriteStored(bytes, version, bigEndian);
            TypeTree read;
            ASSERT_TRUE(ReadStoredBytes(read, bytes, version, bigEndian)) << version << bigEndian;
            EXPECT_EQ(read.GetNodeCount(), original.GetNodeCount());
            EXPECT_TRUE(IsEqualTypeTree(read.Root(), original.Root())) << version << bigEndian;
            EXPECT_STREQ(read.Root().Child(2).FieldName(), "m_CustomField");
            // Checked apart because IsEqualTypeTree ignores m_IsArray.
            EXPECT_EQ(read.Root().Child(1).FirstChild().Node().m_IsArray, 1);
        }
}

TEST(TypeTree, FlatFormMustFitBeforeTheEnd)
{
    TypeTree original = MakeSampleTree();
    dynamic_array<uint8_t> bytes;
    original.WriteStored(bytes, 17, false);
    // An 8-byte header, 24 bytes per node (168 for the 7 here), then the tree's own names.
    EXPECT_EQ(bytes.size(), 8 + 24 * original.GetNodeCount() + original.GetStringBuffer().size());
    TypeTree exact;
    EXPECT_TRUE(ReadStoredBytes(exact, bytes, 17, false));
    TypeTree cut;
    EXPECT_FALSE(ReadStoredBytes(cut, bytes, 17, false, 1));

    // A node count whose 24-byte records would wrap a 32-bit size.
    dynamic_array<uint8_t> huge;
    // 0x0AAAAAAB * 24 is 2^32 + 8, which a 32-bit product would cut down to 8 bytes.
    Append32(huge, 0x0AAAAAABu);
    Append32(huge, 8);
    Append32(huge, 0);
    Append32(huge, 0);
    TypeTree wrapped;
    EXPECT_FALSE(ReadStoredBytes(wrapped, huge, 17, false));
}

TEST(TypeTree, EmptyRangesAreRefusedInBothFormsWithoutReading)
{
    // A reader handed no bytes at all (null, null) must fail, not hand a null pointer to a byte search.
    for (int32_t version : {9, 17})
    {
        TypeTree tree;
        const uint8_t* cursor = nullptr;
        EXPECT_FALSE(tree.ReadStored(&cursor, nullptr, version, false)) << version;
        EXPECT_EQ(cursor, nullptr);
    }
}

TEST(TypeTree, NestedFormMapsSInt32AndUInt32ToTheirCommonNames)
{
    dynamic_array<uint8_t> bytes;
    // The helper writes a byte size of 4 in all three records, right for the leaves but not for a
    // root that holds two of them, hence the patch to 8 at offset 5 + 4 + 2 = 11.
    AppendNestedRecord(bytes, "Thing", "Base", 2);
    AppendNestedRecord(bytes, "SInt32", "m_A", 0);
    AppendNestedRecord(bytes, "UInt32", "m_B", 0);
    // The root's fixed size must agree with its fields.
    memcpy(bytes.data() + strlen("Thing") + strlen("Base") + 2, "\x08\0\0\0", 4);
    TypeTree tree;
    ASSERT_TRUE(ReadStoredBytes(tree, bytes, 5, false));
    EXPECT_STREQ(tree.Root().Child(0).TypeName(), "int");
    EXPECT_EQ(tree.Root().Child(0).Node().m_TypeStrOffset, 222u | kCommonStringFlag);
    EXPECT_STREQ(tree.Root().Child(1).TypeName(), "unsigned int");
}

TEST(TypeTree, NestedFormLimitsFailWithTheHeaderMessage)
{
    dynamic_array<uint8_t> wide;
    // No child records follow, yet the header message is expected, which running out of bytes does
    // not give; so the count itself has to be refused before a child is read.
    AppendNestedRecord(wide, "Thing", "Base", 5001);
    LogCapture log;
    TypeTree tree;
    EXPECT_FALSE(ReadStoredBytes(tree, wide, 5, false));
    EXPECT_EQ(log.Count(kHeaderInvalid), 1u);

    // A chain whose deepest node is at depth 49 is read; one more level fails.
    for (int depth : {49, 50})
    {
        TypeTree chain;
        TypeTreeNodeRef at = chain.Root();
        chain.SetTypeName(at, "Node");
        // The root is at depth 0, so the node added last is at exactly the given depth.
        for (int i = 0; i < depth; ++i)
        {
            at = chain.AddChild(at);
            chain.SetTypeName(at, "Node");
            chain.SetFieldName(at, "child");
        }
        dynamic_array<uint8_t> bytes;
        chain.WriteStored(bytes, 9, false);
        TypeTree read;
        // Empties the capture, so the count below covers this read alone.
        log.Take();
        EXPECT_EQ(ReadStoredBytes(read, bytes, 9, false), depth == 49);
        EXPECT_EQ(log.Count(kHeaderInvalid), depth == 49 ? 0u : 1u);
    }

    // Running out of bytes fails without the message.
    dynamic_array<uint8_t> bytes;
    MakeSampleTree().WriteStored(bytes, 9, false);
    TypeTree cut;
    log.Take();
    EXPECT_FALSE(ReadStoredBytes(cut, bytes, 9, false, 3));
    EXPECT_EQ(log.Count(kHeaderInvalid), 0u);
}

TEST(TypeTree, StoredTreesWithInconsistentNodesAreRefused)
{
    struct Case
    {
        const char* what;
        void (*corrupt)(dynamic_array<uint8_t>& bytes, size_t nodeCount);
    };
    // Node records start at byte 8; fields: version 0, level 2, is-array 3, type 4, name 8, size 12.
    auto node = [](dynamic_array<uint8_t>& bytes, size_t index) { return bytes.data() + 8 + 24 * index; };
    // A lambda converts to a function pointer only if it captures nothing. The entries below can
    // name a static without capturing it, which they could not do with the local node.
    static decltype(node) s_Node = node;
    // Some entries traced: m_Name at index 2 is put on level 3 directly behind a node of level 1;
    // m_A on level 0 would be a second root; m_A marked as an array has no count and element below
    // it; the root claims 9 bytes although it contains a string of variable size.
    const Case cases[] = {
        {"own name offset past the buffer", [](dynamic_array<uint8_t>& b, size_t) { uint32_t v = 5000; memcpy(s_Node(b, 1) + 8, &v, 4); }},
        {"common offset past the block", [](dynamic_array<uint8_t>& b, size_t) { uint32_t v = 0x80000000u | 2000; memcpy(s_Node(b, 1) + 4, &v, 4); }},
        {"unterminated own name", [](dynamic_array<uint8_t>& b, size_t n) { b[b.size() - 1] = 'x'; (void)n; }},
        {"level jump", [](dynamic_array<uint8_t>& b, size_t) { s_Node(b, 2)[2] = 3; }},
        {"second root", [](dynamic_array<uint8_t>& b, size_t) { s_Node(b, 1)[2] = 0; }},
        {"array without element", [](dynamic_array<uint8_t>& b, size_t) { s_Node(b, 1)[3] = 1; }},
        {"fixed size that disagrees with its fields", [](dynamic_array<uint8_t>& b, size_t) { int32_t v = 9; memcpy(s_Node(b, 0) + 12, &v, 4); }},
        {"byte size below -1", [](dynamic_array<uint8_t>& b, size_t) { int32_t v = -7; memcpy(s_Node(b, 1) + 12, &v, 4); }},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        TypeTree sample = MakeSampleTree();
        sample.WriteStored(bytes, 17, false);
        c.corrupt(bytes, sample.GetNodeCount());
        TypeTree read;
        LogCapture log;
        EXPECT_FALSE(ReadStoredBytes(read, bytes, 17, false)) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
    }
}

TEST(TypeTree, EqualityIgnoresIsArrayAndIndexButNotAlignment)
{
    TypeTree a = MakeSampleTree();
    TypeTree b = MakeSampleTree();
    EXPECT_TRUE(IsEqualTypeTree(a.Root(), b.Root()));
    // These three changes lie outside the comparison: an index, the array mark on the leaf data,
    // and a meta bit other than alignment.
    b.GetNode(1).m_Index = 42;
    b.GetNode(5).m_IsArray = 1;
    b.GetNode(1).m_MetaFlag |= 0x100;
    EXPECT_TRUE(IsEqualTypeTree(a.Root(), b.Root()));
    // Alignment counts because it decides where the bytes of the following fields lie.
    b.GetNode(1).m_MetaFlag |= kTransferMetaAlignBytes;
    EXPECT_FALSE(IsEqualTypeTree(a.Root(), b.Root()));

    TypeTree renamed = MakeSampleTree();
    renamed.SetFieldName(TypeTreeNodeRef(&renamed, 6), "m_Other");
    EXPECT_FALSE(IsEqualTypeTree(a.Root(), renamed.Root()));
    TypeTree shorter = MakeSampleTree();
    // Has the same root names as the sample but no children, so the difference must be found in
    // the structure.
    TypeTree one;
    one.SetTypeName(one.Root(), "MyThing");
    one.SetFieldName(one.Root(), "Base");
    EXPECT_FALSE(IsEqualTypeTree(shorter.Root(), one.Root()));
}

TEST(TypeTree, FindsTheOldScriptReferenceAfterFixedFields)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "ZiviDozavadod");
    tree.SetFieldName(tree.Root(), "Base");
    AddField(tree, tree.Root(), "UInt8", "m_Enabled", 1, kTransferMetaAlignBytes);
    TypeTreeNodeRef script = AddField(tree, tree.Root(), "PPtr<MonoScript>", "m_Script", 12);
    AddField(tree, script, "int", "m_FileID", 4);
    AddField(tree, script, "SInt64", "m_PathID", 8);

    dynamic_array<uint8_t> bytes;
    bytes.resize_initialized(64, 0);
    // Object at 16: 1 byte, 3 padding, then the reference.
    uint32_t fileID = 3, pathID = 77;
    for (bool swap : {false, true})
    {
        // For the swapped pass the values are stored reversed, so the function has to turn them
        // back to 3 and 77 itself.
        uint32_t f = swap ? __builtin_bswap32(fileID) : fileID;
        uint32_t p = swap ? __builtin_bswap32(pathID) : pathID;
        memcpy(bytes.data() + 20, &f, 4);
        memcpy(bytes.data() + 24, &p, 4);
        MemoryCacheReader cache(bytes);
        int32_t outFile = 0, outPath = 0;
        ASSERT_TRUE(FindOldScriptReference(tree.Root(), 16, cache, swap, outFile, outPath));
        EXPECT_EQ(outFile, 3);
        EXPECT_EQ(outPath, 77);
    }

    // Node 1 is m_Enabled. With a variable size in front, the position of m_Script no longer
    // follows from the tree alone, so the search must fail.
    tree.GetNode(1).m_ByteSize = -1;
    MemoryCacheReader cache(bytes);
    int32_t outFile, outPath;
    EXPECT_FALSE(FindOldScriptReference(tree.Root(), 16, cache, false, outFile, outPath));
}
