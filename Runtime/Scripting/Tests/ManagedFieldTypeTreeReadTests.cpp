// Reading managed fields against a stored type tree: one version of a class written with its tree and read into
// another (retyped, renamed, missing and extra fields), and stored trees and data that lie.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConverters.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

#include <array>
#include <random>

namespace
{
void GenerateReadFieldTree(ZiviDozavadod& behaviour, TypeTree& tree)
{
    TypeTreeGenerateTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
}

// False on a read error.
bool ReadByTree(ZiviDozavadod& behaviour, const TypeTree& tree, const ByteList& bytes, uint32_t flags = 0)
{
    RegisterConverter();
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (uint8_t byte : bytes)
        data.push_back(byte);
    MemoryCacheReader cache(data);
    TypeTreeReadTransfer transfer(tree.Root(), 0, data.size(), flags, kMemDefault);
    transfer.GetReader().Init(&cache, 0, data.size());
    transfer.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}
} // namespace

TEST_F(ManagedFieldTest, AnOlderVersionReadsFieldByFieldIntoTheCurrentClass)
{
    RegisterRenamedField("FieldVersionB", "oldName", "newName");
    ZiviDozavadod* a = Behaviour("FieldVersionA");
    // toFloat (int) 7, toInt (float) 2.5, toBool (int) 0x102, toText (int) 9, toInts (float[]) three elements,
    // toVector3 (Vector2) 1, 2, same 11, oldName 12, dropped 13, label "kept".
    StreamBytes s;
    s.Add<int32_t>(7).Add(2.5f).Add<int32_t>(0x0102).Add<int32_t>(9);
    s.Add<int32_t>(3).Add(1.5f).Add(2.5f).Add(3.5f);
    s.Add(1.0f).Add(2.0f).Add<int32_t>(11).Add<int32_t>(12).Add<int32_t>(13).Text("kept");
    ASSERT_TRUE(ReadFields(*a, s.bytes));
    const ByteList bytes = WriteFields(*a);
    ASSERT_EQ(bytes, s.bytes);
    TypeTree tree;
    GenerateReadFieldTree(*a, tree);

    ZiviDozavadod* b = Behaviour("FieldVersionB");
    ScriptingObjectPtr current = b->Instance();
    ManagedField<int32_t>(current, "toInt") = -5;
    ManagedField<ScriptingStringPtr>(current, "missingText") = ScriptingStringFromUtf8("before");
    ManagedField<float>(current, "toVector3") = 0.0f;
    ASSERT_TRUE(ReadByTree(*b, tree, bytes));
    // "int" into a float converts; "float" into an int is left.
    EXPECT_EQ(ManagedField<float>(current, "toFloat"), 7.0f);
    EXPECT_EQ(ManagedField<int32_t>(current, "toInt"), -5);
    // A bool from "int" takes the low byte, true when it is not zero.
    EXPECT_EQ(ManagedField<uint8_t>(current, "toBool"), 1);
    // A string stored as "int" becomes empty; a missing one keeps its value.
    EXPECT_EQ(ManagedText(current, "toText"), "");
    EXPECT_EQ(ManagedText(current, "missingText"), "before");
    EXPECT_EQ(ManagedText(current, "label"), "kept");
    // "float" elements into an int array: zeros of the stored length.
    ScriptingArrayPtr ints = ManagedArray(current, "toInts");
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(ScriptingArrayLength(ints), 3);
    EXPECT_EQ(ArrayElement<int32_t>(ints, 1), 0);
    // A Vector2f into a Vector3 leaves z as it was.
    const float* vector3 = &ManagedField<float>(current, "toVector3");
    EXPECT_EQ(vector3[0], 1.0f);
    EXPECT_EQ(vector3[1], 2.0f);
    EXPECT_EQ(vector3[2], 0.0f);
    EXPECT_EQ(ManagedField<int32_t>(current, "same"), 11);
    EXPECT_EQ(ManagedField<int32_t>(current, "newName"), 12);
}

