// The plug-in calling convention and the iCloud binding over the real plug-in and its host layer: native calls only
// on the phone's platform codes, copies freed in the order made (record fields too, after the copy-back), handler
// lists changed by two threads at once without a loss, the guarded raise skipping a handler without its target; the
// binding's answers on and off the platform; the preference mirror and the file store.
#include "Managed/Game/Tests/CallbackTestSupport.h"

#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Platform/Host/HostApplicationPaths.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/UbiquityStore.h"
#include "Platform/Ubiquity/Tests/UbiquityTestFolder.h"
#include "Plugins/iCloud/iCloudPlugin.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace game_tests
{
namespace
{
namespace plugins = game::shell::plugins;
using ubiquity_tests::ReadText;
using ubiquity_tests::WriteText;

// A null C string becomes a null managed string, so tests can pass null and empty texts
// separately.
ManagedStringHeader* CloudText(const char* text) { return text == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(text); }
// Null gets a visible mark of its own, because several tests here depend on telling a null answer
// from an empty one.
std::string Utf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

// A platform code for which both IsCloudPlatform and IsRatingPlatform answer false. Tests force it
// to take the path off the phone.
constexpr int32_t kAndroid = 11;

// Gives each test its own folder for preferences, documents, key-value store and container. The
// stores, paths and forced platform behind the binding are shared by the whole process, so SetUp
// points them at this folder and TearDown takes them away again.
class CloudBindingTest : public GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        // The platform code, the persistent data path and player preferences over the player's state.
        RegisterApplicationInternalCalls();
        RegisterPlayerPrefsInternalCalls();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        // Preferences, application paths and both cloud stores have to point into the test's
        // folder before the plugin is launched below, so that nothing it or a test touches lies
        // outside that folder.
        HostUserDefaults::Open(home / "Library/Preferences/velmo-player.json");
        ApplyHostApplicationPaths(HostApplicationPathsUnder(core::string(home.path.c_str())));
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Container");
        // The second setting is left empty, which stands for no account: the identity token then
        // reads as null in the test on the phone. Tests call Configure again with the same folder
        // to make the store read its file afresh.
        ubiquity::UbiquityStore::Default().Configure({home / "Library", std::nullopt});
        ubiquity::UbiquityDocuments::Default().Configure({home / "Container"});
        icloud_plugin::ApplicationDidFinishLaunching({home.path});
        icloud_plugin::SettleForTests();
        // Zero ends the forcing and is not itself a platform to run on. Code 0 is no cloud
        // platform, yet after this call the binding reaches the plugin, because the real platform
        // code counts again.
        plugins::ForcePlatformForTests(0);
    }
    // Runs after a failed ASSERT too, so a test that leaves early while Android is forced does not
    // pass that state on. The stores are released in the reverse order of SetUp, before the base
    // class is torn down.
    void TearDown() override
    {
        plugins::ForcePlatformForTests(0);
        ubiquity::UbiquityDocuments::Default().Configure({});
        ubiquity::UbiquityStore::Default().Configure({});
        ApplyHostApplicationPaths({});
        HostUserDefaults::Reset();
        GameTest::TearDown();
    }
    // A member is destroyed after TearDown, so the folder object still exists while the stores are
    // being pointed away from it.
    ubiquity_tests::TestFolder home;
};

TEST(NativePluginConvention, PlatformCodesDecideWhichBindingCallsNativeCode)
{
    const struct
    {
        int32_t code;
        bool cloud;
        bool rating;
    } cases[] = {{8, true, true}, {31, true, false}, {kAndroid, false, false}, {0, false, false}, {7, false, false}};
    // The two questions are answered separately: code 31 may use the cloud but not the rating,
    // while 8 may use both.
    for (const auto& c : cases)
    {
        EXPECT_EQ(plugins::IsCloudPlatform(c.code), c.cloud) << c.code;
        EXPECT_EQ(plugins::IsRatingPlatform(c.code), c.rating) << c.code;
    }
}

