#include "Runtime/Social/GameCenterPlayers.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/GameCenterTextures.h"

namespace
{
using game_kit::KitPlayer;
using Completion = std::function<void()>;
using IsFriend = std::function<bool(const KitPlayer&)>;

// Plain process-wide values: overlapping batches share the counter, as the kit's completions do.
int32_t s_AuthenticationViewShown = 0;
int32_t s_PhotoCompletionCount = 0;

void CallAuthenticateNow(int32_t result, const char* error)
{
    ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, "AuthenticateCallbackWrapper");
    arguments.ClearArguments();
    arguments.AddInt(result);
    arguments.AddString(GameCenterValues().text(error));
    CallGameCenterNow("AuthenticateCallbackWrapper", arguments);
}

void CallWithInt(const char* method, int32_t value)
{
    ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, method);
    arguments.ClearArguments();
    arguments.AddInt(value);
    CallGameCenterNow(method, arguments);
}

void LoadUserPhoto(const KitPlayer& player, bool friends, int32_t index, int32_t batchSize, Completion completion)
{
    game_kit::LoadPhoto(player, [friends, index, batchSize, completion](const game_kit::KitPhoto* photo, const char* error) {
        ScriptingObjectPtr texture = PhotoToTexture(photo, error);
        const char* method = friends ? "SetFriendImage" : "SetUserImage";
        ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, method);
        arguments.ClearArguments();
        arguments.AddObject(texture);
        arguments.AddInt(index);
        CallGameCenterNow(method, arguments);
        if (++s_PhotoCompletionCount == batchSize)
        {
            s_PhotoCompletionCount = 0;
            completion();
        }
    });
}

void ProcessUsers(const std::vector<KitPlayer>* players, bool friends, Completion completion, IsFriend isFriend)
{
    const int32_t count = players != nullptr ? static_cast<int32_t>(players->size()) : 0;
    CallWithInt(friends ? "ClearFriends" : "ClearUsers", count);
    for (int32_t i = 0; i < count; ++i)
    {
        const KitPlayer& player = (*players)[i];
        GcUserProfileData profile;
        profile.userName = GameCenterValues().text(player.nilAlias ? nullptr : player.alias.c_str());
        profile.userID = GameCenterValues().text(player.nilID ? nullptr : player.playerID.c_str());
        profile.isFriend = isFriend(player) ? 1 : 0;
        profile.image = CreateBlankPlayerImage();
        const char* method = friends ? "SetFriends" : "SetUser";
        ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, method);
        arguments.ClearArguments();
        arguments.AddValueByAddress(&profile);
        arguments.AddInt(i);
        CallGameCenterNow(method, arguments);
        LoadUserPhoto(player, friends, i, count, completion);
    }
    if (count == 0)
        completion();
}

// Friends on the newer path: membership of the player's ID among the friends' IDs, byte-wise sorted.
void ProcessNonFriendUsersUsingNewAPI(const std::vector<KitPlayer>& users, Completion completion,
                                      const std::vector<KitPlayer>* friends)
{
    auto ids = std::make_shared<std::vector<std::string>>();
    if (friends != nullptr)
        for (const KitPlayer& player : *friends)
            if (!player.nilID)
                ids->push_back(player.playerID);
    std::sort(ids->begin(), ids->end());
    ProcessUsers(&users, false, completion, [ids](const KitPlayer& player) {
        return !player.nilID && std::binary_search(ids->begin(), ids->end(), player.playerID);
    });
}

void LoadUserIds(const std::vector<std::string>* ids, bool friends, Completion completion)
{
    if (ids == nullptr || ids->empty())
    {
        completion();
        return;
    }
    game_kit::LoadPlayersForIdentifiers(*ids, [friends, completion](const std::vector<KitPlayer>* players, const char* error) {
        if (error != nullptr || players == nullptr)
        {
            completion();
            return;
        }
        if (friends)
            ProcessUsers(players, true, completion, [](const KitPlayer&) { return true; });
        else if (game_kit::KitResponds("loadFriendPlayersWithCompletionHandler:"))
        {
            std::vector<KitPlayer> users = *players;
            game_kit::LoadFriendPlayers([users, completion](const std::vector<KitPlayer>* friendPlayers, const char*) {
                ProcessNonFriendUsersUsingNewAPI(users, completion, friendPlayers);
            });
        }
        else
            ProcessUsers(players, false, completion, [](const KitPlayer& player) { return player.isFriend; });
    });
}