TEST_F(ManagedFieldTest, TheSameVersionReadsBackEveryKindByTree)
{
    ZiviDozavadod* source = Behaviour("FieldLayout");
    StreamBytes s;
    s.Add<uint8_t>(1).Pad().Add<int32_t>(7).Add<int32_t>(8).Add<int64_t>(-3).Text("abc");
    s.Add<int32_t>(2).Add<uint16_t>('x').Add<uint16_t>('y');
    for (int i = 1; i <= 16; ++i)
        s.Add(static_cast<float>(i));
    s.Reference(0).Add<int32_t>(2).Add<int32_t>(4).Add<int32_t>(5).Add<int32_t>(1).Add<int32_t>(6);
    ASSERT_TRUE(ReadFields(*source, s.bytes));
    TypeTree tree;
    GenerateReadFieldTree(*source, tree);
    ZiviDozavadod* copy = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadByTree(*copy, tree, s.bytes));
    EXPECT_EQ(WriteFields(*copy), s.bytes);
    const float* matrix = &ManagedField<float>(copy->Instance(), "matrix");
    EXPECT_EQ(matrix[4], 2.0f);
    // A stored boolean byte that is neither 0 nor 1 (a damaged file) reads as true, never as another bit pattern.
    ByteList nine = s.bytes;
    nine[0] = 9;
    ASSERT_TRUE(ReadByTree(*copy, tree, nine));
    EXPECT_EQ(ManagedField<uint8_t>(copy->Instance(), "flag"), 1);

    // The same data in the other byte order (swapped along the tree, as a big-endian file holds it) reads back alike.
    ByteList swapped = s.bytes;
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));
    ZiviDozavadod* other = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadByTree(*other, tree, swapped, kTransferSwapEndianess));
    EXPECT_EQ(WriteFields(*other), s.bytes);

    // Cut and flipped data under the same tree: a reported error or values, never a crash.
    NonFatalExceptions nonFatal;
    for (size_t length = 0; length < s.bytes.size(); ++length)
        ReadByTree(*copy, tree, ByteList(s.bytes.begin(), s.bytes.begin() + static_cast<long>(length)));
    std::mt19937 random(150);
    for (int round = 0; round < 200; ++round)
    {
        ByteList flipped = s.bytes;
        flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        ReadByTree(*copy, tree, flipped);
    }
}

namespace
{
// NotedScript as it was stored before its kept field got its present name.
struct StoredNoted
{
    int32_t m_Noted = 5;
    int32_t m_Old = 41;
    static const char* GetTypeString() { return "NotedScript"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Noted);
        VELMO_TRANSFER(m_Old);
    }
};
} // namespace

TEST_F(ManagedFieldTest, AFieldReadsDataStoredUnderTheFormerNameItsAttributeGives)
{
    StoredNoted old;
    TypeTree tree;
    GenerateTypeTree(old, tree);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(old, data));
    const ByteList bytes(data.begin(), data.end());
    // The derived class reads its base's field under its own name, as a stored component of it would be.
    for (const char* className : {"NotedScript", "NotedChild"})
    {
        ZiviDozavadod* behaviour = Behaviour(className);
        ASSERT_TRUE(ReadByTree(*behaviour, tree, bytes)) << className;
        EXPECT_EQ(ManagedField<int32_t>(behaviour->Instance(), "m_Kept"), 41) << className;
        EXPECT_EQ(ManagedField<int32_t>(behaviour->Instance(), "m_Noted"), 5) << className;
    }
    const FormerNameTable* table = GetFormerNameTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsFormerName("NotedScript", "m_Kept", "m_Old"));
    EXPECT_FALSE(table->IsFormerName("NotedScript", "m_Noted", "m_Old")) << "only the attributed field";
}

namespace
{
// A script behaviour written into a serialized file with type trees, then loaded from it.
class StoredScriptFileTest : public ManagedFieldTest
{
protected:
    void SetUp() override
    {
        ManagedFieldTest::SetUp();
        SetCurrentDirectory(folder.Path().c_str());
        CreatePersistentManager();
    }
    void TearDown() override
    {
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), loaded, true);
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
        loaded.clear_elements();
        CollectObjectsOfType(MonoScript::GetTypeRecordStatic(), loaded, true);
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
                DeleteObjectNow(object);
        DestroyPersistentManager();
        ResetCurrentDirectory();
        ManagedFieldTest::TearDown();
    }

    // The loaded behaviour of the file (positive identifiers are the file's objects).
    static ZiviDozavadod* LoadedBehaviour()
    {
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(ZiviDozavadod::GetTypeRecordStatic(), loaded, true);
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
                return static_cast<ZiviDozavadod*>(object);
        return nullptr;
    }

    ScratchDirectory folder;
};
} // namespace

