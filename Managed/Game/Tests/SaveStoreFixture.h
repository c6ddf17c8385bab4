// The save store on real files: a store component on a game object, the cloud back-end's stand-in file (off the
// phone's platform codes) and the preference file in a folder of the case's own, frames stepped on the scene clock
// (which is the real time the store throttles by), and what the tests read back: the stored texts decoded, and how often each file was replaced (a replacing write
// gives the file a new inode).
#pragma once

#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Managed/Game/Shell/Saves/SaveFiles.h"
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace game_tests
{
namespace save_fixture
{
// The real time since start-up is the scene clock (the call is looked up once per process, so every case uses this).
inline float ClockRealTime() { return float(Clock().time); }
} // namespace save_fixture

class SaveStoreTest : public GameSceneTest
{
protected:
    static constexpr int32_t kStandInPlatform = 11;

    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterPlayerPrefsInternalCalls();
    }
    void SetUp() override
    {
        // The records travel as the engine's JSON: the module's tables follow the scripting manager the scene makes.
        InitializeJSONSerializeModule();
        RegisterJsonUtilityInternalCalls();
        GameSceneTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&save_fixture::ClockRealTime>());
        char pattern[] = "/tmp/velmo-store-XXXXXX";
        folder = mkdtemp(pattern);
        prefsPath = folder + "/Library/Preferences/velmo-player.json";
        cloudPath = folder + "/CloudKeyValue/progress";
        HostUserDefaults::Open(prefsPath);
        Recorded() = Recording{};
        // These cases read the cloud back-end's stand-in files: off the phone's platform codes it keeps its record
        // there (the key-value store's cases are CloudBindingTests').
        game::shell::plugins::ForcePlatformForTests(kStandInPlatform);
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();  // a store still there writes when it goes, to the stand-in file still
        game::shell::plugins::ForcePlatformForTests(0);
        CleanupJSONSerializeModule();
        HostUserDefaults::Reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // A store component as the start-up scene holds one, not yet initialised.
    Game_SaveStore* NewStore() { return AddScript<Game_SaveStore>(*Node("store"), "SaveStore"); }

    Game_CloudSaveBackend* Cloud(const char* key = "progress")
    {
        auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(GameClass("CloudSaveBackend"));
        Game_CloudSaveBackend_ctor(cloud, corvan::vm::NewStringFromUtf8(key), nullptr);
        cloud->folder = corvan::vm::NewStringFromUtf8((folder + "/CloudKeyValue").c_str());
        return cloud;
    }
    static Game_PrefsSaveBackend* Prefs(const char* key = "settings")
    {
        auto* prefs = corvan::vm::NewObject<Game_PrefsSaveBackend>(GameClass("PrefsSaveBackend"));
        Game_PrefsSaveBackend_ctor(prefs, corvan::vm::NewStringFromUtf8(key), nullptr);
        return prefs;
    }
    // The store's node goes (its OnDestroy runs), so it writes no more in the later frames of the case.
    void DestroyStore(Game_SaveStore* store)
    {
        DestroyGameObjectHierarchy(*static_cast<GameObject*>(PPtrBase::Resolve(GameObjectId(
            VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(store), nullptr)))));
    }
    // A store initialised over this case's files.
    Game_SaveStore* OpenStore()
    {
        Game_SaveStore* store = NewStore();
        cloud = Cloud();
        Game_SaveStore_Init(store, &cloud->object, &Prefs()->object, nullptr);
        return store;
    }
    // The next run of the player: the preferences read again from their file, a new store over the same files.
    Game_SaveStore* Restart()
    {
        HostUserDefaults::Open(prefsPath);
        return OpenStore();
    }

    static std::string Read(const std::string& path)
    {
        std::string bytes, error;
        EXPECT_TRUE(game::saves::ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::string error;
        ASSERT_TRUE(game::saves::ReplaceFile(path, bytes, "Test", error)) << error;
    }
    static ino_t Inode(const std::string& path)
    {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    static std::string Decoded(const std::string& stored)
    {
        ManagedStringHeader* text = Game_SaveTextCodec_Decode(corvan::vm::NewStringFromUtf8(stored.c_str()), nullptr);
        return text == nullptr ? std::string("<unreadable>") : corvan::vm::StringToUtf8(text);
    }
    static std::string Encoded(const std::string& json)
    {
        return corvan::vm::StringToUtf8(Game_SaveTextCodec_Encode(corvan::vm::NewStringFromUtf8(json.c_str()), nullptr));
    }
    static std::string Preference(const char* key)
    {
        const HostDefaultsValue* value = HostUserDefaults::ValueForKey(key);
        return value == nullptr ? std::string("<none>") : value->text;
    }
    static int32_t Logged(int32_t level, const std::string& part)
    {
        int32_t n = 0;
        for (const auto& [type, line] : Recorded().logLines)
            n += type == level && line.find(part) != std::string::npos;
        return n;
    }

    std::string folder;
    std::string prefsPath;
    std::string cloudPath;
    Game_CloudSaveBackend* cloud = nullptr;
};
} // namespace game_tests
