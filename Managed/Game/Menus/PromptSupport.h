// What the prompts' and the promotion's bodies share: log lines of the three kinds, a managed text as UTF-8 (null as
// empty), and the test that a remote link may be handed to the system.
#pragma once

#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace game::menus
{
enum class Level
{
    Info,
    Warning,
    Error
};

inline void Log(Level level, const std::string& text)
{
    CorvanObject* message = &corvan::vm::NewStringFromUtf8(text.c_str())->object;
    if (level == Level::Error)
        VelmoEngine_Debug_LogErrorMessage(message, nullptr);
    else if (level == Level::Warning)
        VelmoEngine_Debug_LogWarningMessage(message, nullptr);
    else
        VelmoEngine_Debug_LogMessage(message, nullptr);
}

inline std::string TextOrEmpty(ManagedStringHeader* text) { return text == nullptr ? std::string() : corvan::vm::StringToUtf8(text); }

inline bool IsNullOrEmpty(ManagedStringHeader* text) { return text == nullptr || TextOrEmpty(text).empty(); }

// Ordinal equality, null equal only to null.
inline bool SameText(ManagedStringHeader* a, ManagedStringHeader* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return corvan::vm::StringToUtf8(a) == corvan::vm::StringToUtf8(b);
}

// Adds the handler to (or takes it from) the remote settings' update event.
inline void FollowRemoteSettings(bool follow, Game_RemoteConfigService_StaticFields* statics, System_Action* handler)
{
    auto* chain = reinterpret_cast<System_Delegate*>(statics->activated);
    auto* added = reinterpret_cast<System_Delegate*>(handler);
    statics->activated = reinterpret_cast<System_Action*>(follow ? System_Delegate_Combine(chain, added, nullptr) : System_Delegate_Remove(chain, added, nullptr));
}

// A link from outside (remote settings, a promotion) is opened only when it is an https address or a store link;
// anything else is logged and not opened. True when it was handed to the system.
inline bool OpenCheckedLink(ManagedStringHeader* url, const char* who)
{
    if (!Game_LinkButton_IsOpenable(url, nullptr))
    {
        Log(Level::Error, std::string(who) + ": not opening '" + TextOrEmpty(url) + "': only https addresses and store links are opened.");
        return false;
    }
    VelmoEngine_Application_OpenURL(url, nullptr);
    return true;
}
} // namespace game::menus
