// A style's text drawn with its editing marks: the caret, the selection behind the text and the underline of an
// input-method composition, between the style's background and its content, in the style's text layout.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"

struct GuiContent;
struct GuiDisplayState;

// As DrawStyle, with the marks of the indices first and last drawn only with keyboard focus: a caret when they are
// equal, else the selection between them; as a composition, first..last is underlined and the caret stands at last.
void DrawStyleWithTextSelection(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, bool hover,
                                bool active, bool on, bool keyboardFocus, bool composition, int32_t first, int32_t last,
                                const ColorRGBAf& caretColor, const ColorRGBAf& selectionColor);
// The caret alone at the index.
void DrawStyleCaret(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, int32_t index,
                    const ColorRGBAf& caretColor);
