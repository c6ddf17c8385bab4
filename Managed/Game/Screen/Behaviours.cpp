// Bodies of Game.LinkButton, Game.SelfDestroyer and Game.LogOnlyHandlers.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <string>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// The store's own link scheme: an address the device's store opens.
constexpr const char* kStoreLinkPrefix = "itms-apps://";
constexpr const char* kWebPrefix = "https://";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
} // namespace

void Game_LinkButton_ctor(Game_LinkButton* receiver, const VmMethodRecord*)
{
    Game_ComponentCache_ctor(AsBase<Game_ComponentCache>(receiver), nullptr);
}

// A scene's address is outside data: only the web's secure addresses and the store's links are handed to the system.
void Game_LinkButton_OnClick(Game_LinkButton* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LinkButton_OnClick_Uses();
    auto* button = reinterpret_cast<VelmoEngine_UI_Selectable*>(
        Game_ComponentCache_GetCached(AsBase<Game_ComponentCache>(CodegenNullCheck(receiver)), game::framework::TypeObjectOf(uses.SelectableType), nullptr));
    // A button that is missing, destroyed or not interactable ends the click before the address is
    // looked at, and nothing is logged.
    if (!game::framework::IsAlive(button) || !VelmoEngine_UI_Selectable_IsInteractable_Virtual(button))
        return;
    // IsOpenable refuses null too, so the address that reaches OpenURL is present and starts with
    // one of the two prefixes.
    if (!Game_LinkButton_IsOpenable(receiver->url, nullptr))
    {
        // The address may be null here, so it is converted only when present and shows as empty
        // quotes otherwise.
        game::LogText(true, "LinkButton: not opening '" + (receiver->url == nullptr ? std::string() : corvan::vm::StringToUtf8(receiver->url)) +
                          "': only https addresses and store links are opened.");
        return;
    }
    VelmoEngine_Application_OpenURL(receiver->url, nullptr);
}

bool Game_LinkButton_IsOpenable(ManagedStringHeader* url, const VmMethodRecord*)
{
    if (url == nullptr)
        return false;
    const std::string text = corvan::vm::StringToUtf8(url);
    return (StartsWith(text, kWebPrefix) && text.size() > std::string(kWebPrefix).size()) ||
           (StartsWith(text, kStoreLinkPrefix) && text.size() > std::string(kStoreLinkPrefix).size());
}

void Game_SelfDestroyer_Start(Game_SelfDestroyer* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->mode != 1)
        return;
    // The whole game object goes, with its other components, not just this one.
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(receiver), nullptr);
    VelmoEngine_Object_DestroyWithoutDelay(AsBase<VelmoEngine_Object>(go), nullptr);
}

// text.Split(new[] { "|" }, StringSplitOptions.None), and no pieces for no text.
ManagedArrayHeader* Game_SelfDestroyer_SplitByMarker(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = Game_SelfDestroyer_SplitByMarker_Uses();
    // An empty array instead of null lets a caller loop over the result without a check.
    if (text == nullptr)
        return corvan::vm::CodegenNewVector(uses.System_String_Array, 0);
    // Split takes an array of separators, so the single marker is wrapped in one. With None, two
    // markers side by side leave an empty piece between them.
    ManagedArrayHeader* markers = corvan::vm::CodegenNewVector(uses.System_String_Array, 1);
    corvan::vm::StoreArrayReference(markers, 0, &uses.Str_x->object);
    return System_String_Split_StringArray_StringSplitOptions(reinterpret_cast<System_String*>(text), markers, System_StringSplitOptions_None, nullptr);
}

// Like the three handlers below, it takes no receiver and changes no game state; each reads the
// message from its own uses record.
void Game_LogOnlyHandlers_HandleFirst(const VmMethodRecord*) { VelmoEngine_Debug_LogMessage(&Game_LogOnlyHandlers_HandleFirst_Uses().Str_This_handler_only_logs->object, nullptr); }
void Game_LogOnlyHandlers_HandleSecond(const VmMethodRecord*) { VelmoEngine_Debug_LogMessage(&Game_LogOnlyHandlers_HandleSecond_Uses().Str_This_handler_only_logs->object, nullptr); }
void Game_LogOnlyHandlers_HandleThird(const VmMethodRecord*) { VelmoEngine_Debug_LogMessage(&Game_LogOnlyHandlers_HandleThird_Uses().Str_This_handler_only_logs->object, nullptr); }
void Game_LogOnlyHandlers_HandleFourth(const VmMethodRecord*) { VelmoEngine_Debug_LogMessage(&Game_LogOnlyHandlers_HandleFourth_Uses().Str_This_handler_only_logs->object, nullptr); }