// A stored script object whose tree is its script class's tree is read as a plain stream: the reader compares the
// stored tree with the one its script class gives, not with the native behaviour's (which has no managed fields).
TEST_F(StoredScriptFileTest, AStoredBehaviourWhoseTreeMatchesItsScriptClassIsReadAsAStream)
{
    // The script stored before the behaviour and after it (then the behaviour is produced before its script is read).
    for (bool scriptFirst : {true, false})
    {
        SCOPED_TRACE(scriptFirst);
        ZiviDozavadod* source = Behaviour("FieldLayout");
        ManagedField<int32_t>(source->Instance(), "count") = 41;
        ManagedField<int64_t>(source->Instance(), "wide") = -7;
        BuildSetWriter writer(17, false, true);
        GameObject& go = *source->GetGameObject();
        const std::string file = scriptFirst ? "script-first" : "script-last";
        writer.Add(file, go);
        writer.Add(file, *go.GetTransformComponent());
        if (scriptFirst)
            writer.Add(file, *source->GetScript());
        writer.Add(file, *source);
        if (!scriptFirst)
            writer.Add(file, *source->GetScript());
        folder.Reserve(file);
        ASSERT_TRUE(writer.Write(folder.Path()));

        CapturedLog log;
        // The answer is whether the file failed to open.
        ASSERT_FALSE(PersistentManagerInstance()->LoadFileCompletely(core::string(file.c_str())));
        ZiviDozavadod* loaded = LoadedBehaviour();
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->HasInstance());
        EXPECT_EQ(ManagedField<int32_t>(loaded->Instance(), "count"), 41);
        EXPECT_EQ(ManagedField<int64_t>(loaded->Instance(), "wide"), -7);
        SerializedFile* stored = PersistentManagerInstance()->GetSerializedFile(core::string(file.c_str()));
        ASSERT_NE(stored, nullptr);
        bool found = false;
        for (const SerializedType& type : stored->GetTypes())
            if (type.classID == 114)
            {
                found = true;
                EXPECT_EQ(type.comparison, kTypeComparisonEqual);
            }
        EXPECT_TRUE(found);
        EXPECT_TRUE(log.entries.empty()) << log.entries[0].message;
        DestroyGameObjectHierarchy(*loaded->GetGameObject());
    }
}

namespace
{
// ElementArrays as it was stored before its elements' first field got its present name: with kFlat every element has
// one fixed stored size (read where its index puts it), else each also holds a note of text (looked up one by one).
template<bool kFlat>
struct StoredPairOf
{
    int32_t left = 0;
    int32_t second = 0;
    core::string note{kMemString};
    static const char* GetTypeString() { return "RenamedPair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(left);
        VELMO_TRANSFER(second);
        if constexpr (!kFlat)
            VELMO_TRANSFER(note);
    }
};
template<bool kFlat>
struct StoredCellOf : StoredPairOf<kFlat>
{
    static const char* GetTypeString() { return "RenamedCell"; }
};
// A point stored as a Vector2f (z missing) and a colour, each with a note when not flat.
template<bool kFlat>
struct StoredPointOf
{
    float x = 0.0f, y = 0.0f;
    core::string note{kMemString};
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        if constexpr (!kFlat)
            VELMO_TRANSFER(note);
    }
};
template<bool kFlat>
struct StoredColourOf
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    core::string note{kMemString};
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(r);
        VELMO_TRANSFER(g);
        VELMO_TRANSFER(b);
        VELMO_TRANSFER(a);
        if constexpr (!kFlat)
            VELMO_TRANSFER(note);
    }
};
template<bool kFlat>
struct StoredElementArrays
{
    dynamic_array<StoredPairOf<kFlat>> pairs{kMemTempAlloc};
    dynamic_array<StoredCellOf<kFlat>> cells{kMemTempAlloc};
    dynamic_array<StoredPointOf<kFlat>> points{kMemTempAlloc};
    dynamic_array<StoredColourOf<kFlat>> colors{kMemTempAlloc};
    int32_t after = 77;
    static const char* GetTypeString() { return "ElementArrays"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(pairs);
        VELMO_TRANSFER(cells);
        VELMO_TRANSFER(points);
        VELMO_TRANSFER(colors);
        VELMO_TRANSFER(after);
    }

    explicit StoredElementArrays(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            StoredPairOf<kFlat>& pair = pairs.emplace_back();
            pair.left = 10 + i;
            pair.second = 20 + i;
            pair.note = "pair";
            StoredCellOf<kFlat>& cell = cells.emplace_back();
            cell.left = 30 + i;
            cell.second = 40 + i;
            StoredPointOf<kFlat>& point = points.emplace_back();
            point.x = float(i);
            point.y = -float(i);
            StoredColourOf<kFlat>& colour = colors.emplace_back();
            colour.r = 0.25f * float(i);
            colour.g = 0.5f;
            colour.b = 1.0f;
            colour.a = float(i % 2);
        }
    }
};

// The stored arrays read into a fresh ElementArrays; the read's outcome.
template<bool kFlat>
bool ReadStoredElementArrays(ZiviDozavadod& behaviour, int32_t count)
{
    StoredElementArrays<kFlat> stored(count);
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    if (!WriteToMemory(stored, data))
        return false;
    return ReadByTree(behaviour, tree, ByteList(data.begin(), data.end()));
}
} // namespace

