// Signing the local player in, what managed code asks about it, and the player lists (friends, players by ID)
// handed over as profile records followed by their photos.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Scripting/ScriptingTypes.h"

// The managed exchange record of one player, laid out as the managed side declares it.
struct GcUserProfileData
{
    ScriptingStringPtr userName = nullptr;
    ScriptingStringPtr userID = nullptr;
    int32_t isFriend = 0;
    ScriptingObjectPtr image = nullptr;
};

void GameCenterPlatform_CUSTOM_Internal_Authenticate();
bool GameCenterPlatform_CUSTOM_Internal_Authenticated();
ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName();
ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID();
bool GameCenterPlatform_CUSTOM_Internal_Underage();
ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage();
void GameCenterPlatform_CUSTOM_Internal_LoadFriends(ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr userIds, ScriptingObjectPtr callback);

// The users load after the managed array became texts; null stands for a null array.
void LoadGameCenterUsers(const std::vector<std::string>* userIds, ScriptingObjectPtr callback);
// 1 from presenting the sign-in view until the handler is called without one.
int32_t GameCenterAuthenticationViewShown();
// Forgets the sign-in view flag and the photo counter (tests).
void ResetGameCenterPlayers();