// The free function is passed as a plain function pointer and cannot capture anything, so its
// record lives in this function's static. It keeps its content between tests and has to be cleared
// before use.
std::vector<std::string>& Freed()
{
    static std::vector<std::string> freed;
    return freed;
}
void RecordingFree(void* block)
{
    // The text has to be copied into the record before the block is released. A null block is
    // recorded as well, which shows that null copies are handed to the free function like the
    // others.
    Freed().push_back(block == nullptr ? "<null>" : static_cast<char*>(block));
    std::free(block);
}

TEST_F(CloudBindingTest, CopiesAreFreedInTheOrderMadeAfterTheRecordsCopyBack)
{
    Freed().clear();
    {
        // The null in the middle keeps its place in the list, so the indices of the copies match
        // those of the arguments.
        plugins::Utf8Copies copies({CloudText("first"), nullptr, CloudText("third")}, &RecordingFree);
        EXPECT_STREQ(copies[0], "first");
        EXPECT_EQ(copies[1], nullptr) << "a null string crosses as a null pointer";
        struct NativeRecord
        {
            char* title;
            // Members in a braced list are initialised from left to right, so the title is certain
            // to be added before the message. The expected order of frees below relies on that.
            char* message;
        } record{copies.Add(CloudText("title")), copies.Add(CloudText("message"))};
        // The native side wrote its own copies into the record; they are read back, then freed with the record.
        std::string copiedBack = std::string(record.title) + "/" + record.message;
        EXPECT_EQ(copiedBack, "title/message");
        EXPECT_TRUE(Freed().empty()) << "nothing is freed before the scope ends";
        // These stand for strings allocated by the native side. strdup allocates with malloc,
        // which is what the std::free in RecordingFree requires.
        char* nativeTitle = strdup("native title");
        char* nativeMessage = strdup("native message");
        NativeRecord answer{nativeTitle, nativeMessage};
        // The addresses of the fields are passed, not their values, so the call can also set them
        // to null and leave no dangling pointer in the record.
        copies.FreeRecordFields({&answer.title, &answer.message});
        EXPECT_EQ(answer.title, nullptr);
        EXPECT_EQ(answer.message, nullptr);
    }
    // The record's fields come first, then the three copies from the constructor, then the two
    // added later. This is the order of creation, not the reverse order in which C++ destroys
    // local objects.
    EXPECT_EQ(Freed(), (std::vector<std::string>{"native title", "native message", "first", "<null>", "third", "title", "message"}));
    Freed().clear();
    // Taking a native string reads it into a managed one and then frees the native block. A null
    // pointer gives a null string and still goes through the free function once.
    EXPECT_EQ(Utf8Of(plugins::TakeNativeString(strdup("malloc'd"), &RecordingFree)), "malloc'd");
    EXPECT_EQ(Utf8Of(plugins::TakeNativeString(nullptr, &RecordingFree)), "<null>");
    EXPECT_EQ(Freed(), (std::vector<std::string>{"malloc'd", "<null>"}));
    // Any non-zero value from native code counts as true, not just 1.
    EXPECT_TRUE(plugins::NativeBool(2));
    EXPECT_FALSE(plugins::NativeBool(0));
}

TEST_F(CloudBindingTest, TwoThreadsAddingAThousandHandlersEachLeaveTwoThousand)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_RemoteConfigService_StaticFields>(GameClass("RemoteConfigService"));
    // The chain is a static field, so it is emptied here for a known count and again at the end so
    // that no later test raises these handlers.
    statics->activated = nullptr;
    auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    VmClassRecord* action = ClassOf("mscorlib", "System", "Action");
    const auto add = [&] {
        // The thread creates managed delegates, so it stays attached to the runtime for as long as
        // the loop runs.
        corvan::vm::ThreadAttachScope attached;
        // Delegates are immutable, so adding one means reading the chain, combining, and storing a
        // new chain. If that were done without protection, two threads could read the same chain
        // and the later store would drop the other's handler.
        for (int i = 0; i < 1000; ++i)
            plugins::AddHandler(&statics->activated, Callback<System_Action>(action, &probe->object, "OnCall"));
    };
    std::thread first(add);
    std::thread second(add);
    first.join();
    second.join();
    // Both threads are joined by now, so the chain is stable. 1000 + 1000 handlers must be in it,
    // and invoking it must raise the probe's count to the same number.
    EXPECT_EQ(plugins::HandlersInOrder(corvan::vm::AsBase<System_MulticastDelegate>(statics->activated)).size(), 2000u);
    System_Action_Invoke(statics->activated, nullptr);
    EXPECT_EQ(probe->calls, 2000);
    System_Action* one = Callback<System_Action>(action, &probe->object, "OnCall");
    // This delegate was never added itself. It is removed by equality of target and method, and
    // though all 2000 handlers are equal to it, a single one goes.
    plugins::RemoveHandler(&statics->activated, one);
    EXPECT_EQ(plugins::HandlersInOrder(corvan::vm::AsBase<System_MulticastDelegate>(statics->activated)).size(), 1999u);
    statics->activated = nullptr;
}