void LoadFriends(Completion completion)
{
    if (game_kit::KitResponds("loadFriendPlayersWithCompletionHandler:"))
    {
        // The handler's error is not looked at: a failed load is an empty batch.
        game_kit::LoadFriendPlayers([completion](const std::vector<KitPlayer>* players, const char*) {
            ProcessUsers(players, true, completion, [](const KitPlayer&) { return true; });
        });
        return;
    }
    game_kit::LoadFriendIDs([completion](const std::vector<std::string>* ids, const char*) {
        LoadUserIds(ids, true, completion);
    });
}

void OnLocalPlayerPhoto(const game_kit::KitPhoto* photo, const char* error)
{
    SetLocalPlayerImage(PhotoToTexture(photo, error));
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1, static_cast<const char*>(nullptr));
}

void HandleAuthentication(const char* viewController, const char* error)
{
    if (viewController != nullptr)
    {
        game_kit::RecordPresentedView(viewController);
        s_AuthenticationViewShown = 1;
        SendApplicationFocus(false);
        return;
    }
    if (s_AuthenticationViewShown == 1)
    {
        SendApplicationFocus(true);
        s_AuthenticationViewShown = 0;
    }
    if (game_kit::LocalPlayerAuthenticated())
    {
        game_kit::LoadPhoto(game_kit::LocalPlayer(), &OnLocalPlayerPhoto);
        return;
    }
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 0, error);
}

} // namespace

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    if (!GetGameCenterPlatformState().supported)
    {
        CallAuthenticateNow(0, "GameCenter is not supported");
        return;
    }
    if (GameCenterPlatform_CUSTOM_Internal_Authenticated())
    {
        CallAuthenticateNow(1, nullptr);
        return;
    }
    // The newer handler stays installed; the kit calls it again for every later change of the sign-in.
    game_kit::Authenticate(&HandleAuthentication);
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GetGameCenterPlatformState().supported && game_kit::LocalPlayerAuthenticated();
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName()
{
    const KitPlayer& player = game_kit::LocalPlayer();
    const bool known = GetGameCenterPlatformState().supported && !player.nilAlias;
    return GameCenterValues().text(known ? player.alias.c_str() : "");
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID()
{
    const KitPlayer& player = game_kit::LocalPlayer();
    const bool known = GetGameCenterPlatformState().supported && !player.nilID;
    return GameCenterValues().text(known ? player.playerID.c_str() : "");
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GetGameCenterPlatformState().supported && game_kit::LocalPlayer().underage;
}

ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    if (GameCenterPlatform_CUSTOM_Internal_Authenticated())
        if (ScriptingObjectPtr image = LocalPlayerImageObject())
            return image;
    ScriptingObjectPtr blank = CreateBlankPlayerImage();
    SetLocalPlayerImage(blank);
    return blank;
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends(ScriptingObjectPtr callback)
{
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    LoadFriends([handle] { QueueGameCenterObjectCallback("TriggerFriendsCallbackWrapper", *handle, true, 1); });
}

void LoadGameCenterUsers(const std::vector<std::string>* userIds, ScriptingObjectPtr callback)
{
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    LoadUserIds(userIds, false, [handle] { QueueGameCenterObjectCallback("TriggerUsersCallbackWrapper", *handle); });
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr userIds, ScriptingObjectPtr callback)
{
    // A null array counts as an empty one.
    std::vector<std::string> ids;
    const int32_t count = userIds != nullptr ? ScriptingArrayLength(userIds) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingStringPtr text = *static_cast<ScriptingStringPtr*>(ScriptingArrayElementAddress(userIds, i, sizeof(ScriptingStringPtr)));
        ids.push_back(ManagedStringRefToUtf8(text).c_str());
    }
    LoadGameCenterUsers(&ids, callback);
}

int32_t GameCenterAuthenticationViewShown()
{
    return s_AuthenticationViewShown;
}

void ResetGameCenterPlayers()
{
    s_AuthenticationViewShown = 0;
    s_PhotoCompletionCount = 0;
}
