// The save store over the real cloud stand-in file and the real preference file: the records' saved texts, when each
// record is written (the local one on the next frame, the shared one at most once a second), outside changes merged
// and written back, the merge rules, the store before its back-ends, and stored texts it cannot read kept whole.
#include "Managed/Game/Tests/SaveStoreFixture.h"

#include "Platform/Ubiquity/UbiquityStore.h"
#include "Plugins/iCloud/iCloudPlugin.h"

#include <utility>
#include <vector>

namespace game_tests
{
namespace
{
// The text of an untouched shared record. It is compared character by character, so the member
// order and the lack of spaces are part of what is checked.
constexpr char kFreshProgress[] = "{\"highestLevel\":0,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}";

// Swaps a new signal with a single listener into the store's backing field, so whatever listened
// on the old one is not carried over. Call it before stepping frames, or the first write's signal
// goes uncounted.
GameTests_Flow_CallProbe* ListenTo(Game_SaveStore* store)
{
    auto* signal = Make<Game_Signal>(GameClass("Signal"));
    auto* probe = corvan::vm::NewObject<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    Game_Signal_AddListener(signal, Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall"), nullptr);
    store->progressChangedSignal_k__BackingField = signal;
    return probe;
}
} // namespace

TEST_F(SaveStoreTest, TheRecordsAreSavedAsTheirEncodedJsonAndReadBackByTheNextRun)
{
    Game_SaveStore* store = OpenStore();
    Game_SaveStore_set_highestLevel(store, 7, nullptr);
    Game_SaveStore_set_ratePromptEnabled(store, false, nullptr);
    Game_SaveStore_set_lastPromptDay(store, 2020001, nullptr);
    // The repeated 4 adds nothing and does not move: the ids are kept in the order of first
    // marking, so [4,3] is saved and the count is 2.
    for (int32_t id : {4, 3, 4})
        Game_SaveStore_MarkNotificationUsed(store, id, nullptr);
    Game_SaveStore_set_audioChannel1(store, false, nullptr);
    Game_SaveStore_set_gameServicesSignIn(store, true, nullptr);
    Game_SaveStore_set_gameServicesSignIn(store, false, nullptr);
    // Seen keys follow the same rule as the ids: the second "tutorial" is dropped, leaving
    // ["tutorial","rate"].
    for (const char* key : {"tutorial", "rate", "tutorial"})
        Game_SaveStore_AddSeenKey(store, corvan::vm::NewStringFromUtf8(key), nullptr);
    // 15 frames of 0.1 s make 1.5 s, which outlasts the shared record's one-second wait as well as
    // the local record's single frame.
    Frames(15, 0.1f);

    const std::string shared = Read(cloudPath);
    const std::string local = Preference("settings");
    // rfind with position 0 can only match at the very start, so a result of 0 means "begins
    // with". The same form is used for the prefix checks further down.
    EXPECT_EQ(shared.rfind("2.0", 0), 0u) << shared;
    EXPECT_EQ(local.rfind("2.0", 0), 0u) << local;
    EXPECT_EQ(shared.find("highestLevel"), std::string::npos) << "not plain JSON on the device";
    EXPECT_EQ(Decoded(shared), "{\"highestLevel\":7,\"ratePrompt\":{\"enabled\":false,\"lastPromptDay\":2020001},\"usedNotifications\":{\"values\":[4,3]}}");
    EXPECT_EQ(Decoded(local), "{\"audioChannel0\":true,\"audioChannel1\":false,\"audioChannel2\":true,\"gameServicesSignIn\":false,"
                              "\"seenKeys\":[\"tutorial\",\"rate\"]}");

    // The sign-in getter answers what is stored: false here, after a restart too.
    Game_SaveStore* next = Restart();
    // Restart has read the preferences from disk again and built new back-ends, so these answers
    // come from the files and not from the first store's memory.
    EXPECT_EQ(Game_SaveStore_get_highestLevel(next, nullptr), 7);
    EXPECT_FALSE(Game_SaveStore_get_ratePromptEnabled(next, nullptr));
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(next, nullptr), 2020001);
    EXPECT_EQ(Game_SaveStore_get_usedNotificationCount(next, nullptr), 2);
    EXPECT_TRUE(Game_SaveStore_IsNotificationUsed(next, 3, nullptr));
    EXPECT_FALSE(Game_SaveStore_IsNotificationUsed(next, 5, nullptr));
    EXPECT_TRUE(Game_SaveStore_get_audioChannel0(next, nullptr));
    EXPECT_FALSE(Game_SaveStore_get_audioChannel1(next, nullptr));
    EXPECT_FALSE(Game_SaveStore_get_gameServicesSignIn(next, nullptr));
    EXPECT_TRUE(Game_SaveStore_HasSeenKey(next, corvan::vm::NewStringFromUtf8("rate"), nullptr));
    EXPECT_FALSE(Game_SaveStore_HasSeenKey(next, corvan::vm::NewStringFromUtf8("share"), nullptr));
    Game_SaveStore_set_gameServicesSignIn(next, true, nullptr);
    // One frame is enough here because the sign-in flag belongs to the local record; a shared
    // value would need the longer wait.
    Frame(0.1f);
    EXPECT_TRUE(Game_SaveStore_get_gameServicesSignIn(Restart(), nullptr));
}

TEST_F(SaveStoreTest, ChangesWithinASecondAreWrittenOnceTheLocalRecordOnTheNextFrame)
{
    Game_SaveStore* store = OpenStore();
    // Inode answers 0 for a missing file, so starting from 0 makes the creation of the shared file
    // count as its first write. The local count starts from whatever is there now, so only a later
    // replacement counts.
    ino_t sharedFile = 0;
    ino_t localFile = Inode(prefsPath);
    int32_t sharedWrites = 0, localWrites = 0;
    std::vector<double> sharedTimes;
    // The files are looked at once after each frame, so a write is timed by the frame it happened
    // in, to a precision of 0.1 s.
    const auto step = [&] {
        Frame(0.1f);
        if (Inode(cloudPath) != sharedFile)
        {
            sharedFile = Inode(cloudPath);
            ++sharedWrites;
            sharedTimes.push_back(Clock().time);
        }
        if (Inode(prefsPath) != localFile)
        {
            localFile = Inode(prefsPath);
            ++localWrites;
        }
    };
    // The record read at start-up is written back once, after the first second.
    for (int32_t i = 0; i < 12; ++i)
        step();
    // This has to be an ASSERT, because the next line indexes sharedTimes[0] and would read past
    // the end of an empty vector.
    ASSERT_EQ(sharedWrites, 1);
    EXPECT_GT(sharedTimes[0], 1.0);
    EXPECT_EQ(Decoded(Read(cloudPath)), kFreshProgress);
    EXPECT_EQ(localWrites, 0) << "an unchanged local record is not written";

    // Ten setters within a second: one write, with the last value, a second after the previous write.
    for (int32_t value = 1; value <= 10; ++value)
    {
        // A frame follows every second value, so the ten changes spread over five frames, or 0.5
        // s. That is inside the wait that began with the start-up write, so the values 1 to 9
        // never reach the file.
        Game_SaveStore_set_highestLevel(store, value, nullptr);
        if (value % 2 == 0)
            step();
    }
    // Two local changes in one frame and a shared one with them: the local record on the next frame, once.
    Game_SaveStore_set_audioChannel1(store, false, nullptr);
    Game_SaveStore_set_audioChannel1(store, true, nullptr);
    // The mark goes into the shared record and waits with the level, so both arrive in the same
    // second write: level 10 and ids [8].
    Game_SaveStore_MarkNotificationUsed(store, 8, nullptr);
    step();
    EXPECT_EQ(localWrites, 1);
    // Three more seconds leave room for several writes at one-second spacing, so counts that stay
    // at 1 and 2 show that nothing is written without a new change.
    for (int32_t i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(localWrites, 1);
    ASSERT_EQ(sharedWrites, 2);
    // The small allowance covers rounding, since 0.1f is not exactly a tenth and the store reads
    // its time as a float. The upper bound of 1.2 leaves two frames, because a write can only fall
    // on a frame.
    EXPECT_GE(sharedTimes[1] - sharedTimes[0], 1.0 - 1e-4);
    EXPECT_LE(sharedTimes[1] - sharedTimes[0], 1.2);
    EXPECT_EQ(Decoded(Read(cloudPath)), "{\"highestLevel\":10,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[8]}}");
}

TEST_F(SaveStoreTest, AnOutsideChangeIsMergedAndWrittenBackAboutASecondLaterAndSignalledAfterTheWrite)
{
    Game_SaveStore* store = OpenStore();
    GameTests_Flow_CallProbe* probe = ListenTo(store);
    Game_SaveStore_set_highestLevel(store, 12, nullptr);
    Game_SaveStore_MarkNotificationUsed(store, 2, nullptr);
    Frames(15, 0.1f);
    // The level and the mark were made together and went out in one write, hence one signal and
    // not two.
    ASSERT_EQ(probe->calls, 1);
    // Remembered so that the loop below can tell the merged write by the change of inode.
    const ino_t written = Inode(cloudPath);

    // The record is handed straight to the back-end and the file stays as it was, so the next new
    // inode can only come from the store writing the merged record.
    Game_CloudSaveBackend_ReportOutsideChange(
        cloud, corvan::vm::NewStringFromUtf8(Encoded("{\"highestLevel\":9,\"ratePrompt\":{\"enabled\":false,\"lastPromptDay\":2019365},"
                                                     "\"usedNotifications\":{\"values\":[1,2,4]}}").c_str()), nullptr);
    const double arrival = Clock().time;
    EXPECT_EQ(probe->calls, 1) << "nothing is written at the arrival";
    // The merge is visible before any frame runs. Level: the larger of 12 and 9 is 12. Enabled:
    // true and false give false. Day: the larger of 0 and 2019365. Ids: 2 joined with 1, 2, 4
    // gives three.
    EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 12);
    EXPECT_FALSE(Game_SaveStore_get_ratePromptEnabled(store, nullptr));
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(store, nullptr), 2019365);
    EXPECT_EQ(Game_SaveStore_get_usedNotificationCount(store, nullptr), 3);
    // The three-second limit ends the loop if no write comes, and the time check after it then
    // fails instead of the test hanging.
    while (Inode(cloudPath) == written && Clock().time < arrival + 3.0)
    {
        EXPECT_EQ(probe->calls, 1);
        Frame(0.1f);
    }
    // One second of waiting plus one 0.1 s frame, as the write can fall up to a frame after the
    // second is over.
    EXPECT_LE(Clock().time - arrival, 1.1 + 1e-4) << "written back within about a second";
    EXPECT_EQ(probe->calls, 2) << "signalled with the write";
    EXPECT_EQ(Decoded(Read(cloudPath)), "{\"highestLevel\":12,\"ratePrompt\":{\"enabled\":false,\"lastPromptDay\":2019365},\"usedNotifications\":{\"values\":[2,1,4]}}");
}