TEST_F(CloudBindingTest, TheGuardedRaiseSkipsAHandlerWithoutItsTargetAndGoesOn)
{
    auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    VmClassRecord* action = ClassOf("mscorlib", "System", "Action");
    System_Action* chain = nullptr;
    plugins::AddHandler(&chain, Callback<System_Action>(action, &probe->object, "OnCall"));
    System_Action* orphan = Callback<System_Action>(action, &probe->object, "OnCall");
    // The delegate is built over a live target and loses it afterwards. Its method stays known,
    // which lets the log line below still name CallProbe.OnCall.
    corvan::vm::AsBase<System_MulticastDelegate>(orphan)->m_target = nullptr;
    plugins::AddHandler(&chain, orphan);
    plugins::AddHandler(&chain, Callback<System_Action>(action, &probe->object, "OnCall"));
    Recorded().logLines.clear();
    plugins::RaiseGuarded(chain, ClassOf("VelmoEngine", "VelmoEngine", "Object"));
    EXPECT_EQ(probe->calls, 2) << "the handlers before and after the skipped one ran, once each";
    // The skip is reported once, for the orphan. Handlers that ran leave no line.
    ASSERT_EQ(Recorded().logLines.size(), 1u);
    EXPECT_EQ(Recorded().logLines[0].second, "Event handler skipped, its target is gone: CallProbe.OnCall");
    // A null chain is what an event without handlers looks like, so raising it must simply return.
    plugins::RaiseGuarded(nullptr, ClassOf("VelmoEngine", "VelmoEngine", "Object"));
}

TEST_F(CloudBindingTest, OnThePhoneTheBindingAnswersFromThePlugin)
{
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetString(CloudText("missing"), nullptr)), "<null>") << "a missing key is null on the phone";
    Game_iCloudNative_SetDouble(0.1, CloudText("tenth"), nullptr);
    // The setters take the value first and the key second. The stored double 0.1 is narrowed on
    // reading and has to give exactly the float 0.1f.
    EXPECT_EQ(Game_iCloudNative_GetFloat(CloudText("tenth"), nullptr), 0.1f);
    Game_iCloudNative_SetInt(7, CloudText("seven"), nullptr);
    Game_iCloudNative_SetString(CloudText("Hi"), CloudText("greeting"), nullptr);
    Game_iCloudNative_SetBool(true, nullptr, nullptr);
    EXPECT_TRUE(Game_iCloudNative_GetBool(CloudText(""), nullptr)) << "a null key is the empty key";
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetString(CloudText("greeting"), nullptr)), "Hi");
    System_Collections_Generic_List_1_Object* keys = Game_iCloudNative_GetAllKeys(nullptr);
    ASSERT_NE(keys, nullptr);
    // The four keys are the three named ones and the empty key written by the null-key call. The
    // encoded list below shows them sorted, with the empty key first.
    EXPECT_EQ(keys->_size, 4);
    EXPECT_EQ(Utf8Of(Game_CloudJson_Encode(&keys->object, nullptr)), R"(["","greeting","seven","tenth"])");
    Game_iCloudNative_SetDictionaryJson(CloudText(R"({"a": [1, 2.5, "x", true, null]})"), CloudText("dict"), nullptr);
    auto* dictionary = Game_iCloudNative_GetDictionary(CloudText("dict"), nullptr);
    ASSERT_NE(dictionary, nullptr);
    // The types survive the round trip: 1 stays without a decimal point, 2.5 keeps its fraction,
    // and null stays in the array. Only the spaces of the input are gone.
    EXPECT_EQ(Utf8Of(Game_CloudJson_Encode(&dictionary->object, nullptr)), R"({"a":[1,2.5,"x",true,null]})");
    auto* none = Game_iCloudNative_GetDictionary(CloudText("missing"), nullptr);
    ASSERT_NE(none, nullptr) << "no dictionary reads as an empty one";
    EXPECT_EQ(Utf8Of(Game_CloudJson_Encode(&none->object, nullptr)), "{}");
    EXPECT_TRUE(Game_iCloudNative_Synchronize(nullptr));
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetUbiquityIdentityToken(nullptr)), "<null>") << "no account";
    EXPECT_TRUE(Game_iCloudNative_IsDocumentStoreAvailable(nullptr));
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetDocumentStorePath(nullptr)), home / "Container");
}

