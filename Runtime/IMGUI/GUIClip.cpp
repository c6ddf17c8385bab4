/*
 * Keeps the nested clip areas of a GUI pass as a stack and rewrites the event's mouse position
 * into the innermost one. ResetClipStack must come first: it records the absolute mouse and pushes
 * a root entry, without which PushClip and PopClip log an error and change nothing. A push, a pop
 * or a new matrix then runs ApplyTop, which rederives matrices, scale, mouse and visible rect from
 * the top entry and, on repaint, hands the clip to the device. CheckClipBalance ends the pass by
 * popping the root and giving the event its absolute mouse back.
 */
#include "Runtime/IMGUI/GUIClip.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GUILayer/GUITextureDrawing.h"
#include "Runtime/IMGUI/GUIClipDevice.h"
#include "Runtime/Player/GUIEventManager.h"

namespace
{
// Shared by all clip stacks: the rect last given to SetGUIClipRect, while the scale below follows
// each ApplyTop, whatever the event type.
GuiRect g_ClipRect{0.0f, 0.0f, 1.0f, 1.0f};
float g_GUIScale = 1.0f;

// Paired with the root's scroll offset of 10000 the origin cancels out (-10000 + 10000 = 0), so
// under an identity matrix root coordinates equal absolute ones.
const GuiRect kRootRect{-10000.0f, -10000.0f, 40000.0f, 40000.0f};

Vector2f Add(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }

float ColumnLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                     m.Get(2, column) * m.Get(2, column));
}

// The result is in the clip's own scrolled coordinates: a scroll offset of y -50 makes the visible
// part start at y 50. Width or height comes out negative when the clip and the base rect do not
// overlap.
GuiRect VisibleRectOf(const GuiClipStack& stack, const GuiClipEntry& e)
{
    float left = -e.scrollOffset.x;
    float top = -e.scrollOffset.y;
    float right = left + e.rect.width;
    float bottom = top + e.rect.height;
    // The base rect seen through the inverse matrix: what of the clip can show on the target at all.
    const GuiRect& b = stack.baseRect;
    // All four corners are needed because a rotating matrix can make any of them the extreme one.
    const float xs[2] = {b.x, b.x + b.width};
    const float ys[2] = {b.y, b.y + b.height};
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -minX, maxY = -minX;
    for (float cx : xs)
        for (float cy : ys)
        {
            const Vector3f p = stack.inverseCombined.MultiplyPoint3(Vector3f(cx, cy, 0.0f));
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    // Brings the bounds from the space of the entry rects into the clip's local space before they
    // are intersected.
    const float shiftX = e.rect.x + e.scrollOffset.x;
    const float shiftY = e.rect.y + e.scrollOffset.y;
    left = std::max(left, minX - shiftX);
    top = std::max(top, minY - shiftY);
    right = std::min(right, maxX - shiftX);
    bottom = std::min(bottom, maxY - shiftY);
    return GuiRect{left, top, right - left, bottom - top};
}

void ApplyTop(GuiClipStack& stack, GuiEventData& event)
{
    Matrix4x4Product(stack.baseMatrix, stack.matrix, stack.combined);
    // A combined matrix without an inverse falls back to identity, so the projections below still
    // have a defined matrix.
    if (!InvertMatrix4x4Full(stack.combined, stack.inverseCombined))
        stack.inverseCombined.SetIdentity();
    if (stack.entries.empty())
        return;
    GuiClipEntry& e = stack.entries.back();
    // Mean of the x and y axis scales: 2 and 4 give 3.
    e.scale = (ColumnLength(stack.combined, 0) + ColumnLength(stack.combined, 1)) * 0.5f;
    g_GUIScale = e.scale;
    SetGUITexturePixelScale(e.scale);

    // Starts from the stored absolute mouse, not the event's current value, so repeated pushes and
    // pops do not add up.
    const Vector2f local = ClipPoint(stack, stack.absoluteMouse);
    event.mousePosition[0] = local.x;
    event.mousePosition[1] = local.y;
    // The hit test compares against the entry's rect, which is unscrolled, so the scroll offset is
    // left out here.
    const Vector2f inverse = ProjectGUIPoint(stack.inverseCombined, stack.absoluteMouse.x, stack.absoluteMouse.y);
    stack.mouseInsideClip = e.rect.Contains(inverse.x, inverse.y) ? -1 : 0;
    // A scroll wheel's delta is the scroll amount, not a pointer move: it keeps its value through every clip.
    if (event.type != kGuiScrollWheel)
    {
        // Both ends of the move are projected, so the delta follows the matrix: at scale 2 a move
        // of 10 becomes 5.
        const Vector2f previous = ClipPoint(stack, stack.previousAbsoluteMouse);
        event.delta[0] = local.x - previous.x;
        event.delta[1] = local.y - previous.y;
    }
    stack.visibleRect = VisibleRectOf(stack, e);
    if (event.type == kGuiRepaint)
    {
        ApplyClipToDevice(stack, e);
        SetGUIClipRect(stack.visibleRect);
    }
}

// Also restores a scroll wheel's delta, since the previous position was derived from that delta at
// reset.
void RestoreAbsoluteMouse(const GuiClipStack& stack, GuiEventData& event)
{
    event.mousePosition[0] = stack.absoluteMouse.x;
    event.mousePosition[1] = stack.absoluteMouse.y;
    event.delta[0] = stack.absoluteMouse.x - stack.previousAbsoluteMouse.x;
    event.delta[1] = stack.absoluteMouse.y - stack.previousAbsoluteMouse.y;
}
}  // namespace