TEST_F(SaveStoreTest, MergesKeepTheHigherLevelAndDayBothEnabledAndEveryUsedReminder)
{
    struct Case
    {
        int32_t level, otherLevel;
        bool enabled, otherEnabled;
        int32_t day, otherDay;
        int32_t merged;
        bool mergedEnabled;
        int32_t mergedDay;
    };
    // The first two rows take the level and the day from opposite sides, so copying either record
    // whole would fail. The last two have false on different sides, so enabled must be the "and"
    // of both.
    const Case cases[] = {
        {12, 9, true, true, 2019365, 2020001, 12, true, 2020001},
        {9, 12, true, false, 2020001, 2019365, 12, false, 2020001},
        {0, 0, false, true, 0, 0, 0, false, 0},
    };
    VmClassRecord* recordClass = GameClass("ProgressRecord");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.otherLevel));
        auto* here = game_tests::Make<Game_ProgressRecord>(recordClass);
        auto* other = game_tests::Make<Game_ProgressRecord>(recordClass);
        here->highestLevel = c.level;
        other->highestLevel = c.otherLevel;
        here->ratePrompt->enabled = c.enabled;
        other->ratePrompt->enabled = c.otherEnabled;
        here->ratePrompt->lastPromptDay = c.day;
        other->ratePrompt->lastPromptDay = c.otherDay;
        // Merging walks the other set in its order and appends what is new: to [5,1] come 1
        // (present), 7 (added), 5 (present) and 3 (added), giving [5,1,7,3].
        for (int32_t id : {5, 1})
            Game_IntSet_Add(here->usedNotifications, id, nullptr);
        for (int32_t id : {1, 7, 5, 3})
            Game_IntSet_Add(other->usedNotifications, id, nullptr);
        // The argument is passed as a plain object, so the compiler does not check its class; the
        // record does that when it runs, as the end of this test shows.
        Game_SaveRecord_MergeFrom_Virtual(corvan::vm::AsBase<Game_SaveRecord>(here), &other->object);
        EXPECT_EQ(here->highestLevel, c.merged);
        EXPECT_EQ(here->ratePrompt->enabled, c.mergedEnabled);
        EXPECT_EQ(here->ratePrompt->lastPromptDay, c.mergedDay);
        EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_JsonUtility_ToJson(&here->usedNotifications->object, nullptr)), "{\"values\":[5,1,7,3]}");
    }
    // A copy of another record class is no copy: the null-reference error, as for null.
    auto* record = game_tests::Make<Game_ProgressRecord>(recordClass);
    auto* settings = game_tests::Make<Game_SettingsRecord>(GameClass("SettingsRecord"));
    // The cast is needed: a braced list in a range-for must have a single element type, and a bare
    // nullptr has a type of its own.
    for (CorvanObject* wrong : {&settings->object, static_cast<CorvanObject*>(nullptr)})
        EXPECT_EQ(ErrorRaisedBy([&] { Game_SaveRecord_MergeFrom_Virtual(corvan::vm::AsBase<Game_SaveRecord>(record), wrong); }).type,
                  "NullReferenceException");
}

