// The bridge's three stored classes (the scripting manager, script assets, text assets) in serialized files that
// were cut or had bits flipped, loaded through the persistent manager in both byte orders: every variant ends with
// messages or loads, never a crash, a hang or an allocation for data that are not there.
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"

#include <fstream>
#include <random>

namespace
{
class ScriptingStoredFormsFuzzTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        SetCurrentDirectory(folder.Path().c_str());
        CreatePersistentManager();
    }
    void TearDown() override
    {
        DeleteLoaded();
        DestroyPersistentManager();
        ResetCurrentDirectory();
        // A damaged manager whose names still read as valid ones ("ScriptingTeSts.dll") replaces the runtime's
        // assembly list and engine class table with what it read: a sound manager's load puts the build's back for
        // the tests that run after this one.
        DeleteObjectNow(MakeManager());
        UninstallManagedStackTraceHook();
    }

    std::vector<uint8_t> WriteOriginal(bool bigEndian, bool typeTrees)
    {
        BuildSetWriter writer(17, bigEndian, typeTrees);
        MonoManager* manager = MakeUnloadedManager();
        TextAsset* text = Make<TextAsset>();
        text->SetScript(core::string("level text\0with a zero", 22, kMemString));
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), "PlayerScript", "ScriptingTests", "ScriptingTests.dll", false);
        dynamic_array<int32_t> scripts(kMemScriptManager);
        scripts.push_back(script->GetInstanceID());
        manager->SetScripts(scripts);
        writer.Add("assets", *manager);
        writer.Add("assets", *text);
        writer.Add("assets", *script);
        folder.Reserve("assets");
        EXPECT_TRUE(writer.Write(folder.Path()));
        DeleteObjectNow(script);
        DeleteObjectNow(text);
        DeleteObjectNow(manager);
        return ReadFileBytes(folder.Path() + "/assets");
    }

    size_t Load(const std::vector<uint8_t>& bytes)
    {
        const std::string name = "variant" + std::to_string(variants++);
        folder.Write(name, bytes);
        PersistentManagerInstance()->LoadFileCompletely(core::string(name.c_str()));
        return DeleteLoaded();
    }

    size_t DeleteLoaded()
    {
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, true);
        size_t count = 0;
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
            {
                DeleteObjectNow(object);
                ++count;
            }
        return count;
    }

    ScratchDirectory folder;
    int variants = 0;
};
} // namespace

TEST_F(ScriptingStoredFormsFuzzTest, CutAndBitFlippedFilesEndWithMessages)
{
    for (bool big : {false, true})
        for (bool typeTrees : {true, false})
        {
            const std::vector<uint8_t> original = WriteOriginal(big, typeTrees);
            ASSERT_EQ(Load(original), 3u) << big << typeTrees;
            CapturedLog quiet;
            ForEachTruncation(original, 3, [&](const std::vector<uint8_t>& cut) { Load(cut); });
            std::mt19937 random(big ? 11 : 5);
            for (int i = 0; i < 400; ++i)
                Load(WithRandomByteFlips(original, random));
        }
    SUCCEED();
}