TEST_F(CloudBindingTest, OffThePhoneEveryOperationAnswersItsDefaultWithoutANativeCall)
{
    // Written while the platform still allows it, so the store holds 5 before Android is forced.
    // The later write of 9 and the removal of all keys must both come to nothing.
    Game_iCloudNative_SetInt(5, CloudText("kept"), nullptr);
    plugins::ForcePlatformForTests(kAndroid);
    Game_iCloudNative_SetInt(9, CloudText("kept"), nullptr);
    Game_iCloudNative_RemoveAllKeys(nullptr);
    // Off the phone a missing string is the empty text, while the same call on the phone answers
    // null. Callers have to accept both.
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetString(CloudText("missing"), nullptr)), "");
    EXPECT_EQ(Game_iCloudNative_GetInt(CloudText("kept"), nullptr), 0);
    System_Collections_Generic_List_1_Object* keys = Game_iCloudNative_GetAllKeys(nullptr);
    ASSERT_NE(keys, nullptr) << "never null";
    EXPECT_EQ(keys->_size, 0);
    EXPECT_NE(Game_iCloudNative_GetDictionary(CloudText("kept"), nullptr), nullptr);
    EXPECT_FALSE(Game_iCloudNative_Synchronize(nullptr));
    EXPECT_FALSE(Game_iCloudNative_IsDocumentStoreAvailable(nullptr));
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetUbiquityIdentityToken(nullptr)), "");
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetDocumentStorePath(nullptr)), "");
    EXPECT_EQ(Utf8Of(Game_iCloudNative_GetContainerPath(nullptr, nullptr)), "");
    plugins::ForcePlatformForTests(0);
    // Reading 5 proves both points at once: 9 would mean the write got through, and 0 would mean
    // the keys were removed.
    EXPECT_EQ(Game_iCloudNative_GetInt(CloudText("kept"), nullptr), 5) << "nothing reached the store";
}

TEST_F(CloudBindingTest, ThePreferenceMirrorWritesBothStoresAndReadsTheCloudOnly)
{
    Game_CloudPrefs_SetBool(CloudText("sound"), true, nullptr);
    // Preferences keep the bool as an integer. The default of -1 differs from both 0 and 1, so a
    // value that was never written would show.
    EXPECT_EQ(VelmoEngine_PlayerPrefs_GetInt(CloudText("sound"), -1, nullptr), 1);
    EXPECT_TRUE(Game_CloudPrefs_GetBool(CloudText("sound"), nullptr));
    Game_CloudPrefs_SetFloat(CloudText("ratio"), 0.1f, nullptr);
    const std::optional<ubiquity::UbiquityValue> stored = ubiquity::UbiquityStore::Default().Get("ratio");
    ASSERT_TRUE(stored.has_value());
    // Compared as doubles, because 0.1f widened is about 0.1000000015. A store that went through
    // the decimal text "0.1" would fail here.
    EXPECT_EQ(stored->number, static_cast<double>(0.1f)) << "the float widened, not the double nearest 0.1";
    plugins::ForcePlatformForTests(kAndroid);
    // With the cloud off, the write still reaches the preferences, but the mirror's own read does
    // not fall back to them and answers with the empty text.
    Game_CloudPrefs_SetString(CloudText("name"), CloudText("Ada"), nullptr);
    EXPECT_EQ(Utf8Of(Game_CloudPrefs_GetString(CloudText("name"), nullptr)), "") << "reads come from the cloud only";
    EXPECT_EQ(Utf8Of(VelmoEngine_PlayerPrefs_GetString(CloudText("name"), CloudText("none"), nullptr)), "Ada");
}

