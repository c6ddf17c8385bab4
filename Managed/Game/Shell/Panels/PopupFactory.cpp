// Bodies of Game.PopupFactory: each creator copies its prefab and hands the copy back unopened.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"

using namespace corvan::vm;
using namespace game::windows;

namespace
{
// The text must be UTF-8 and is read up to its first zero byte, since it is passed on as a C
// string.
void LogError(const std::string& text)
{
    VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(text.c_str())->object, nullptr);
}

// Makes a new managed string on each call. The creators use it to pass Make the name of the prefab
// field, which Make reads only when it has to report that the prefab is missing.
ManagedStringHeader* Text(const char* text) { return NewStringFromUtf8(text); }
} // namespace

void Game_PopupFactory_ctor(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    // The field is set before the base constructor runs, the order C# gives to field initialisers.
    CodegenNullCheck(receiver)->messageKey = Game_PopupFactory_ctor_Uses().Str_message_sign_in_failed;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

CorvanObject* Game_PopupFactory_get_eventService(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_eventService;
}

// A null service is accepted here; it raises the null-reference error later, when ShowLevelPopup
// logs its event.
void Game_PopupFactory_set_eventService(Game_PopupFactory* receiver, CorvanObject* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_eventService = value;
}

// A scene that forgot a prefab shows no popup rather than failing the click or command that asked for one.
Game_Window* Game_PopupFactory_Make(Game_PopupFactory*, Game_Window* prefab, ManagedStringHeader* field, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_Make_Uses();
    if (!IsAlive(prefab))
    {
        LogError("PopupFactory: no prefab is set for " + game::shell::Utf8(field) + "; no popup is shown");
        return nullptr;
    }
    VelmoEngine_Object* copy = VelmoEngine_Object_Clone(AsBase<VelmoEngine_Object>(prefab), nullptr);
    // A copy that is not a Window gives null as well, but only the missing prefab is logged.
    // Callers must therefore be ready for null in both cases.
    return reinterpret_cast<Game_Window*>(IsInstClass(&copy->object, uses.Window));
}

// eventService.LogEventWithParameters("level_popup_shown", { "id", record.id, "level", record.level });
// var popup = Instantiate(levelPopup); popup.Init(record); return popup;
Game_LevelPopup* Game_PopupFactory_ShowLevelPopup(Game_PopupFactory* receiver, Game_LevelPopupRecord* record, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_ShowLevelPopup_Uses();
    // A null record raises before anything is allocated, logged or copied.
    CodegenNullCheck(record);
    // Names and values alternate: a record with level 7 gives "id", its id, "level", 7. Adding a
    // pair means raising the length by two as well.
    ManagedArrayHeader* parameters = CodegenNewVector(uses.System_Object_Array, 4);
    StoreArrayReference(parameters, 0, &uses.Str_id->object);
    StoreArrayReference(parameters, 1, &record->id->object);
    StoreArrayReference(parameters, 2, &uses.Str_level->object);
    // BoxValue takes the address of the value to box, so the level is put in a local first.
    int32_t level = record->level;
    StoreArrayReference(parameters, 3, BoxValue(uses.System_Int32, &level));
    // The event goes out before the popup is made, so it is logged even when the prefab is missing
    // and the method returns null.
    Game_IAnalytics_LogEventWithParameters_Interface(CodegenNullCheck(CodegenNullCheck(receiver)->m_eventService), uses.Str_level_popup_shown, parameters);
    // Make returns a plain Window, so a second cast brings it to the popup's own class. Null, or a
    // copy of another class, comes out as null.
    auto* popup = reinterpret_cast<Game_LevelPopup*>(
        IsInstClass(reinterpret_cast<CorvanObject*>(Game_PopupFactory_Make(receiver, AsBase<Game_Window>(receiver->levelPopup), Text("levelPopup"), nullptr)),
                    uses.LevelPopup));
    // Init keeps the record in the popup and shows the record's text, so it needs both a real
    // popup and a record that is not null.
    if (popup != nullptr)
        Game_LevelPopup_Init(popup, record, nullptr);
    return popup;
}

Game_ValuePopup* Game_PopupFactory_ShowValuePopup(Game_PopupFactory* receiver, float value, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_ShowValuePopup_Uses();
    auto* popup = reinterpret_cast<Game_ValuePopup*>(IsInstClass(
        reinterpret_cast<CorvanObject*>(Game_PopupFactory_Make(CodegenNullCheck(receiver), AsBase<Game_Window>(receiver->valuePopup), Text("valuePopup"), nullptr)),
        uses.ValuePopup));
    // The value goes into the copy, never into the prefab, so the next popup starts from the
    // prefab's own value again.
    if (popup != nullptr)
        popup->value = value;
    return popup;
}

// ShowMessage(Localize(messageKey)): the key itself where no localisation is loaded.
Game_TextPanel* Game_PopupFactory_ShowLocalizedMessage(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    ManagedStringHeader* key = CodegenNullCheck(receiver)->messageKey;
    // The key may be null and is converted only when it is not. The converted text is a named
    // local so that its bytes stay valid for the lookup below.
    const std::string keyText = key != nullptr ? StringToUtf8(key) : std::string();
    ManagedStringHeader* text = game::localisation::TranslateWhereLoaded(keyText.c_str(), nullptr);
    // With no translation the key goes on unchanged, and a null key goes on as null.
    return Game_PopupFactory_ShowMessage(receiver, text != nullptr ? text : key, nullptr);
}

// Shows the text as given, with no lookup; ShowLocalizedMessage does the translation and then ends
// here.
Game_TextPanel* Game_PopupFactory_ShowMessage(Game_PopupFactory* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_ShowMessage_Uses();
    auto* popup = reinterpret_cast<Game_TextPanel*>(IsInstClass(
        reinterpret_cast<CorvanObject*>(Game_PopupFactory_Make(CodegenNullCheck(receiver), AsBase<Game_Window>(receiver->messagePopup), Text("messagePopup"), nullptr)),
        uses.TextPanel));
    if (popup != nullptr)
        Game_TextPanel_SetText(popup, text, nullptr);
    return popup;
}

Game_Window* Game_PopupFactory_ShowPlainPopupA(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    // The prefab field is already of type Window, the type Make returns, so no second cast is
    // needed.
    return Game_PopupFactory_Make(CodegenNullCheck(receiver), receiver->plainPopupA, Text("plainPopupA"), nullptr);
}

Game_Window* Game_PopupFactory_ShowPlainPopupB(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    return Game_PopupFactory_Make(CodegenNullCheck(receiver), receiver->plainPopupB, Text("plainPopupB"), nullptr);
}

Game_AutoClosePanel* Game_PopupFactory_CreateAutoClosePopup(Game_PopupFactory* receiver, float closeDelay, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_CreateAutoClosePopup_Uses();
    auto* popup = reinterpret_cast<Game_AutoClosePanel*>(IsInstClass(
        reinterpret_cast<CorvanObject*>(
            Game_PopupFactory_Make(CodegenNullCheck(receiver), AsBase<Game_Window>(receiver->autoClosePopup), Text("autoClosePopup"), nullptr)),
        uses.AutoClosePanel));
    // The delay must be in place before the panel's Start runs, because Start hands it to Invoke
    // once and a later change would not move the closing. A closeDelay of 5 here replaces the 3
    // that the panel's constructor sets.
    if (popup != nullptr)
        popup->closeDelay = closeDelay;
    return popup;
}

Game_TextPanel* Game_PopupFactory_CreateMessagePopup(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    // The text comes from messageKey, so a caller that wants another message sets that field first
    // or calls ShowMessage.
    return Game_PopupFactory_ShowLocalizedMessage(receiver, nullptr);
}

Game_Window* Game_PopupFactory_CreateBackKeyPopup(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    return Game_PopupFactory_Make(CodegenNullCheck(receiver), receiver->backKeyPopup, Text("backKeyPopup"), nullptr);
}

Game_Window* Game_PopupFactory_CreateRatingPanel(Game_PopupFactory* receiver, const VmMethodRecord*)
{
    return Game_PopupFactory_Make(CodegenNullCheck(receiver), receiver->ratingPanel, Text("ratingPanel"), nullptr);
}

// foreach (var w in OpenWindows().ToArray()) if (w is AutoClosePanel) WindowManager.Close(w);   Each close takes the
// window off the stack, so the walk starts again from the bottom, at most once per window that was open.
void Game_PopupFactory_CloseAutoClosePopups(const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_CloseAutoClosePopups_Uses();
    auto* manager = reinterpret_cast<Game_WindowManager*>(CallStaticMethod<CorvanObject*>(uses.Game_SceneSingleton_1_Game_WindowManager_get_Instance));
    if (!IsAlive(manager))
        return;
    // The bound is read once, before anything closes, so the loop ends even if a close leaves its
    // window on the stack. With A, auto1, B, auto2 open it is 4: the first round closes auto1, the
    // second auto2, and the third finds nothing and returns.
    for (int32_t rounds = manager->openCount; rounds > 0; --rounds)
    {
        Game_Window* found = nullptr;
        // The count is read again on each step, since the close in the round before may have
        // shortened the stack. The walk stops at the first match.
        for (int32_t i = 0; i < manager->openCount && found == nullptr; ++i)
        {
            auto* window = LoadArrayElement<Game_Window*>(manager->openWindows, i);
            // The class test also accepts classes derived from AutoClosePanel.
            if (IsAlive(window) && IsInstClass(&window->object, uses.AutoClosePanel) != nullptr)
                found = window;
        }
        if (found == nullptr)
            return;
        // The close comes after the inner walk has ended, so the stack never changes under the
        // index.
        Game_WindowManager_Close(found, nullptr);
    }
}
