// The label, push button and toggle the managed GUI draws natively: one call per event, the event filtered for the
// control, the mouse captured through the hot control, the keyboard control activated by space, drawing only on
// repaint.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"

struct GUIStyle;
struct GuiContent;
struct GuiDisplayState;

enum { kGuiButtonHint = 2001146706 };

void DoLabel(GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, const GUIStyle& style);
bool DoButton(GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, const GUIStyle& style);
bool DoToggle(GuiDisplayState& state, const GuiRect& rect, int32_t controlID, bool value, const GuiContent& content,
              const GUIStyle& style);