TEST_F(CloudBindingTest, TheFileStoreReadsWholeFilesAndRefusesNamesOutsideItsFolder)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_CloudFileStore_StaticFields>(GameClass("CloudFileStore"));
    auto* local = reinterpret_cast<Game_LocalDocumentFolder*>(corvan::vm::AllocateManagedObject(GameClass("LocalDocumentFolder")));
    Game_LocalDocumentFolder_ctor(local, CloudText((home / "Documents").c_str()), nullptr);
    // The store works on whatever folder this static holds. A plain local folder lets the test
    // check file handling without the container, and the static is set back to null at the end.
    statics->folder = local;
    EXPECT_EQ(Game_CloudFileStore_ReadText(CloudText("missing.txt"), nullptr), nullptr) << "null, not an empty text";
    EXPECT_EQ(Game_CloudFileStore_ReadBytes(CloudText("missing.txt"), nullptr), nullptr);
    EXPECT_TRUE(Game_CloudFileStore_WriteText(CloudText("save.txt"), CloudText("caf\xC3\xA9"), nullptr));
    EXPECT_EQ(ReadText(home / "Documents/save.txt"), "caf\xC3\xA9") << "UTF-8 without a byte-order mark";
    EXPECT_EQ(Utf8Of(Game_CloudFileStore_ReadText(CloudText("save.txt"), nullptr)), "caf\xC3\xA9");
    EXPECT_TRUE(Game_CloudFileStore_Exists(CloudText("save.txt"), nullptr));
    // The suffix marks a file whose writing has not finished. It lies in the same folder as the
    // real files, so the listing has to leave it out.
    WriteText(home / "Documents/other.txt.saving", "half");
    ManagedArrayHeader* listed = Game_CloudFileStore_ListFiles(nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(listed), 1u) << "a temporary file is not listed";
    EXPECT_EQ(Utf8Of(corvan::vm::LoadArrayElement<ManagedStringHeader*>(listed, 0)), home / "Documents/save.txt");
    WriteText(home / "outside.txt", "secret");
    // One name for each way out of the folder: a leading parent step, an absolute path, and a path
    // that goes down one level and up two, ending at "../outside.txt". The empty name would mean
    // the folder itself.
    for (const char* name : {"../outside.txt", "/etc/hostname", "a/../../outside.txt", ""})
    {
        Recorded().logLines.clear();
        EXPECT_EQ(Game_CloudFileStore_ReadText(CloudText(name), nullptr), nullptr) << name;
        EXPECT_FALSE(Game_CloudFileStore_WriteText(CloudText(name), CloudText("x"), nullptr)) << name;
        // The log is cleared for each name, so two lines mean one for the refused read and one for
        // the refused write.
        EXPECT_EQ(Recorded().logLines.size(), 2u) << name;
    }
    EXPECT_EQ(ReadText(home / "outside.txt"), "secret");
    EXPECT_TRUE(Game_CloudFileStore_Delete(CloudText("save.txt"), nullptr));
    EXPECT_TRUE(Game_CloudFileStore_Delete(CloudText("save.txt"), nullptr)) << "a missing file is no error";
    EXPECT_FALSE(Game_CloudFileStore_Exists(CloudText("save.txt"), nullptr));
    statics->folder = nullptr;
}

