#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TypeTree.h"

#include <vector>

namespace
{

// A script asset as version 1 stored it: the assembly named by an identifier.
struct OldMonoScriptLayout
{
    core::string m_Name = "Player";
    int32_t m_ExecutionOrder = 5;
    core::string m_ClassName = "Player";
    core::string m_Namespace = "";
    core::string m_AssemblyIdentifier;
    bool m_IsEditorScript = false;
    static const char* GetTypeString() { return "MonoScript"; }
    template<class TF>
    void Transfer(TF& t)
    {
        t.SetVersion(1);
        TransferField(t, "m_Name", m_Name);
        TransferField(t, "m_ExecutionOrder", m_ExecutionOrder);
        TransferField(t, "m_ClassName", m_ClassName);
        TransferField(t, "m_Namespace", m_Namespace);
        TransferField(t, "m_AssemblyIdentifier", m_AssemblyIdentifier);
        TransferField(t, "m_IsEditorScript", m_IsEditorScript);
    }
};

void ReadStoredLayout(Object& object, OldMonoScriptLayout& layout)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(layout, data));
    TypeTree tree;
    GenerateTypeTree(layout, tree);
    MemoryCacheReader cache(data);
    ReadObjectByName(object, tree.Root(), cache, 0, data.size(), 0, kMemBaseObject);
}

class ScriptAssetTest : public ScriptingObjectModelTest
{
protected:
    MonoScript* Script(const char* className, const char* namespaze, const char* assembly)
    {
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), className, namespaze, assembly, false);
        return script;
    }
};
} // namespace

TEST_F(ScriptAssetTest, TextAssetBytesKeepZerosAndPadToFour)
{
    TextAsset* asset = Make<TextAsset>();
    // The name "" leaves the text at offset 4.
    asset->SetScript(core::string("a\0b\0c", 5, kMemString));
    const ByteList bytes = WriteObjectBytes(*asset);
    const ByteList expected = {0, 0, 0, 0, 5, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    TextAsset* copy = Make<TextAsset>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    ASSERT_EQ(copy->GetScript().size(), 5u);
    EXPECT_EQ(memcmp(copy->GetScript().c_str(), "a\0b\0c", 5), 0);

    TextAsset* empty = Make<TextAsset>();
    const ByteList emptyBytes = WriteObjectBytes(*empty);
    EXPECT_EQ(emptyBytes, ByteList(8, 0));
    DeleteObjectNow(asset);
    DeleteObjectNow(copy);
    DeleteObjectNow(empty);
}

TEST_F(ScriptAssetTest, ScriptAssetsStoreTheirNamesButNoText)
{
    MonoScript* script = Make<MonoScript>();
    script->Init(core::string("class Player {}"), "Player", "Game", "Assembly - Game.dll", false);
    script->SetExecutionOrder(-3);
    const ByteList bytes = WriteObjectBytes(*script);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("class Player"), std::string::npos);
    EXPECT_NE(text.find("Assembly - Game.dll"), std::string::npos);
    MonoScript* copy = Make<MonoScript>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_STREQ(copy->GetClassName().c_str(), "Player");
    EXPECT_STREQ(copy->GetNamespace().c_str(), "Game");
    EXPECT_EQ(copy->GetExecutionOrder(), -3);
    EXPECT_STREQ(copy->QualifiedClassName().c_str(), "Game.Player");
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    DeleteObjectNow(script);
    DeleteObjectNow(copy);
}

TEST_F(ScriptAssetTest, VersionOneAssemblyIdentifiersBecomeFileNames)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* namespaze;
    };
    const Case cases[] = {{"Velmo Engine Special", "VelmoEngine.dll", "VelmoEngine"},
                          {"Velmo Editor Special", "VelmoEditor.dll", "VelmoEditor"},
                          {"Game", "Assembly - Game.dll", ""}};
    for (const Case& c : cases)
    {
        OldMonoScriptLayout old;
        old.m_AssemblyIdentifier = c.identifier;
        MonoScript* script = Make<MonoScript>();
        ReadStoredLayout(*script, old);
        EXPECT_STREQ(script->GetAssemblyName().c_str(), c.assembly) << c.identifier;
        EXPECT_STREQ(script->GetNamespace().c_str(), c.namespaze) << c.identifier;
        EXPECT_EQ(script->GetExecutionOrder(), 5);
        DeleteObjectNow(script);
    }
}

