// The platform layer's least forms: how they join the player's hook tables, the screen manager's
// start-up orientation from the player settings, and touches handed over once per frame.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlayerPlatformLeastForms.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
// Counts calls of the test's own hook, which is a plain function pointer and so needs a variable
// of static lifetime.
int s_OwnResets = 0;
}

TEST(PlayerPlatformLeastForms, FillOnlyTheEntriesNoOwnerInstalled)
{
    s_OwnResets = 0;
    // Just one entry has an owner here. The others are null, so whatever they hold after the
    // installation must come from the least forms.
    PlayerStartupHooks startup = {};
    startup.resetTouchState = [] { ++s_OwnResets; };
    SetPlayerStartupHooks(&startup);
    // The core table is cleared too, which makes the later non-null check on
    // renderCamerasForDisplay proof that the installation filled it.
    SetPlayerCoreHooks(nullptr);
    InstallPlayerPlatformLeastForms();
    const PlayerStartupHooks& installed = GetPlayerStartupHooks();
    installed.resetTouchState();
    EXPECT_EQ(s_OwnResets, 1) << "an owner's entry stays";
    EXPECT_EQ(installed.updateTouchesForFrame, &UpdateTouchesForFrame);
    EXPECT_EQ(installed.applyStartupOrientation, &ApplyStartupScreenOrientation);
    EXPECT_EQ(installed.createScreenManager, &CreateScreenManagerIPhone);
    EXPECT_EQ(installed.destroyScreenManager, &DestroyScreenManagerIPhone);
    EXPECT_NE(installed.isSplashScreenEnabled, nullptr);
    EXPECT_NE(GetPlayerCoreHooks().renderCamerasForDisplay, nullptr);
    // Without a device the display drawing does nothing.
    GetPlayerCoreHooks().renderCamerasForDisplay(0);
    // Both tables are shared by the whole process, so they are emptied again for the tests that
    // follow.
    SetPlayerStartupHooks(nullptr);
    SetPlayerCoreHooks(nullptr);
}

TEST(ScreenManagerLeastForm, StartupOrientationAndAllowedRotationsFromThePlayerSettings)
{
    EnsureNativeClassesRegistered();
    ResetScreenManager();
    // Applied while the settings slot is still empty, to cover a start without player settings.
    ApplyStartupScreenOrientation();
    EXPECT_EQ(GetEffectiveOrientation(), 1) << "no settings: portrait";

    PlayerSettings* settings = static_cast<PlayerSettings*>(
        Object::Produce(PlayerSettings::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    ASSERT_NE(settings, nullptr);
    SetGameManagerInSlot(kPlayerSettingsSlot, settings);
    // The effective value is the stored one plus one: 0 gives 1, 1 gives 2 and 3 gives 4. Stored 4
    // gives 5 and is the one case that requests autorotation. A value outside the range, here 9,
    // falls back to 1.
    const struct { int stored; bool autorotation; int effective; } cases[] = {{4, true, 5}, {0, false, 1}, {1, false, 2}, {3, false, 4}, {9, false, 1}};
    for (const auto& c : cases)
    {
        // Reset for each case, so a pending request or an autorotation flag from the case before
        // cannot satisfy the checks.
        ResetScreenManager();
        settings->m_DefaultScreenOrientation = c.stored;
        ApplyStartupScreenOrientation();
        EXPECT_TRUE(IsOrientationRequestPending()) << c.stored;
        EXPECT_EQ(IsAutorotationRequested(), c.autorotation) << c.stored;
        EXPECT_EQ(GetEffectiveOrientation(), c.effective) << c.stored;
    }
    // The stored orientation is still 9 from the last case, so the allowed rotations are taken
    // over whatever the default orientation is. Clearing this one flag forbids 3 and leaves 4
    // allowed.
    settings->m_AllowedAutorotateToLandscapeLeft = false;
    ApplyStartupScreenOrientation();
    EXPECT_FALSE(IsOrientationAllowed(3));
    EXPECT_TRUE(IsOrientationAllowed(4));
    EXPECT_FALSE(IsOrientationAllowed(5));
    // The slot lets go of the settings before they are deleted, and the final reset drops the
    // state derived from them.
    SetGameManagerInSlot(kPlayerSettingsSlot, nullptr);
    DeleteObjectNow(settings);

    ResetScreenManager();
}