TEST_F(CloudBindingTest, ANewFileOfTheCloudFolderEndsInTheContainerNotInTheDataFolder)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_CloudFileStore_StaticFields>(GameClass("CloudFileStore"));
    // A byte array as the store reads one.
    auto* local = reinterpret_cast<Game_LocalDocumentFolder*>(corvan::vm::AllocateManagedObject(GameClass("LocalDocumentFolder")));
    // This folder is rooted at the test folder itself and serves just to obtain a managed byte
    // array. The folder under test is the cloud one created below.
    Game_LocalDocumentFolder_ctor(local, CloudText(home.path.c_str()), nullptr);
    statics->folder = local;
    WriteText(home / "bytes.bin", "abc");
    ManagedArrayHeader* bytes = Game_CloudFileStore_ReadBytes(CloudText("bytes.bin"), nullptr);
    ASSERT_NE(bytes, nullptr);
    auto* cloud = reinterpret_cast<Game_CloudDocumentFolder*>(corvan::vm::AllocateManagedObject(GameClass("CloudDocumentFolder")));
    Game_CloudDocumentFolder_ctor(cloud, Game_iCloudNative_GetDocumentStorePath(nullptr), nullptr);
    // The field has the local folder's type, and the cloud folder is stored in it as its base.
    statics->folder = corvan::vm::AsBase<Game_LocalDocumentFolder>(cloud);
    EXPECT_TRUE(Game_CloudFileStore_WriteBytes(CloudText("new.bin"), bytes, nullptr));
    EXPECT_EQ(ReadText(home / "Container/new.bin"), "abc");
    // A new file is first written in the data folder and then moved to the container. If the move
    // were a copy, a second file would remain here.
    EXPECT_FALSE(std::filesystem::exists(home / "Documents/new.bin"));
    EXPECT_TRUE(Game_CloudFileStore_WriteText(CloudText("new.bin"), CloudText("again"), nullptr)) << "in place the second time";
    EXPECT_EQ(ReadText(home / "Container/new.bin"), "again");
    plugins::ForcePlatformForTests(kAndroid);
    // The result tells whether the file arrived in the container. False therefore does not mean
    // that nothing was written, as the next check shows.
    EXPECT_FALSE(Game_CloudFileStore_WriteText(CloudText("late.txt"), CloudText("x"), nullptr)) << "no move off the phone";
    EXPECT_EQ(ReadText(home / "Documents/late.txt"), "x") << "the local copy stays where it was written";
    statics->folder = nullptr;
}
// The document list reader over damaged payloads: every truncation and many bit flips of a real one give a list or
// a managed error (which ends the message's handler), never a crash.
TEST_F(CloudBindingTest, DamagedDocumentPayloadsGiveAListOrAnErrorNeverACrash)
{
    // The second record lacks the path, the status and the date, so the undamaged text already
    // covers missing fields.
    const std::string payload =
        R"([{"filename":"a.txt","path":"/c/a.txt","downloadStatus":"NSURLUbiquitousItemDownloadingStatusCurrent",)"
        R"("isDownloaded":true,"contentChangedDate":1766140000.25},{"filename":"b","isDownloaded":false}])";
    int lists = 0;
    int errors = 0;
    // The ASSERT inside leaves just this lambda, so one bad text is reported and the loops go on
    // with the next.
    const auto read = [&](const std::string& text) {
        System_Collections_Generic_List_1_Game_iCloudDocument* list = nullptr;
        const auto raised = RaisedBy([&] { list = Game_iCloudDocument_ListFromJson(CloudText(text.c_str()), nullptr); });
        if (raised.first.empty())
        {
            ASSERT_NE(list, nullptr) << text;
            ++lists;
        }
        else
            ++errors;
    };
    // The upper bound is included, so the last round reads the whole payload and the first one the
    // empty text.
    for (size_t length = 0; length <= payload.size(); ++length)
        read(payload.substr(0, length));
    // A fixed seed makes the damaged texts the same in each run, so a failure can be repeated.
    std::mt19937 random(65);
    for (int round = 0; round < 2000; ++round)
    {
        std::string text = payload;
        // Flips one of the low seven bits. The payload is plain ASCII, so each byte stays ASCII
        // and the text remains valid UTF-8, which puts the damage in front of the document reader
        // and not the string conversion.
        text[random() % text.size()] ^= static_cast<char>(1 << (random() % 7));
        read(text);
    }
    EXPECT_GT(lists, 1) << "the whole payload and some flips still read";
    // The floor keeps the test from passing with a reader that accepts whatever it is given.
    EXPECT_GT(errors, 100);
}