TEST_F(SaveStoreTest, BeforeItsBackEndsTheStoreWarnsOnceWritesNothingAndGoesQuietly)
{
    Game_SaveStore* early = NewStore();
    Game_SaveStore_set_highestLevel(early, 3, nullptr);
    // 1.5 s in all, longer than the shared record's wait, so the missing file below is not just a
    // write that has yet to come due.
    Frames(3, 0.5f);
    EXPECT_EQ(Logged(2, "not initialised"), 1) << "once, not every frame";
    EXPECT_EQ(Inode(cloudPath), 0u);
    DestroyStore(early);  // OnDestroy before Init: no back-end to let go of

    // A null back-end raises the null-reference error and the store stays uninitialised.
    Game_SaveStore* broken = NewStore();
    EXPECT_EQ(ErrorRaisedBy([&] { Game_SaveStore_Init(broken, &Cloud()->object, nullptr, nullptr); }).type, "NullReferenceException");
    // Clears the first store's warning from the log; without this the count below would be 2.
    Recorded() = Recording{};
    Frames(2, 0.5f);
    EXPECT_EQ(Logged(2, "not initialised"), 1) << "another store is told once too";
    DestroyStore(broken);

    // A mark made before Init takes effect after it.
    Game_SaveStore* store = NewStore();
    Game_SaveStore_set_highestLevel(store, 3, nullptr);
    // Init is called by hand because OpenStore makes its own store and initialises it at once,
    // leaving no moment to set a value before Init.
    cloud = Cloud();
    Game_SaveStore_Init(store, &cloud->object, &Prefs()->object, nullptr);
    Frames(15, 0.1f);
    EXPECT_EQ(Decoded(Read(cloudPath)).rfind("{\"highestLevel\":3,", 0), 0u) << Read(cloudPath);
}

