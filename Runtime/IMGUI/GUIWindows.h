// A display's GUI windows: movable panels declared by OnGUI code every pass and drawn by a managed window function.
// The window under the pointer or with focus gets input events, all windows are laid out in the layout pass and drawn
// back to front in the repaint, and a modal window takes input away from everything below it. A display without a
// window list (none declared a window) passes through every step unchanged.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIControlIds.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/IMGUI/GUIContent.h"

struct GuiDisplayState;
struct GUIStyle;

// A managed object the window keeps while it holds a strong handle on it (between a declaration and the end of the
// event); the pointers are null while no handle is held.
struct GuiWindowObject
{
    void* object = nullptr;
    uint32_t handle = 0;
};

struct GuiWindow
{
    int32_t id = 0;
    int32_t ownerInstanceID = 0;
    GuiControlIdList controlIds;
    GuiRect rect;
    // -1 for new and newly focused windows, else the index after the last sort.
    int32_t order = -1;
    GuiContent title;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    GuiWindowObject function;
    GuiWindowObject skin;
    GuiWindowObject style;
    // The managed style's native record, valid while the style's handle is held.
    const GUIStyle* nativeStyle = nullptr;
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    int32_t enabled = 1;
    Matrix4x4f matrix;
};

struct GuiWindowList
{
    GuiWindowList();
    ~GuiWindowList();
    GuiWindowList(const GuiWindowList&) = delete;
    GuiWindowList& operator=(const GuiWindowList&) = delete;

    // Front first; the modal window is not among them.
    dynamic_array<GuiWindow*> windows{kMemUtility};
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GuiWindow* currentWindow = nullptr;
    GuiWindow* modalWindow = nullptr;
};

// What a declaration hands over (the managed objects are the window function, its skin and its style).
struct GuiWindowDeclaration
{
    int32_t id = 0;
    int32_t ownerInstanceID = 0;
    GuiRect rect;
    void* function = nullptr;
    const GuiContent* title = nullptr;
    void* style = nullptr;
    const GUIStyle* nativeStyle = nullptr;
    void* skin = nullptr;
    // The force-rect flag in the low byte; 256 or more declares a modal window.
    int32_t mode = 0;
};

GuiRect DoWindow(GuiDisplayState& state, const GuiWindowDeclaration& declaration);
// (0, 0, 0, 0) for an id without a window.
GuiRect GetWindowRect(const GuiDisplayState& state, int32_t id);
// A changed rect is kept by the next declaration instead of the declared one; nothing for an unknown id.
void MoveWindow(GuiDisplayState& state, int32_t id, const GuiRect& rect);
GuiWindow* FindWindow(const GuiDisplayState& state, int32_t id);

bool HasModalWindow(const GuiDisplayState& state);
void BeginWindowPass(GuiDisplayState& state, bool withClip, bool ignoreModal);
void EndWindowPass(GuiDisplayState& state, bool ignoreModal);
// The layout pass's and the repaint's share of the windows (EndWindowPass for the display's current event).
void RunWindowLayoutPass(GuiDisplayState& state);
void RepaintWindows(GuiDisplayState& state);
void DrawModalWindow(GuiDisplayState& state);
GuiWindow* FindFocusedWindow(const GuiDisplayState& state);
// The control-id list of the focused window, or null.
GuiControlIdList* FocusedWindowControlIds(GuiDisplayState& state);
void ReleaseWindowHandles(GuiWindowList* list);
void DestroyWindowList(GuiWindowList* list);
