// Body of the GUI probe: the style-less controls of the current skin at fixed rectangles, a scroll view over a
// column of labels taller than it, and a line per change.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>
#include <string>

namespace
{
void Print(const char* line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

VelmoEngine_Rect Rect(float x, float y, float width, float height)
{
    return VelmoEngine_Rect{x, y, width, height};
}
} // namespace

// GUI.Box(new Rect(20, 20, 320, 220), "GUI probe"); GUI.Label(...); if (GUI.Button(...)) print(++clicks);
// bool now = GUI.Toggle(..., toggled, "toggle"); if (now != toggled) print(now);
void Game_IMGUIProbe_OnGUI(Game_IMGUIProbe* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUI_Box_SkinStyle(Rect(20, 20, 320, 220), corvan::vm::NewStringFromUtf8("GUI probe"), nullptr);
    VelmoEngine_GUI_Label_SkinStyle(Rect(40, 50, 280, 24), corvan::vm::NewStringFromUtf8("label of the probe"), nullptr);
    if (VelmoEngine_GUI_Button_SkinStyle(Rect(40, 90, 160, 40), corvan::vm::NewStringFromUtf8("button"), nullptr))
    {
        char line[48];
        std::snprintf(line, sizeof(line), "imgui button %d", ++receiver->clicks);
        Print(line);
    }
    const bool now = VelmoEngine_GUI_Toggle_SkinStyle(Rect(40, 150, 160, 24), receiver->toggled, corvan::vm::NewStringFromUtf8("toggle"), nullptr);
    if (now != receiver->toggled)
    {
        receiver->toggled = now;
        Print(now ? "imgui toggle true" : "imgui toggle false");
    }
    char line[48];
    const float slid = VelmoEngine_GUI_HorizontalSlider(Rect(40, 200, 200, 12), receiver->slider, 0, 100, nullptr);
    if (slid != receiver->slider)
    {
        receiver->slider = slid;
        std::snprintf(line, sizeof(line), "imgui slider %.1f", double(slid));
        Print(line);
    }
    // scroll = GUI.BeginScrollView(new Rect(20, 260, 200, 100), scroll, new Rect(0, 0, 180, 400)); a label each 30
    // pixels; GUI.EndScrollView();
    const VelmoEngine_Vector2 scrolled = VelmoEngine_GUI_BeginScrollView(Rect(20, 260, 200, 100), receiver->scroll, Rect(0, 0, 180, 400), nullptr);
    for (int row = 0; row < 13; ++row)
    {
        std::snprintf(line, sizeof(line), "row %d", row);
        VelmoEngine_GUI_Label_SkinStyle(Rect(4, float(row * 30), 160, 24), corvan::vm::NewStringFromUtf8(line), nullptr);
    }
    VelmoEngine_GUI_EndScrollView(nullptr);
    if (scrolled.y != receiver->scroll.y)
    {
        std::snprintf(line, sizeof(line), "imgui scroll %.0f", double(scrolled.y));
        Print(line);
    }
    receiver->scroll = scrolled;
    // string typed = GUI.TextField(new Rect(240, 270, 150, 24), fieldText ?? ""); if (typed != fieldText) print(...);
    ManagedStringHeader* before = receiver->fieldText != nullptr ? receiver->fieldText : corvan::vm::NewStringFromUtf8("field");
    ManagedStringHeader* typed = VelmoEngine_GUI_TextField(Rect(240, 270, 150, 24), before, nullptr);
    if (receiver->fieldText != nullptr && !System_String_op_Equality(typed, receiver->fieldText, nullptr))
        Print(("imgui field " + corvan::vm::StringToUtf8(typed)).c_str());
    receiver->fieldText = typed;
}