void ResetClipStack(GuiClipStack& stack, GuiEventData& event)
{
    // Must be read before ApplyTop overwrites the event; the event has to hold absolute
    // coordinates on entry.
    stack.absoluteMouse = Vector2f(event.mousePosition[0], event.mousePosition[1]);
    stack.previousAbsoluteMouse =
        Vector2f(event.mousePosition[0] - event.delta[0], event.mousePosition[1] - event.delta[1]);
    stack.matrix.SetIdentity();
    stack.inverseMatrix.SetIdentity();
    stack.combined.SetIdentity();
    stack.inverseCombined.SetIdentity();
    stack.baseMatrix.SetIdentity();
    SetGUITextureMatrix(stack.matrix, stack.inverseMatrix);
    stack.entries.clear_elements();
    GuiClipEntry root;
    root.rect = kRootRect;
    root.requestedRect = kRootRect;
    root.scrollOffset = Vector2f(10000.0f, 10000.0f);
    stack.entries.push_back(root);
    stack.baseRect = kRootRect;
    ApplyTop(stack, event);
}

void CheckClipBalance(GuiClipStack& stack, GuiEventData& event)
{
    // For an ignored or used event the stack is left as it stands and the mouse stays clip-local.
    if (event.type == kGuiIgnore || event.type == kGuiUsed)
        return;
    if (stack.entries.empty())
    {
        VELMO_LOG_ERROR("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    if (stack.entries.size() > 1)
        VELMO_LOG_ERROR("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    stack.entries.pop_back();
    RestoreAbsoluteMouse(stack, event);
}

void ClearClipStack(GuiClipStack& stack)
{
    stack.entries.clear_elements();
}

// r is in the parent's scrolled coordinates. s is in and out: what the parent cuts off at the left
// or top is added to it, so content keeps its place. With a parent at x 100 and no scroll, r.x -20
// and width 50 give left 100, width 30 and s.x lowered by 20.
void PushClip(GuiClipStack& stack, GuiEventData& event, const GuiRect& r, Vector2f& s, const Vector2f& o,
              bool resetOffset)
{
    if (stack.entries.empty())
    {
        VELMO_LOG_ERROR("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GuiClipEntry p = stack.entries.back();
    float left = r.x + p.rect.x + p.scrollOffset.x;
    if (left < p.rect.x)
    {
        s.x += left - p.rect.x;
        left = p.rect.x;
    }
    float top = r.y + p.rect.y + p.scrollOffset.y;
    if (top < p.rect.y)
    {
        s.y += top - p.rect.y;
        top = p.rect.y;
    }
    const float right = std::min(p.scrollOffset.x + p.rect.x + r.x + r.width, p.rect.x + p.rect.width);
    // A clip wholly past the parent's edge gets width 0, not a negative one: left 150 against a
    // right edge of 100 gives 150 - 150.
    const float width = std::max(left, right) - left;
    const float bottom = std::min(p.scrollOffset.y + p.rect.y + r.y + r.height, p.rect.y + p.rect.height);
    const float height = std::max(top, bottom) - top;

    GuiClipEntry e;
    e.requestedRect = r;
    if (!resetOffset)
    {
        e.rect = GuiRect{left, top, width, height};
        e.scrollOffset = s;
        e.totalScrollOffset = Add(p.totalScrollOffset, s);
        e.renderOffset = Add(p.renderOffset, o);
    }
    else
    {
        // The caller's s is discarded for the matrix translation divided by its scale, and the
        // rect shrinks about its centre: scale 2 turns 0..200 into about 50..150. The small term
        // avoids dividing by a zero scale.
        const float ux = 1.0f / (stack.matrix.Get(0, 0) + 0.000001f);
        const float uy = 1.0f / (stack.matrix.Get(1, 1) + 0.000001f);
        s = Vector2f(stack.matrix.Get(0, 3) * ux, stack.matrix.Get(1, 3) * uy);
        e.rect = GuiRect{left + width * (1.0f - ux) * 0.5f, top + height * (1.0f - uy) * 0.5f, width * ux, height * uy};
        e.scrollOffset = s;
        e.totalScrollOffset = Add(p.totalScrollOffset, s);
        e.renderOffset = Vector2f(o.x + s.x + left, o.y + s.y + top);
    }
    stack.entries.push_back(e);
    ApplyTop(stack, event);
}

void PopClip(GuiClipStack& stack, GuiEventData& event)
{
    // The root cannot be popped here; that is left to CheckClipBalance.
    if (stack.entries.size() < 2)
    {
        VELMO_LOG_ERROR("Invalid GUIClip stack popping");
        return;
    }
    stack.entries.pop_back();
    ApplyTop(stack, event);
}

void SetGUIMatrix(GuiClipStack& stack, GuiEventData& event, const Matrix4x4f& m)
{
    // Inverting into a local first means a rejected matrix leaves the stack untouched.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(m, inverse))
    {
        VELMO_LOG_ERROR("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                        "scale by 0 on Z-axis?");
        return;
    }
    stack.matrix = m;
    stack.inverseMatrix = inverse;
    SetGUITextureMatrix(m, inverse);
    if (!stack.entries.empty())
        ApplyTop(stack, event);
}

// Absolute to clip-local: under an identity matrix, x 130 in a clip at x 100 with scroll offset
// -20 becomes 130 - 80 = 50.
Vector2f ClipPoint(const GuiClipStack& stack, const Vector2f& point)
{
    if (stack.entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GuiClipEntry& top = stack.entries.back();
    const Vector2f p = ProjectGUIPoint(stack.inverseCombined, point.x, point.y);
    return Vector2f(p.x - (top.rect.x + top.scrollOffset.x), p.y - (top.rect.y + top.scrollOffset.y));
}

Vector2f ProjectGUIPoint(const Matrix4x4f& m, float x, float y)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(Vector3f(x, y, 0.0f), out);
    return Vector2f(out.x, out.y);
}

const GuiRect& GetGUIClipRect() { return g_ClipRect; }
float GetGUIScale() { return g_GUIScale; }

Matrix4x4f GUIClipTextureMatrix(const GuiRect& rect)
{
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f m;
    m.SetZero();
    const float m00 = rect.width <= 0.0f ? infinity : 0.875f / rect.width;
    const float m11 = rect.height <= 0.0f ? infinity : 0.875f / rect.height;
    m.Get(0, 0) = m00;
    m.Get(1, 1) = m11;
    m.Get(0, 3) = 0.0625f - rect.x * m00;
    m.Get(1, 3) = 0.0625f - rect.y * m11;
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

// Updates the stored rect and the device matrix together so that GetGUIClipRect matches what was
// last sent.
void SetGUIClipRect(const GuiRect& rect)
{
    g_ClipRect = rect;
    SetDeviceGUIClipMatrix(GUIClipTextureMatrix(rect));
}
