// The stored form of script behaviours: the Behaviour part, "m_Script", "m_Name" (aligned), the script assigned
// before anything else is read; and stored behaviours from cut or bit-flipped serialized files.
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace
{
// True when at least one captured message contains the text, so surrounding words, order and
// repeats do not matter; an empty log gives false.
bool LoggedContaining(const CapturedLog& log, const std::string& text)
{
    return std::any_of(log.entries.begin(), log.entries.end(),
                       [&](const CapturedLog::Entry& entry) { return entry.message.find(text) != std::string::npos; });
}

// Copies the value in the host's own byte order. On a little-endian host 1 becomes 01 00 00 00,
// which is why a single call can stand for the m_Enabled byte and its three padding bytes.
void AppendInt32(ByteList& bytes, int32_t value)
{
    uint8_t raw[4];
    memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A stored reference takes twelve bytes: the instance id and eight zero bytes. Id 0 is the null
// reference, as for a behaviour without a game object.
void AppendReference(ByteList& bytes, int32_t instanceID)
{
    AppendInt32(bytes, instanceID);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0);
}

} // namespace

// Compares the written bytes with a list built by hand, then reads the same bytes into a second
// object. The expected form is 12 bytes of game object, 4 of enabled flag, 12 of script, 4 of name
// length and 8 of name, 40 in all, so any added, dropped or reordered field fails here.
TEST_F(ScriptBehaviourTest, TheStoredFormIsTheBehaviourPartTheScriptAndTheAlignedName)
{
    MonoScript* script = Script("Settings");
    ZiviDozavadod* asset = Make<ZiviDozavadod>();
    made.push_back(asset->GetInstanceID());
    asset->SetScript(PPtr<MonoScript>(script));
    asset->SetObjectName("abcde");
    const ByteList bytes = WriteObjectBytes(*asset);
    ByteList expected;
    AppendReference(expected, 0);  // m_GameObject
    AppendInt32(expected, 1);      // m_Enabled and its padding
    AppendReference(expected, script->GetInstanceID());
    AppendInt32(expected, 5);
    // The explicit length 8 keeps the three trailing zeros. Without it the string would end at the
    // first zero, and the padding that brings the five letters up to a multiple of four would be
    // missing.
    for (char c : std::string("abcde\0\0\0", 8))
        expected.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(bytes, expected);

    // Reading assigns the script before anything else could be read into the instance.
    ZiviDozavadod* copy = Make<ZiviDozavadod>();
    made.push_back(copy->GetInstanceID());
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetScript().GetInstanceID(), script->GetInstanceID());
    EXPECT_STREQ(copy->GetObjectName(), "abcde");
    EXPECT_TRUE(copy->HasInstance());
    EXPECT_EQ(copy->ScriptType(), kScriptTypeScriptableObject);

    // The type tree has to list the fields in the same order as the bytes above, since it
    // describes that layout to a reader.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*asset), tree, 0);
    EXPECT_STREQ(tree.Root().FieldName(), "Base");
    EXPECT_STREQ(tree.Root().TypeName(), "ZiviDozavadod");
    std::vector<std::string> fields;
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.FieldName()) + ":" + child.TypeName());
    EXPECT_EQ(fields, Names({"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Script:PPtr<MonoScript>", "m_Name:string"}));

    const FormerNameTable* renames = GetFormerNameTable();
    ASSERT_NE(renames, nullptr);
    EXPECT_TRUE(renames->IsFormerName("ZiviDozavadod", "m_ScriptingClassIdentifier", "m_EditorClassIdentifier"));
    EXPECT_TRUE(renames->IsFormerName("GUISkin", "m_CustomStyles", "customStyles"));
}

// Feeds in two bad references, an id that no object is expected to have and the id of a live
// object of another class. Reading still succeeds in both cases: the damage costs the instance and
// leaves a warning, not the whole object.
TEST_F(ScriptBehaviourTest, AStoredScriptReferenceToNothingOrToAnotherClassMakesNoInstance)
{
    GameObject* go = Node("stored");
    TextAsset* text = Make<TextAsset>();
    made.push_back(text->GetInstanceID());
    for (int32_t reference : {987654, text->GetInstanceID()})
    {
        SCOPED_TRACE(reference);
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        go->AddComponentInternal(behaviour);
        ByteList bytes;
        AppendReference(bytes, go->GetInstanceID());
        AppendInt32(bytes, 1);
        AppendReference(bytes, reference);
        // A name length of zero ends the data here, with no characters and so no padding after it.
        AppendInt32(bytes, 0);
        CapturedLog log;
        ASSERT_TRUE(ReadObjectBytes(*behaviour, bytes));
        EXPECT_FALSE(behaviour->HasInstance());
        EXPECT_TRUE(LoggedContaining(log, "The referenced script on this Behaviour (Game Object 'stored') is missing!"));
    }
}

