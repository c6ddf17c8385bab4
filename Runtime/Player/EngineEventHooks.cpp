/*
 * Holds the engine's single callback registry and the installable module list, and answers
 * questions about platform and system language. SetEngineModuleList has to come before
 * RegisterEngineModules, which calls the list and then raises a flag that turns later calls into
 * no-ops until ResetEngineEventHooks lowers it.
 */
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>

namespace
{
EngineEventHooks s_Hooks;
EngineModuleListFunction s_ModuleList = nullptr;

constexpr const char* kLanguageCodes[40] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
    "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
}

EngineEventHooks& GetEngineEventHooks()
{
    return s_Hooks;
}

void SetEngineModuleList(EngineModuleListFunction list)
{
    s_ModuleList = list;
}

void RegisterEngineModules(EngineEventHooks& hooks)
{
    if (hooks.modulesRegisteredFlag)
        return;
    if (s_ModuleList != nullptr)
        s_ModuleList(hooks);
    // The initialisers run after the module list has added its callbacks and before list 3 is
    // told, so a listener on list 3 finds both steps done.
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    hooks.modulesRegistered.Invoke(hooks);
    hooks.modulesRegisteredFlag = true;
}

void ResetEngineEventHooks()
{
    s_Hooks.initialize.Clear();
    s_Hooks.secondary.Clear();
    s_Hooks.cleanup.Clear();
    s_Hooks.modulesRegistered.Clear();
    // The module list pointer is kept, so the next RegisterEngineModules fills the emptied lists
    // from it again.
    s_Hooks.modulesRegisteredFlag = false;
}

namespace
{
// Negative means no override; 0 cannot mark that, because it is itself a value a test may set.
std::atomic<int> s_PlatformForTesting{-1};
std::atomic<int> s_FamilyForTesting{-1};
} // namespace

int CurrentRuntimePlatform()
{
    const int standIn = s_PlatformForTesting.load(std::memory_order_relaxed);
    return standIn >= 0 ? standIn : kRuntimePlatformIPhonePlayer;
}

int CurrentOperatingSystemFamily()
{
    const int standIn = s_FamilyForTesting.load(std::memory_order_relaxed);
    return standIn >= 0 ? standIn : 0;
}

void SetRuntimePlatformForTesting(int platform) { s_PlatformForTesting.store(platform, std::memory_order_relaxed); }
void SetOperatingSystemFamilyForTesting(int family) { s_FamilyForTesting.store(family, std::memory_order_relaxed); }

const char* RuntimePlatformName()
{
    return "iPhonePlayer";
}

const char* SystemLanguageCode(int language)
{
    return language >= 0 && language < 40 ? kLanguageCodes[language] : "";
}