// Each stored shared text the store cannot read: logged, kept whole under its own key, never written over with
// defaults; the next real progress is written.
TEST_F(SaveStoreTest, AnUnreadableSharedRecordIsKeptAsABackupAndNeverOverwrittenWithDefaults)
{
    // A readable record, used here only as the source of the text that is cut short.
    const std::string good = Encoded("{\"highestLevel\":5,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}");
    struct Case
    {
        const char* what;
        std::string stored;
    };
    // The first entries fail on the tag or the encoding. The ones built with Encoded decode
    // properly and fail on their contents, so the tag alone does not make a record readable. The
    // misspelt highestLevle must stay as it is. The last text is 7 bytes: three for the tag, three
    // invalid ones and the brace.
    const Case cases[] = {
        {"too short for the tag", "2"},
        {"the tag alone", "2.0"},
        {"plain JSON, read by the earlier scheme", "{\"highestLevel\":5}"},
        {"cut short", good.substr(0, good.size() - 4)},
        {"a member renamed", Encoded("{\"highestLevle\":5,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}")},
        {"not an object", Encoded("[5]")},
        {"a value of another kind", Encoded("{\"highestLevel\":\"five\",\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}")},
        {"bytes that are not UTF-8", std::string("2.0\xff\xfe\x80{", 7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log and the backup file are cleared for each case, so that the checks below cannot
        // be met by what the previous case left behind.
        Recorded() = Recording{};
        std::remove((cloudPath + ".unreadable").c_str());
        // The text must be in place before OpenStore, since the store reads its record while it
        // initialises.
        Write(cloudPath, c.stored);
        Game_SaveStore* store = OpenStore();
        // The level is the default even where the stored text holds a 5: nothing is picked out of
        // a record that cannot be read as a whole.
        EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 0);
        EXPECT_GE(Logged(0, "unreadable"), 1);
        // Three seconds go well past the moment when a freshly started store writes its record
        // back, so an unchanged file means that this write was held off.
        Frames(30, 0.1f);
        EXPECT_EQ(Read(cloudPath), c.stored) << "the defaults are not written back";
        EXPECT_EQ(Read(cloudPath + ".unreadable"), c.stored);
        Game_SaveStore_set_highestLevel(store, 4, nullptr);
        Frames(15, 0.1f);
        EXPECT_EQ(Decoded(Read(cloudPath)).rfind("{\"highestLevel\":4,", 0), 0u) << "real progress is written";
        EXPECT_EQ(Read(cloudPath + ".unreadable"), c.stored);
        // The next case puts its own text at the same path, and a store left alive could still
        // write over it.
        DestroyStore(store);
    }
}

TEST_F(SaveStoreTest, AnUnreadableLocalRecordIsKeptAsABackupAndLeftUntilASettingChanges)
{
    // The value goes in before the store opens. It has the right tag, but what follows is plain,
    // cut-off JSON and not encoded text.
    HostUserDefaults::SetString("settings", "2.0{\"audioChannel0\":fal");
    Game_SaveStore* store = OpenStore();
    EXPECT_TRUE(Game_SaveStore_get_audioChannel0(store, nullptr)) << "the defaults in memory";
    Frames(15, 0.1f);
    EXPECT_EQ(Preference("settings"), "2.0{\"audioChannel0\":fal");
    EXPECT_EQ(Preference("settings.unreadable"), "2.0{\"audioChannel0\":fal");
    // One changed setting writes the whole record, so the others go out with their defaults and
    // replace the unreadable text; the backup is then its only copy.
    Game_SaveStore_set_audioChannel2(store, false, nullptr);
    Frame(0.1f);
    EXPECT_EQ(Decoded(Preference("settings")),
              "{\"audioChannel0\":true,\"audioChannel1\":true,\"audioChannel2\":false,\"gameServicesSignIn\":false,\"seenKeys\":[]}");
    // Reading the file again discards the values in memory, so the check below sees only what was
    // really written out.
    HostUserDefaults::Open(prefsPath);
    EXPECT_EQ(Preference("settings.unreadable"), "2.0{\"audioChannel0\":fal") << "the backup is on disk";
}

// The last changes of a run are written when the store goes, without waiting out the second.
TEST_F(SaveStoreTest, WhatIsUnwrittenWhenTheStoreGoesIsWrittenThen)
{
    Game_SaveStore* store = OpenStore();
    // Lets the start-up write pass first. The level set next then falls to a later write, and
    // since no frame runs before the store is destroyed, only the destruction can write it.
    Frames(15, 0.1f);
    Game_SaveStore_set_highestLevel(store, 6, nullptr);
    Game_SaveStore_set_audioChannel0(store, false, nullptr);
    DestroyStore(store);
    EXPECT_EQ(Decoded(Read(cloudPath)).rfind("{\"highestLevel\":6,", 0), 0u);
    HostUserDefaults::Open(prefsPath);
    EXPECT_EQ(Decoded(Preference("settings")).rfind("{\"audioChannel0\":false,", 0), 0u);
}
namespace
{
// The store on the phone's platform code: its shared record in the key-value store (the ubiquity layer's file under
// the case's folder) and the plug-in's messages taken as the player's queue would deliver them.
class CloudKeyChangeTest : public SaveStoreTest
{
protected:
    static constexpr int32_t kPhonePlatform = 8;

    void SetUp() override
    {
        SaveStoreTest::SetUp();
        ubiquity::UbiquityStore::Default().Configure({folder + "/Library", std::nullopt});
        // A null name or argument is stored as an empty string, because building a std::string
        // from a null pointer is undefined.
        icloud_plugin::SetMessagePoster([this](const char* object, const char* method, const char* argument) {
            posted.emplace_back(std::string(object != nullptr ? object : "") + "." + method, argument != nullptr ? argument : "");
        });
        icloud_plugin::ApplicationDidFinishLaunching({folder});
        icloud_plugin::SettleForTests();
        game::shell::plugins::ForcePlatformForTests(kPhonePlatform);
    }
    // The base goes first, because a store that is still alive writes as it is destroyed and needs
    // the key-value store still configured. The poster holds this fixture's pointer and must be
    // removed before the fixture is gone.
    void TearDown() override
    {
        SaveStoreTest::TearDown();
        icloud_plugin::SetMessagePoster(nullptr);
        ubiquity::UbiquityStore::Default().Configure({});
    }
    // The messages posted so far, delivered to the manager's handler as the script-message queue does.
    void Deliver()
    {
        // Targets have the form "object.method", and 23 is the length of ".keyValueStoreDidChange"
        // with its dot. Asking for more than 23 characters requires a non-empty object name.
        // Messages for other methods are dropped.
        for (const auto& [target, argument] : posted)
            if (target.size() > 23 && target.compare(target.size() - 23, 23, ".keyValueStoreDidChange") == 0)
                Game_iCloudManager_keyValueStoreDidChange(nullptr, corvan::vm::NewStringFromUtf8(argument.c_str()), nullptr);
        posted.clear();
    }
    static std::string Stored()
    {
        std::optional<ubiquity::UbiquityValue> value = ubiquity::UbiquityStore::Default().Get("progress");
        return value.has_value() ? Decoded(value->text) : std::string("<none>");
    }
    // The "progress" value is replaced whatever the keys say; the keys are only what the change
    // event names. A test can therefore put a new level in place and leave it unannounced.
    static void ChangeElsewhere(std::vector<std::string> keys, int32_t level)
    {
        const std::string json = "{\"highestLevel\":" + std::to_string(level) +
                                 ",\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":2020001},\"usedNotifications\":{\"values\":[3]}}";
        ubiquity::UbiquityStore::Default().ReportExternalChange({1, std::move(keys)}, {{"progress", ubiquity::UbiquityValue::String(Encoded(json))}});
    }

    std::vector<std::pair<std::string, std::string>> posted;
};
} // namespace

