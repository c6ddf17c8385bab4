// Body of the laid-out GUI probe: a fixed area holding a scroll area over a text area taller than the view, a laid-out
// window holding a button, and a line per change.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstdio>
#include <string>

namespace
{
// Each OnGUI call lays out the same controls again, feeds in the state kept on the receiver and
// compares it with what the GUI hands back. A difference in scroll height or window rectangle
// prints a line, and the new state is then stored for the next call. The window's button is drawn
// by WindowContents, which the GUI reaches through a delegate.
void Print(const char* line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

bool SameRect(const VelmoEngine_Rect& a, const VelmoEngine_Rect& b)
{
    // Exact comparison: any difference, however small, counts as a change.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

// Twelve numbered lines: taller than the 100-pixel view.
ManagedStringHeader* TwelveLines()
{
    std::string text;
    // The line break goes before each line but the first, so the text has eleven breaks and none
    // at the end.
    for (int line = 1; line <= 12; ++line)
        text += (line > 1 ? "\nline " : "line ") + std::to_string(line);
    return corvan::vm::NewStringFromUtf8(text.c_str());
}
} // namespace

// GUIAutoLayout.BeginFixedArea(new Rect(20, 20, 200, 100)); Vector2 scrolled = GUIAutoLayout.BeginScrollArea(scroll, null);
// text = GUIAutoLayout.LayoutTextArea(text, GUI.currentSkin.textArea, null); EndScrollArea(); EndFixedArea();
// Rect placed = GUIAutoLayout.LayoutWindow(7, windowRect, WindowContents, "window", new[] { MinWidthHint(150) });
void Game_IMGUILayoutProbe_OnGUI(Game_IMGUILayoutProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_IMGUILayoutProbe_OnGUI_Uses();
    // Filled only while null; after that the text area's result is stored back, so edits are kept.
    if (receiver->text == nullptr)
        receiver->text = TwelveLines();
    char line[64];
    VelmoEngine_GUIAutoLayout_BeginFixedArea(VelmoEngine_Rect{20, 20, 200, 100}, nullptr);
    const VelmoEngine_Vector2 scrolled = VelmoEngine_GUIAutoLayout_BeginScrollArea_Skinned(receiver->scroll, nullptr, nullptr);
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    receiver->text = VelmoEngine_GUIAutoLayout_LayoutTextArea(receiver->text, VelmoEngine_GUISkin_get_textArea(skin, nullptr), nullptr, nullptr);
    // The areas close in the reverse of the order they were opened, as the scroll area lies inside
    // the fixed one.
    VelmoEngine_GUIAutoLayout_EndScrollArea(nullptr);
    VelmoEngine_GUIAutoLayout_EndFixedArea(nullptr);
    // Must come before the field is overwritten below. Going from 0 to 20 prints "layout scroll
    // 20"; sideways movement prints nothing.
    if (scrolled.y != receiver->scroll.y)
    {
        std::snprintf(line, sizeof(line), "layout scroll %.0f", double(scrolled.y));
        Print(line);
    }
    receiver->scroll = scrolled;

    // A width of zero is taken as not placed yet. Later calls start from the rectangle stored at
    // the end of the last one.
    if (receiver->windowRect.m_Width == 0.0f)
        receiver->windowRect = VelmoEngine_Rect{240, 20, 120, 200};
    auto* contents = corvan::vm::NewObject<VelmoEngine_GUI_WindowFunction>(uses.WindowFunction);
    // The receiver is the delegate's target, so presses are counted on this same probe.
    VelmoEngine_GUI_WindowFunction_ctor(contents, corvan::vm::AsObject(receiver), reinterpret_cast<intptr_t>(uses.IMGUILayoutProbe_WindowContents), nullptr);
    ManagedArrayHeader* hints = corvan::vm::CodegenNewVector(uses.GUILayoutHint_Array, 1);
    // The hint asks for at least 150, more than the starting width of 120, so the first placement
    // can already differ and print a line.
    corvan::vm::StoreArrayReference(hints, 0, &VelmoEngine_GUIAutoLayout_MinWidthHint(150, nullptr)->object);
    const VelmoEngine_Rect placed =
        VelmoEngine_GUIAutoLayout_LayoutWindow(7, receiver->windowRect, contents, corvan::vm::NewStringFromUtf8("window"), hints, nullptr);
    if (!SameRect(placed, receiver->windowRect))
    {
        std::snprintf(line, sizeof(line), "layout window %.0f %.0f %.0f %.0f", double(placed.m_XMin), double(placed.m_YMin), double(placed.m_Width),
                      double(placed.m_Height));
        Print(line);
    }
    receiver->windowRect = placed;
}

// if (GUIAutoLayout.LayoutButton("press", null)) print("layout window button " + ++presses);
void Game_IMGUILayoutProbe_WindowContents(Game_IMGUILayoutProbe* receiver, int32_t, const VmMethodRecord*)
{
    if (!VelmoEngine_GUIAutoLayout_LayoutButton(corvan::vm::NewStringFromUtf8("press"), nullptr, nullptr))
        return;
    char line[48];
    // Counted up before printing, so the first press prints 1.
    std::snprintf(line, sizeof(line), "layout window button %d", ++receiver->presses);
    Print(line);
}