TEST_F(ScriptAssetTest, ScriptsResolveTheirClassOrHoldANoClassRecord)
{
    MonoManager* manager = MakeManager();
    MonoScript* player = Script("PlayerScript", "ScriptingTests", "ScriptingTests.dll");
    player->PostLoad(0);
    EXPECT_EQ(player->ScriptClass(), FindClassInAssembly("ScriptingTests", "ScriptingTests", "PlayerScript"));
    EXPECT_EQ(player->ScriptType(), kScriptTypeBehaviour);
    const MonoScriptCache* first = player->ScriptCache();
    player->PostLoad(0x2);
    EXPECT_EQ(player->ScriptCache(), first);
    // A load keeps the cache its behaviours built, but a script none of them bound gets its class then.
    MonoScript* unbound = Script("PlayerScript", "ScriptingTests", "ScriptingTests.dll");
    unbound->PostLoad(0x3);
    EXPECT_EQ(unbound->ScriptClass(), player->ScriptClass());

    MonoScript* gone = Script("Vanished", "ScriptingTests", "ScriptingTests.dll");
    gone->PostLoad(0);
    ASSERT_NE(gone->ScriptCache(), nullptr);
    EXPECT_EQ(gone->ScriptType(), kScriptTypeNoClass);
    EXPECT_EQ(gone->ScriptClass(), nullptr);

    MonoScript* settings = Script("Settings", "ScriptingTests", "ScriptingTests.dll");
    settings->PostLoad(0);
    EXPECT_EQ(settings->ScriptType(), kScriptTypeScriptableObject);

    ScriptingClassPtr inner = FindManagedClassNested("ScriptingTests", "ScriptingTests", "Outer/Middle/Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(ScriptClassPath(inner).c_str(), "Outer/Middle/Inner");
    MonoScript* made = MonoScript::CreateForClass(inner);
    EXPECT_STREQ(made->GetClassName().c_str(), "Outer/Middle/Inner");
    EXPECT_STREQ(made->GetAssemblyName().c_str(), "ScriptingTests.dll");
    EXPECT_EQ(made->ScriptClass(), inner);
    EXPECT_EQ(made->ScriptType(), kScriptTypeNotDerived);

    for (Object* object : {static_cast<Object*>(player), static_cast<Object*>(unbound), static_cast<Object*>(gone),
                           static_cast<Object*>(settings), static_cast<Object*>(made)})
        DeleteObjectNow(object);
    DeleteObjectNow(manager);
}

TEST_F(ScriptAssetTest, TheScriptSetFindsByClassAndByQualifiedName)
{
    MonoManager* manager = MakeManager();
    MonoScript* plain = Script("Player", "", "ScriptingTests.dll");
    MonoScript* game = Script("Player", "Game", "ScriptingTests.dll");
    MonoScript* nested = Script("Player", "A.B", "ScriptingTests.dll");
    MonoScript* unnamed = Script("", "Dot", "ScriptingTests.dll");
    MonoScript* script = Script("PlayerScript", "ScriptingTests", "ScriptingTests.dll");
    script->PostLoad(0);
    manager->InsertScript(game->GetInstanceID());  // twice: one entry
    const dynamic_array<int32_t>& set = manager->Scripts();
    EXPECT_EQ(set.size(), 5u);
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));

    // Any namespace: the match with the lowest instance id.
    MonoScript* lowest = plain;
    for (MonoScript* candidate : {game, nested})
        if (candidate->GetInstanceID() < lowest->GetInstanceID())
            lowest = candidate;
    EXPECT_EQ(FindScriptByClassName(set, "Player"), lowest);
    EXPECT_EQ(FindScriptByClassName(set, "Game.Player"), game);
    EXPECT_EQ(FindScriptByClassName(set, "A.B.Player"), nested);
    EXPECT_EQ(FindScriptByClassName(set, "Dot."), unnamed);
    EXPECT_EQ(FindScriptByClassName(set, "Other.Player"), nullptr);
    EXPECT_EQ(FindScriptByClass(set, script->ScriptClass()), script);

    // A destroyed script's id stays in the set and is skipped: the Game one is found then.
    const size_t before = set.size();
    DeleteObjectNow(plain);
    DeleteObjectNow(nested);
    EXPECT_EQ(set.size(), before);
    EXPECT_EQ(FindScriptByClassName(set, "Player"), game);
    for (Object* object : {static_cast<Object*>(game), static_cast<Object*>(unnamed), static_cast<Object*>(script)})
        DeleteObjectNow(object);
    DeleteObjectNow(manager);
}

TEST_F(ScriptAssetTest, ManagedCodeReadsTheTextUpToItsFirstZeroByte)
{
    MonoManager* manager = MakeManager();
    TextAsset* asset = Make<TextAsset>();
    asset->SetScript(core::string("ab\0cd", 5, kMemString));
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(asset);
    ASSERT_NE(wrapper, nullptr);
    ScriptingMethodCall call =
        ScriptingMethodCall::OnObject(wrapper, FindManagedMethodByArgCount(ScriptingObjectGetClass(wrapper), "get_text", 0));
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr text = call.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_STREQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).c_str(), "ab");

    // A wrapper whose asset is gone raises instead of reading freed memory.
    DeleteObjectNow(asset);
    NonFatalExceptions nonFatal;
    ScriptingMethodCall again =
        ScriptingMethodCall::OnObject(wrapper, FindManagedMethodByArgCount(ScriptingObjectGetClass(wrapper), "get_text", 0));
    again.logExceptions = false;
    EXPECT_EQ(again.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->klass->name, "NullReferenceException");
    DeleteObjectNow(manager);
}