namespace
{
// Writes one good serialized file, then loads damaged copies of it through a real persistent
// manager and deletes whatever each load brought in. The counters are shared by all loads of a
// test, so a test that wants the count of one load resets it first.
class ScriptBehaviourFuzzTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        // Variants are written into the scratch folder but loaded by bare name, so that folder has
        // to be the current directory while they load.
        SetCurrentDirectory(folder.Path().c_str());
        CreatePersistentManager();
    }
    void TearDown() override
    {
        // Loaded objects go while the persistent manager still exists; the rest undoes SetUp in
        // reverse order.
        DeleteLoaded();
        DestroyPersistentManager();
        ResetCurrentDirectory();
        ScriptBehaviourTest::TearDown();
    }

    // A script asset and a scriptable object of its class, one game object with a script component.
    std::vector<uint8_t> WriteOriginal(bool bigEndian, bool typeTrees)
    {
        BuildSetWriter writer(17, bigEndian, typeTrees);
        MonoScript* settings = Make<MonoScript>();
        // Not made through Script(), because that would put the id in the list of objects TearDown
        // deletes, and this script is deleted below.
        settings->Init(core::string(""), "Settings", "ScriptingTests", "ScriptingTests.dll", false);
        settings->PostLoad(0);
        ZiviDozavadod* asset = Make<ZiviDozavadod>();
        asset->SetScript(PPtr<MonoScript>(settings));
        asset->SetObjectName("settings asset");
        writer.Add("assets", *settings);
        writer.Add("assets", *asset);
        folder.Reserve("assets");
        EXPECT_TRUE(writer.Write(folder.Path()));
        // Both originals go before the file is loaded, so that what a later load finds and counts
        // comes from the file alone.
        DeleteObjectNow(asset);
        DeleteObjectNow(settings);
        return ReadFileBytes(folder.Path() + "/assets");
    }

    // Each call takes a new file name, variant0, variant1 and so on, so no load meets the name of
    // an earlier one. What the manager reports is not looked at; the result is the number of
    // objects that had to be deleted afterwards.
    size_t Load(const std::vector<uint8_t>& bytes)
    {
        const std::string name = "variant" + std::to_string(variants++);
        folder.Write(name, bytes);
        PersistentManagerInstance()->LoadFileCompletely(core::string(name.c_str()));
        return DeleteLoaded();
    }

    // Deletes the behaviours and scripts with a positive id that the test did not register itself,
    // and returns how many there were. Objects of other types stay.
    size_t DeleteLoaded()
    {
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, true);
        size_t count = 0;
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0 && (object->Is<ZiviDozavadod>() || object->Is<MonoScript>()) &&
                std::find(made.begin(), made.end(), object->GetInstanceID()) == made.end())
            {
                // The instance has to be counted before the deletion, after which the pointer is
                // no longer usable.
                if (object->Is<ZiviDozavadod>())
                    instances += static_cast<ZiviDozavadod*>(object)->HasInstance() ? 1 : 0;
                DeleteObjectNow(object);
                ++count;
            }
        return count;
    }

    ScratchDirectory folder;
    int variants = 0;
    int instances = 0;
};
} // namespace

// Runs both byte orders with and without type trees. The undamaged file must first give its two
// objects, one of them with an instance; otherwise the damaged loads would prove nothing. Those
// loads have no expected count, they only have to return.
TEST_F(ScriptBehaviourFuzzTest, CutAndBitFlippedStoredBehavioursEndWithMessages)
{
    for (bool big : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(std::to_string(big) + std::to_string(typeTrees));
            const std::vector<uint8_t> original = WriteOriginal(big, typeTrees);
            instances = 0;
            ASSERT_EQ(Load(original), 2u);
            EXPECT_EQ(instances, 1);
            CapturedLog quiet;
            ForEachTruncation(original, 3, [&](const std::vector<uint8_t>& cut) { Load(cut); });
            // Fixed seeds make the same flips come up in every run, so a failing variant can be
            // reproduced.
            std::mt19937 random(big ? 23 : 7);
            for (int i = 0; i < 300; ++i)
                Load(WithRandomByteFlips(original, random));
        }
}
