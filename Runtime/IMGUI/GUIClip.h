// The clip stack and GUI matrix of one display: a clip cuts drawing and input to a rectangle and moves the content
// inside it by a scroll offset; clips nest. Whenever the top or the matrix changes, the current event's mouse
// position and delta are rewritten into the top clip's local coordinates, the mouse-inside-clip flag and the visible
// rect are recomputed, and during a repaint the device's projection and clip-texture matrix follow.
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/BaseClasses/GUIControlIds.h"

struct GuiEventData;

struct GuiClipEntry
{
    // Absolute, already cut to the parent.
    GuiRect rect;
    // As pushed, relative to the parent.
    GuiRect requestedRect;
    Vector2f scrollOffset;
    Vector2f totalScrollOffset;
    Vector2f renderOffset;
    // Mean length of the first two columns of the combined matrix when the entry became top.
    float scale = 1.0f;
};

struct GuiClipStack
{
    dynamic_array<GuiClipEntry> entries{kMemUtility};
    Matrix4x4f matrix;
    Matrix4x4f inverseMatrix;
    // base matrix x matrix.
    Matrix4x4f combined;
    Matrix4x4f inverseCombined;
    Matrix4x4f baseMatrix;
    Vector2f absoluteMouse;
    Vector2f previousAbsoluteMouse;
    GuiRect visibleRect;
    GuiRect baseRect;
    // -1 when the absolute mouse lies in the top clip, 0 otherwise (what the event filters read).
    int32_t mouseInsideClip = 0;
    // The display the stack draws to (its size is the target when no render texture is active), and the display's
    // pixels per point (1 at the start of every dispatched event).
    int32_t displayIndex = 0;
    float pixelsPerPoint = 1.0f;
};

// The stack for a new pass: one root clip far larger than any screen, local (0, 0) at absolute (0, 0).
void ResetClipStack(GuiClipStack& stack, GuiEventData& event);
// End of a pass: logs unbalanced pushes or pops (not for ignored or used events), drops one entry and gives the
// event its absolute mouse position back.
void CheckClipBalance(GuiClipStack& stack, GuiEventData& event);
// Drops every entry, without a balance check (after an OnGUI exception).
void ClearClipStack(GuiClipStack& stack);
// `scrollOffset` is changed in place: an overhang to the left or top shrinks it so content keeps its place, and with
// `resetOffset` it becomes the matrix translation divided by its scale.
void PushClip(GuiClipStack& stack, GuiEventData& event, const GuiRect& rect, Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
void PopClip(GuiClipStack& stack, GuiEventData& event);
// A matrix without inverse is refused with an error and the previous one stays.
void SetGUIMatrix(GuiClipStack& stack, GuiEventData& event, const Matrix4x4f& matrix);
// The full product of m with (x, y, 0, 1), divided by w; zero when w is within 1e-7 of 0.
Vector2f ProjectGUIPoint(const Matrix4x4f& m, float x, float y);
// An absolute point in the local coordinates of the top clip; (0, 0) with an empty stack.
Vector2f ClipPoint(const GuiClipStack& stack, const Vector2f& absolutePoint);

// The process-wide clip rect last given to the clip-texture matrix, initially (0, 0, 1, 1), and the scale of the
// newest top entry (what GUI texture drawing rounds with).
const GuiRect& GetGUIClipRect();
float GetGUIScale();
// Stores the rect and writes the clip-texture matrix that maps it onto texels 1..15 of the 16 x 16 clip texture.
void SetGUIClipRect(const GuiRect& rect);
// The clip-texture matrix of a rect (infinite scale for an empty side).
Matrix4x4f GUIClipTextureMatrix(const GuiRect& rect);
