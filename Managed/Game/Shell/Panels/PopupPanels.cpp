// Bodies of the game's small popups: the auto-closing popup, the text popup and the level popup.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using namespace corvan::vm;
using namespace game::windows;

// public AutoClosePanel() { closeDelay = 3f; closeOnHide = true; }
void Game_AutoClosePanel_ctor(Game_AutoClosePanel* receiver, const VmMethodRecord*)
{
    Game_Window_ctor(AsBase<Game_Window>(CodegenNullCheck(receiver)), nullptr);
    receiver->closeDelay = 3.0f;
    receiver->closeOnHide = true;
}

// void Start() { Invoke("AutoClose", closeDelay); }
void Game_AutoClosePanel_Start(Game_AutoClosePanel* receiver, const VmMethodRecord*)
{
    const auto uses = Game_AutoClosePanel_Start_Uses();
    VelmoEngine_ZiviDozavadod_Invoke(AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver)), uses.Str_AutoClose, receiver->closeDelay, nullptr);
}

void Game_AutoClosePanel_AutoClose(Game_AutoClosePanel* receiver, const VmMethodRecord*)
{
    Game_WindowManager_Close(AsBase<Game_Window>(receiver), nullptr);
}

// if (closeOnHide && !shown) WindowManager.Close(this);   (closing a window no longer on the stack changes nothing)
void Game_AutoClosePanel_OnPanelEvent(Game_AutoClosePanel* receiver, bool shown, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->closeOnHide && !shown)
        Game_WindowManager_Close(AsBase<Game_Window>(receiver), nullptr);
}

void Game_AutoClosePanel_OnShowing(Game_AutoClosePanel* receiver, float, const VmMethodRecord*)
{
    Game_AutoClosePanel_OnPanelEvent_Virtual(receiver, true);
}

void Game_AutoClosePanel_OnHiding(Game_AutoClosePanel* receiver, float, const VmMethodRecord*)
{
    Game_AutoClosePanel_OnPanelEvent_Virtual(receiver, false);
}

// text.text = value;   (no text component raises the null-reference error)
void Game_TextPanel_SetText(Game_TextPanel* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    VelmoEngine_UI_Text* text = CodegenNullCheck(receiver)->text;
    VelmoEngine_UI_Text_set_text_Virtual(CodegenNullCheck(IsAlive(text) ? text : nullptr), value);
}

// record = value; SetText(value.text);
void Game_LevelPopup_Init(Game_LevelPopup* receiver, Game_LevelPopupRecord* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->record = CodegenNullCheck(value);
    Game_TextPanel_SetText(AsBase<Game_TextPanel>(receiver), value->text, nullptr);
}
