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

#include <random>

namespace
{
void GenerateFieldTree(ZiviDozavadod& behaviour, TypeTree& tree)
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
    GenerateFieldTree(*a, tree);

    ZiviDozavadod* b = Behaviour("FieldVersionB");
    ScriptingObjectPtr current = b->Instance();
    ManagedField<int32_t>(current, "toInt") = -5;
    ManagedField<ScriptingStringPtr>(current, "missingText") = ScriptingStringFromUtf8("before");
    ManagedField<float>(current, "toVector3") = 0.0f;
    ASSERT_TRUE(ReadByTree(*b, tree, bytes));
    // "int" into a float converts; "float" into an int is left.
    EXPECT_EQ(ManagedField<float>(current, "toFloat"), 7.0f);
    EXPECT_EQ(ManagedField<int32_t>(current, "toInt"), -5);
    // A bool from "int" takes the low byte.
    EXPECT_EQ(ManagedField<uint8_t>(current, "toBool"), 2);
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
    GenerateFieldTree(*source, tree);
    ZiviDozavadod* copy = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadByTree(*copy, tree, s.bytes));
    EXPECT_EQ(WriteFields(*copy), s.bytes);
    const float* matrix = &ManagedField<float>(copy->Instance(), "matrix");
    EXPECT_EQ(matrix[4], 2.0f);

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