// Arrays of nested objects and of composite values, stored with elements of one fixed size (read in place) and with
// elements of varying size (looked up one by one), read alike: each element's field stored under its former name is
// found, members the stored element lacks are zero, and the field after the arrays is read from its own place.
TEST_F(ManagedFieldTest, StoredElementArraysReadAlikeInPlaceAndOneByOne)
{
    for (const bool flat : {true, false})
        for (const int32_t count : {0, 1, 5})
        {
            SCOPED_TRACE(testing::Message() << (flat ? "flat" : "varying") << ", " << count << " elements");
            ZiviDozavadod* behaviour = Behaviour("ElementArrays");
            ASSERT_TRUE(flat ? ReadStoredElementArrays<true>(*behaviour, count) : ReadStoredElementArrays<false>(*behaviour, count));
            ScriptingObjectPtr read = behaviour->Instance();
            ScriptingArrayPtr pairs = ManagedArray(read, "pairs");
            ScriptingArrayPtr cells = ManagedArray(read, "cells");
            ScriptingArrayPtr points = ManagedArray(read, "points");
            ScriptingArrayPtr colors = ManagedArray(read, "colors");
            ASSERT_TRUE(pairs != nullptr && cells != nullptr && points != nullptr && colors != nullptr);
            ASSERT_EQ(ScriptingArrayLength(pairs), count);
            ASSERT_EQ(ScriptingArrayLength(cells), count);
            ASSERT_EQ(ScriptingArrayLength(points), count);
            ASSERT_EQ(ScriptingArrayLength(colors), count);
            for (int32_t i = 0; i < count; ++i)
            {
                const auto pair = ArrayElement<std::array<int32_t, 2>>(pairs, size_t(i));
                EXPECT_EQ(pair[0], 10 + i) << "the pair's renamed field, element " << i;
                EXPECT_EQ(pair[1], 20 + i) << i;
                auto* cell = *reinterpret_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(cells, size_t(i), sizeof(ScriptingObjectPtr)));
                ASSERT_NE(cell, nullptr) << i;
                EXPECT_EQ(ManagedField<int32_t>(cell, "first"), 30 + i) << "the cell's renamed field, element " << i;
                EXPECT_EQ(ManagedField<int32_t>(cell, "second"), 40 + i) << i;
                EXPECT_EQ((ArrayElement<std::array<float, 3>>(points, size_t(i))), (std::array<float, 3>{float(i), -float(i), 0.0f})) << i;
                EXPECT_EQ((ArrayElement<std::array<float, 4>>(colors, size_t(i))), (std::array<float, 4>{0.25f * float(i), 0.5f, 1.0f, float(i % 2)})) << i;
            }
            EXPECT_EQ(ManagedField<int32_t>(read, "after"), 77);
        }
}

// The converter tables are the runtime's: its clean-up frees every kind's table, and the next run's start makes them
// afresh, holding that run's classes, and reads stored fields through them as before.
TEST_F(ManagedFieldTest, TheConverterTablesGoWithTheRuntimesCleanUpAndAreMadeAfreshByTheNext)
{
    const TransferKindId kinds[] = {kTransferKindStreamRead,       kTransferKindSwappedStreamRead, kTransferKindStreamWrite,
                                    kTransferKindTypeTreeGenerate, kTransferKindReferenceRemap,    kTransferKindTypeTreeRead};
    CreateManagedFieldConverterTables();
    for (TransferKindId kind : kinds)
        ASSERT_NE(GetManagedFieldConverterTable(ManagedTransferKey{kind, 0}), nullptr) << int(kind);
    DestroyManagedFieldConverterTables();
    for (TransferKindId kind : kinds)
        EXPECT_EQ(GetManagedFieldConverterTable(ManagedTransferKey{kind, 0}), nullptr) << int(kind) << ": left after the clean-up";
    DestroyManagedFieldConverterTables();

    CreateManagedFieldConverterTables();
    const ManagedFieldConverterTable* table = GetManagedFieldConverterTable(ManagedTransferKey{kTransferKindTypeTreeRead, 0});
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->entries.empty());
    EXPECT_EQ(table->entries[kManagedInt32].managedClass, ScriptingManagerInstance()->CommonClasses().int32Class);
    ZiviDozavadod* behaviour = Behaviour("ElementArrays");
    ASSERT_TRUE(ReadStoredElementArrays<true>(*behaviour, 2));
    EXPECT_EQ(ManagedField<int32_t>(behaviour->Instance(), "after"), 77);
}