// Another device raises the level: the key-value store's change event reaches the store, which merges it at once and
// writes the merged record back about a second later, signalling after the write. A change of other keys only, or
// one after the store went, changes nothing.
TEST_F(CloudKeyChangeTest, AKeyChangeWithAHigherLevelIsMergedIntoTheStoreAndWrittenBack)
{
    Game_SaveStore* store = OpenStore();
    GameTests_Flow_CallProbe* probe = ListenTo(store);
    Game_SaveStore_set_highestLevel(store, 12, nullptr);
    Frames(15, 0.1f);
    ASSERT_EQ(probe->calls, 1);
    ASSERT_EQ(Stored().rfind("{\"highestLevel\":12,", 0), 0u) << Stored();

    // "progress" comes second in the list, so looking at the first key alone would miss the
    // change.
    ChangeElsewhere({"other", "progress"}, 20);
    Deliver();
    const double arrival = Clock().time;
    EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 20) << "merged at once";
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(store, nullptr), 2020001);
    EXPECT_EQ(probe->calls, 1) << "nothing is written at the arrival";
    // Waits on the signal and not on an inode, because on this platform the shared record is not
    // in the file at cloudPath.
    while (probe->calls == 1 && Clock().time < arrival + 3.0)
        Frame(0.1f);
    EXPECT_LE(Clock().time - arrival, 1.1 + 1e-4) << "written back within about a second";
    EXPECT_EQ(probe->calls, 2);
    // Level: the larger of 12 and 20. Day: the larger of 0 and 2020001. Ids: the store had none,
    // so just the other device's 3.
    EXPECT_EQ(Stored(), "{\"highestLevel\":20,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":2020001},\"usedNotifications\":{\"values\":[3]}}");

    // Level 30 is now in the key-value store, but the event names only "other", so the store keeps
    // 20 and has nothing to write.
    ChangeElsewhere({"other"}, 30);
    Deliver();
    Frames(15, 0.1f);
    EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 20) << "another key's change is not the store's";
    EXPECT_EQ(probe->calls, 2);

    DestroyStore(store);
    ChangeElsewhere({"progress"}, 40);
    Deliver();
    Frames(15, 0.1f);
    // The destroyed store last held 20, so a late write of that record would show here in place of
    // the 40.
    EXPECT_EQ(Stored().rfind("{\"highestLevel\":40,", 0), 0u) << "the store that went neither merges nor writes: " << Stored();
}
} // namespace game_tests
