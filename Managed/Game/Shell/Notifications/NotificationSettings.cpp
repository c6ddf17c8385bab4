// Bodies of Game.NotificationSettings: the asset found in the resources once and kept, the in-memory defaults in its
// place, and the profile list that always starts with the default profile.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace game_notifications;

namespace
{
using Settings = Game_NotificationSettings;
using ProfileList = System_Collections_Generic_List_1_Object;

constexpr const char* kDefaultProfileName = "default";
} // namespace

// if (s_instance == null || !(s_inMemory || s_instance)) {
//     var loaded = Checked(Resources.Load("NotificationSettings", typeof(NotificationSettings)) as NotificationSettings);
//     s_inMemory = loaded == null; s_instance = loaded ?? MakeDefaults(); }
// return s_instance;
Settings* Game_NotificationSettings_get_Instance(const VmMethodRecord*)
{
    const auto uses = Game_NotificationSettings_get_Instance_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<Game_NotificationSettings_StaticFields>(uses.NotificationSettings);
    if (statics->s_instance != nullptr && (statics->s_inMemory || game::framework::IsAlive(statics->s_instance)))
        return statics->s_instance;
    VelmoEngine_Object* found = nullptr;
    // A program without the engine's resources has no asset to give: the defaults.
    corvan::vm::TryCatch(
        [&] { found = VelmoEngine_Resources_Load_1(uses.Str_NotificationSettings, game::framework::TypeObjectOf(uses.NotificationSettingsType), nullptr); },
        uses.MissingMethodException, [&](CorvanObject*) { found = nullptr; });
    Settings* loaded = Game_NotificationSettings_Checked(corvan::vm::IsInstClass(reinterpret_cast<Settings*>(found), uses.NotificationSettings), nullptr);
    statics->s_inMemory = loaded == nullptr;
    statics->s_instance = loaded != nullptr ? loaded : Game_NotificationSettings_MakeDefaults(nullptr);
    return statics->s_instance;
}

// A managed object only: nothing of the engine's can destroy it, so it is kept for the run.
Settings* Game_NotificationSettings_MakeDefaults(const VmMethodRecord*)
{
    const auto uses = Game_NotificationSettings_MakeDefaults_Uses();
    auto* settings = corvan::vm::NewObject<Settings>(uses.NotificationSettings);
    auto* profiles = corvan::vm::NewObject<ProfileList>(uses.System_Collections_Generic_List_1_Game_NotificationProfile);
    System_Collections_Generic_List_1_Object_ctor_0(profiles, nullptr);
    settings->profiles = reinterpret_cast<System_Collections_Generic_List_1_Game_NotificationProfile*>(profiles);
    settings->tokenEncoding = 1;
    settings->pushNotificationsEnabled = false;
    return settings;
}

// A token encoding other than Base64 (0) or hexadecimal (1) would make every registration fail later, far from its
// cause: the asset is refused here, once, with its value named.
Settings* Game_NotificationSettings_Checked(Settings* loaded, const VmMethodRecord*)
{
    if (loaded == nullptr)
        return nullptr;
    if (loaded->tokenEncoding != 0 && loaded->tokenEncoding != 1)
    {
        LogError("Notification settings: the asset's token encoding " + std::to_string(loaded->tokenEncoding) +
                 " is neither 0 (Base64) nor 1 (hexadecimal); the defaults are used");
        return nullptr;
    }
    return loaded;
}

// if (profiles == null) profiles = new List<NotificationProfile>();
// if (profiles.Count == 0 || profiles[0].profileName != "default") profiles.Insert(0, new NotificationProfile { profileName = "default" });
System_Collections_Generic_List_1_Game_NotificationProfile* Game_NotificationSettings_get_Profiles(Settings* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NotificationSettings_get_Profiles_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    if (receiver->profiles == nullptr)
    {
        auto* made = corvan::vm::NewObject<ProfileList>(uses.System_Collections_Generic_List_1_Game_NotificationProfile);
        System_Collections_Generic_List_1_Object_ctor_0(made, nullptr);
        receiver->profiles = reinterpret_cast<System_Collections_Generic_List_1_Game_NotificationProfile*>(made);
    }
    auto* profiles = reinterpret_cast<ProfileList*>(receiver->profiles);
    bool startsWithDefault = false;
    if (System_Collections_Generic_List_1_Object_get_Count(profiles, nullptr) > 0)
    {
        auto* first = reinterpret_cast<Game_NotificationProfile*>(System_Collections_Generic_List_1_Object_get_Item(profiles, 0, nullptr));
        startsWithDefault = first != nullptr && Utf8(first->profileName) == kDefaultProfileName;
    }
    if (!startsWithDefault)
    {
        auto* profile = corvan::vm::NewObject<Game_NotificationProfile>(uses.NotificationProfile);
        Game_NotificationProfile_ctor(profile, nullptr);
        profile->profileName = uses.Str_default;
        profile->description = Managed("");
        profile->soundName = Managed("");
        profile->smallIcon = Managed("");
        profile->largeIcon = Managed("");
        profile->colour = Managed("");
        System_Collections_Generic_List_1_Object_Insert(profiles, 0, &profile->object, nullptr);
    }
    return receiver->profiles;
}

int32_t Game_NotificationSettings_get_TokenEncoding(Settings* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->tokenEncoding; }

void Game_NotificationSettings_set_TokenEncoding(Settings* receiver, int32_t value, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->tokenEncoding != value)
        receiver->tokenEncoding = value;
}

bool Game_NotificationSettings_get_PushNotificationsEnabled(Settings* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->pushNotificationsEnabled;
}

void Game_NotificationSettings_set_PushNotificationsEnabled(Settings* receiver, bool value, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->pushNotificationsEnabled != value)
        receiver->pushNotificationsEnabled = value;
}