// The save store's cloud back-end on the phone's codes keeps its record in the key-value store. A key the store does
// not hold yet is read once from the stand-in file an earlier version wrote, so saved progress is kept; from then the
// store's value is the record, whatever the old file says.
TEST_F(CloudBindingTest, TheSaveBackEndKeepsItsRecordInTheKeyValueStoreAndTakesTheOldFileOnce)
{
    const std::string oldFile = home / "Documents/CloudKeyValue/progress";
    WriteText(oldFile, "2.0saved-before");
    auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(GameClass("CloudSaveBackend"));
    Game_CloudSaveBackend_ctor(cloud, CloudText("progress"), nullptr);
    // The store is empty at this point, so the text can come from the old file alone. Loading also
    // writes it into the store, which the checks below rely on.
    EXPECT_EQ(Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr)), "2.0saved-before");
    ubiquity::UbiquityStore::Default().Configure({home / "Library", std::nullopt});  // the next run reads the store's file
    std::optional<ubiquity::UbiquityValue> stored = ubiquity::UbiquityStore::Default().Get("progress");
    ASSERT_TRUE(stored.has_value()) << "the old record was written into the store";
    EXPECT_EQ(stored->text, "2.0saved-before");
    EXPECT_EQ(ReadText(oldFile), "2.0saved-before") << "the old file is left as it was";

    // The two sources now differ, so the next load shows which of them it used.
    WriteText(oldFile, "2.0changed-later");
    EXPECT_EQ(Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr)), "2.0saved-before") << "the old file is read once only";
    Game_CloudSaveBackend_Save(cloud, CloudText("2.0new"), nullptr);
    ubiquity::UbiquityStore::Default().Configure({home / "Library", std::nullopt});
    EXPECT_EQ(Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr)), "2.0new") << "a save is on disk at once";
    EXPECT_EQ(ReadText(oldFile), "2.0changed-later") << "saves go to the store, not the old file";

    // The argument differs from the stored "2.0new" so that the check can tell which text was put
    // aside. The copy goes under the key with ".unreadable" added.
    Game_CloudSaveBackend_Backup(cloud, CloudText("2.0fallback"), nullptr);
    stored = ubiquity::UbiquityStore::Default().Get("progress.unreadable");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->text, "2.0new") << "the stored text is kept aside, not the caller's";
}

TEST_F(CloudBindingTest, TheSaveBackEndReadsAValueThatIsNoTextAsUnreadableAndAnEmptyStoreAsNothing)
{
    auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(GameClass("CloudSaveBackend"));
    Game_CloudSaveBackend_ctor(cloud, CloudText("progress"), nullptr);
    EXPECT_EQ(Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr)), "") << "neither the store nor an old file holds it";
    EXPECT_FALSE(ubiquity::UbiquityStore::Default().Get("progress").has_value()) << "nothing is written for nothing";
    // An integer under the record's key is present but is no text, a case that has to stay apart
    // from a missing key.
    ubiquity::UbiquityStore::Default().Set("progress", ubiquity::UbiquityValue::Integer(7));
    Recorded().logLines.clear();
    const std::string read = Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr));
    ASSERT_EQ(Recorded().logLines.size(), 1u);
    EXPECT_NE(Recorded().logLines[0].second.find("holds no text under 'progress'"), std::string::npos) << Recorded().logLines[0].second;
    // The load answers with a text that is neither empty nor decodable. A caller then sees a
    // damaged record, where an empty answer would look like a first start.
    EXPECT_FALSE(read.empty()) << "not the empty text, which would count as nothing stored";
    EXPECT_EQ(Utf8Of(Game_SaveTextCodec_Decode(CloudText(read.c_str()), nullptr)), "<null>") << "and no text that decodes";
}

TEST_F(CloudBindingTest, OffThePhoneTheSaveBackEndKeepsTheStandInFile)
{
    plugins::ForcePlatformForTests(kAndroid);
    auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(GameClass("CloudSaveBackend"));
    Game_CloudSaveBackend_ctor(cloud, CloudText("progress"), nullptr);
    Game_CloudSaveBackend_Save(cloud, CloudText("2.0here"), nullptr);
    EXPECT_EQ(ReadText(home / "Documents/CloudKeyValue/progress"), "2.0here");
    // The save went to the file alone. The load after it has to read that same file, since the
    // store has nothing under this key.
    EXPECT_FALSE(ubiquity::UbiquityStore::Default().Get("progress").has_value());
    EXPECT_EQ(Utf8Of(Game_CloudSaveBackend_Load(cloud, nullptr)), "2.0here");
}
} // namespace
} // namespace game_tests
