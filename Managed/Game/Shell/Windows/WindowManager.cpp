// Bodies of Game.WindowManager and its two routines. The stack is the first openCount entries of openWindows, bottom
// first. The shade sits directly under the top window among windowRoot's children; its alpha fades (scaled time) to
// the top's dimming, it catches touches when the top blocks what lies behind, and the canvas takes the top's sorting
// order. A closed window plays its hide transition and is destroyed once that has had time to play.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include <algorithm>

using namespace corvan::vm;
using namespace game::windows;
using game::shell::NewHandler;

namespace
{
// Must stay above zero, since OpenNow grows the stack by doubling: 4 becomes 8, then 16, but 0
// would remain 0.
constexpr int32_t kFirstCapacity = 4;

// Gives the entry as stored, which may be a window already destroyed; callers that use the window
// test it where that matters.
Game_Window* At(Game_WindowManager* manager, int32_t i) { return LoadArrayElement<Game_Window*>(manager->openWindows, i); }

void StartRoutine(Game_WindowManager* manager, CorvanObject* routine)
{
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(manager), routine, nullptr);
}

// Resolves the scene's manager for the static entry points. A destroyed one counts as none, so
// those calls do nothing instead of working on a dead object.
Game_WindowManager* Manager(const VmMethodRecord* instanceGetter)
{
    auto* manager = reinterpret_cast<Game_WindowManager*>(CallStaticMethod<CorvanObject*>(instanceGetter));
    return IsAlive(manager) ? manager : nullptr;
}

// Closes the gap and keeps the order: removing index 0 from A, B, C leaves B, C and an empty slot.
// The index must lie below openCount.
void RemoveAt(Game_WindowManager* manager, int32_t index)
{
    for (int32_t i = index; i + 1 < manager->openCount; ++i)
        StoreArrayReference(manager->openWindows, i, &At(manager, i + 1)->object);
    manager->openCount -= 1;
    // After the decrement openCount is the index of the vacated slot; clearing it keeps the array
    // from holding on to a closed window.
    StoreArrayReference(manager->openWindows, manager->openCount, static_cast<CorvanObject*>(nullptr));
}

// Compares references only, so a window already destroyed is still found and can be taken off the
// stack.
int32_t IndexOf(Game_WindowManager* manager, Game_Window* window)
{
    for (int32_t i = 0; i < manager->openCount; ++i)
        if (At(manager, i) == window)
            return i;
    return -1;
}

// A window destroyed from outside while on the stack is no top to follow.
void DropDestroyed(Game_WindowManager* manager)
{
    // Walks from the top down because RemoveAt shifts the entries above the index: those have been
    // checked already, so none is skipped.
    for (int32_t i = manager->openCount - 1; i >= 0; --i)
        if (!IsAlive(At(manager, i)))
            RemoveAt(manager, i);
}

void HideAndDestroy(Game_WindowManager* manager, Game_Window* window)
{
    // Taken before the hide starts, since a hide callback could destroy the window and its game
    // object could then no longer be asked for.
    VelmoEngine_GameObject* owner = GameObjectOf(window);
    const float duration = Game_Window_PlayHide(window, nullptr);
    Game_WindowManager_DestroyAfter(manager, owner, duration, nullptr);
}
} // namespace

void Game_WindowManager_ctor(Game_WindowManager* receiver, const VmMethodRecord*)
{
    // The shade's fade time in seconds, then the opacity it fades to under a window that dims the
    // background.
    CodegenNullCheck(receiver)->shadeFadeDuration = 0.2f;
    receiver->shadeAlpha = 0.2f;
    receiver->openWindows = CodegenNewVector(Game_WindowManager_ctor_Uses().Window_Array, kFirstCapacity);
    receiver->openCount = 0;
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

// Instance = this; windowRoot = (RectTransform)transform; the shade cleared.
void Game_WindowManager_Awake(Game_WindowManager* receiver, const VmMethodRecord*)
{
    const auto uses = Game_WindowManager_Awake_Uses();
    // From here on the static Open, Close, CloseAll and Top reach this manager.
    CallStaticMethod<void>(uses.Game_SceneSingleton_1_Game_WindowManager_set_Instance, &receiver->object);
    VelmoEngine_Transform* own = TransformOf(receiver);
    // The cast gives null when the transform is not a RectTransform; OpenNow then puts windows
    // under the manager's own transform.
    receiver->windowRoot = reinterpret_cast<VelmoEngine_RectTransform*>(IsInstClass(&own->object, uses.RectTransform));
    // The stack starts empty, so the shade starts clear and lets touches through (it is drawn black and opaque as
    // the scene stores it, and only its renderer's alpha fades).
    if (VelmoEngine_UI_Graphic* shade = receiver->shade; IsAlive(shade))
    {
        if (VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(shade, nullptr); IsAlive(renderer))
        {
            // The colour is read back first so that only its alpha changes.
            VelmoEngine_Color clear = VelmoEngine_CanvasRenderer_GetColor(renderer, nullptr);
            clear.a = 0.0f;
            VelmoEngine_CanvasRenderer_SetColor(renderer, clear, nullptr);
        }
        VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(shade, false);
    }
}

void Game_WindowManager_OnEnable(Game_WindowManager* receiver, const VmMethodRecord*)
{
    const auto uses = Game_WindowManager_OnEnable_Uses();
    // The handler is made once and kept, so OnDisable removes the very one that was added and
    // enabling again makes no second.
    if (receiver->m_loadStartedHandler == nullptr)
        receiver->m_loadStartedHandler = NewHandler<System_Action_1_String>(uses.System_Action_1_String, receiver, uses.WindowManager_OnSceneLoadStarted);
    Game_SceneLoader_add_loadStarted(receiver->m_loadStartedHandler, nullptr);
}

void Game_WindowManager_OnDisable(Game_WindowManager* receiver, const VmMethodRecord*)
{
    Game_SceneLoader_remove_loadStarted(receiver->m_loadStartedHandler, nullptr);
}

// The scene's name is not looked at: the start of any load closes every window.
void Game_WindowManager_OnSceneLoadStarted(Game_WindowManager* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    Game_WindowManager_CloseAllWindows(receiver, nullptr);
}

// Takes a string only to fit a message handler's signature; whatever the message says, all windows
// close.
void Game_WindowManager_CloseAllOnMessage(Game_WindowManager* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    Game_WindowManager_CloseAllWindows(receiver, nullptr);
}

void Game_WindowManager_Open(Game_Window* window, float delay, const VmMethodRecord*)
{
    if (!IsAlive(window))
        return;
    // A negative delay becomes 0, and so does NaN, for which the comparison is false.
    if (Game_WindowManager* manager = Manager(Game_WindowManager_Open_Uses().Game_SceneSingleton_1_Game_WindowManager_get_Instance))
        Game_WindowManager_OpenWindow(manager, window, delay > 0.0f ? delay : 0.0f, nullptr);
}

void Game_WindowManager_Close(Game_Window* window, const VmMethodRecord*)
{
    Game_WindowManager* manager = Manager(Game_WindowManager_Close_Uses().Game_SceneSingleton_1_Game_WindowManager_get_Instance);
    if (manager == nullptr)
        return;
    // A null or destroyed window means the whole stack, so a caller whose reference has died
    // closes everything, not nothing.
    if (IsAlive(window))
        Game_WindowManager_CloseWindow(manager, window, nullptr);
    else
        Game_WindowManager_CloseAllWindows(manager, nullptr);
}

void Game_WindowManager_CloseAll(const VmMethodRecord*)
{
    if (Game_WindowManager* manager = Manager(Game_WindowManager_CloseAll_Uses().Game_SceneSingleton_1_Game_WindowManager_get_Instance))
        Game_WindowManager_CloseAllWindows(manager, nullptr);
}

// Null stands both for an empty stack and for a scene without a manager.
Game_Window* Game_WindowManager_Top(const VmMethodRecord*)
{
    Game_WindowManager* manager = Manager(Game_WindowManager_Top_Uses().Game_SceneSingleton_1_Game_WindowManager_get_Instance);
    return manager != nullptr ? Game_WindowManager_TopWindow(manager, nullptr) : nullptr;
}

// window.gameObject.SetActive(false); if (delay > 0) StartCoroutine(OpenAfterDelay(window, delay)); else OpenNow(window);
void Game_WindowManager_OpenWindow(Game_WindowManager* receiver, Game_Window* window, float delay, const VmMethodRecord*)
{
    const auto uses = Game_WindowManager_OpenWindow_Uses();
    // Switched off even when it is already showing, so it stays unseen during the delay; OpenNow
    // switches it on again.
    VelmoEngine_GameObject_SetActive(GameObjectOf(window), false, nullptr);
    if (delay <= 0.0f)
    {
        Game_WindowManager_OpenNow(receiver, window, nullptr);
        return;
    }
    auto* wait = NewObject<VelmoEngine_WaitForSeconds>(uses.WaitForSeconds);
    VelmoEngine_WaitForSeconds_ctor(wait, delay, nullptr);
    // The routine carries all it needs for later. Its state is left at zero, which MoveNext takes
    // as not yet started.
    auto* routine = NewObject<Game_WindowManager_OpenRoutine>(uses.OpenRoutine);
    routine->manager = receiver;
    routine->window = window;
    routine->wait = &wait->object;
    StartRoutine(receiver, &routine->object);
}

// A window opened again while on the stack moves to the top instead of standing there twice (it would be hidden
// and destroyed twice, and the stack would keep a destroyed entry).
void Game_WindowManager_OpenNow(Game_WindowManager* receiver, Game_Window* window, const VmMethodRecord*)
{
    // Tested again because the window may have been destroyed while the delay ran.
    if (!IsAlive(window))
        return;
    VelmoEngine_GameObject_SetActive(GameObjectOf(window), true, nullptr);
    // Done before the capacity check, so reopening never grows the array: with A, B, C, D in four
    // slots, opening B gives A, C, D, B in the same four.
    if (const int32_t existing = IndexOf(receiver, window); existing >= 0)
        RemoveAt(receiver, existing);
    if (receiver->openCount == static_cast<int32_t>(ArrayLength(receiver->openWindows)))
    {
        ManagedArrayHeader* grown = CodegenNewVector(Game_WindowManager_OpenNow_Uses().Window_Array, receiver->openCount * 2);
        // The entries move over in order before the new array replaces the old one, because At
        // reads from the manager's current array.
        for (int32_t i = 0; i < receiver->openCount; ++i)
            StoreArrayReference(grown, i, &At(receiver, i)->object);
        receiver->openWindows = grown;
    }
    StoreArrayReference(receiver->openWindows, receiver->openCount, &window->object);
    receiver->openCount += 1;
    VelmoEngine_Transform* root = IsAlive(receiver->windowRoot) ? AsBase<VelmoEngine_Transform>(receiver->windowRoot) : TransformOf(receiver);
    VelmoEngine_Transform_SetParent_Stays(TransformOf(window), root, false, nullptr);
    // The show callbacks may open or close windows themselves; refreshing the shade afterwards
    // makes it follow the stack they leave behind.
    Game_Window_PlayShow(window, nullptr);
    Game_WindowManager_RefreshShade(receiver, nullptr);
}

// Returns whether the window was on the stack; one that was not is neither hidden nor destroyed.
bool Game_WindowManager_CloseWindow(Game_WindowManager* receiver, Game_Window* window, const VmMethodRecord*)
{
    const int32_t index = IndexOf(CodegenNullCheck(receiver), window);
    if (index < 0)
        return false;
    // Off the stack before its hide starts: a callback that closes the same window again finds no
    // index and returns, so it is not hidden twice.
    RemoveAt(receiver, index);
    if (IsAlive(window))
        HideAndDestroy(receiver, window);
    // The shade turns to the window below at once, while the closed one is still playing its hide.
    Game_WindowManager_RefreshShade(receiver, nullptr);
    return true;
}

// The stack is emptied before the hide transitions start, so a window their callbacks open stays open.
void Game_WindowManager_CloseAllWindows(Game_WindowManager* receiver, const VmMethodRecord*)
{
    // The old array stays in hand for the loop while callbacks already work on the new one, so a
    // window opened by them cannot overwrite an entry still to be closed.
    ManagedArrayHeader* closing = CodegenNullCheck(receiver)->openWindows;
    const int32_t count = receiver->openCount;
    // Keeps the size the stack had grown to, and at least the first capacity.
    receiver->openWindows = CodegenNewVector(Game_WindowManager_CloseAllWindows_Uses().Window_Array, std::max<int32_t>(kFirstCapacity, static_cast<int32_t>(ArrayLength(closing))));
    receiver->openCount = 0;
    for (int32_t i = 0; i < count; ++i)
        if (Game_Window* window = LoadArrayElement<Game_Window*>(closing, i); IsAlive(window))
            HideAndDestroy(receiver, window);
    // Once, after all the hides, so the shade fades straight to its final state instead of
    // following each window on the way down.
    Game_WindowManager_RefreshShade(receiver, nullptr);
}

// The routine runs on the manager, not on the closing window, so the wait does not depend on that
// window staying active.
void Game_WindowManager_DestroyAfter(Game_WindowManager* receiver, VelmoEngine_GameObject* target, float seconds, const VmMethodRecord*)
{
    const auto uses = Game_WindowManager_DestroyAfter_Uses();
    auto* wait = NewObject<VelmoEngine_WaitForSeconds>(uses.WaitForSeconds);
    VelmoEngine_WaitForSeconds_ctor(wait, seconds, nullptr);
    auto* routine = NewObject<Game_WindowManager_DestroyRoutine>(uses.DestroyRoutine);
    routine->target = target;
    routine->wait = &wait->object;
    StartRoutine(receiver, &routine->object);
}

void Game_WindowManager_RefreshShade(Game_WindowManager* receiver, const VmMethodRecord*)
{
    // Comes first, so the count and the top read below belong to live windows.
    DropDestroyed(CodegenNullCheck(receiver));
    const int32_t n = receiver->openCount;
    VelmoEngine_UI_Graphic* shade = receiver->shade;
    const bool hasShade = IsAlive(shade);
    // With three windows under the root, index 2 gives window, window, shade, top. One window
    // gives index 0, and the lower limit keeps an empty stack from asking for -1.
    if (hasShade)
        VelmoEngine_Transform_SetSiblingIndex(TransformOf(shade), std::max(n - 1, 0), nullptr);
    // With nothing open the shade fades out and lets touches through at once; the canvas keeps its
    // last sorting order.
    if (n == 0)
    {
        if (hasShade)
        {
            VelmoEngine_UI_Graphic_FadeAlphaTo_Virtual(shade, 0.0f, receiver->shadeFadeDuration, false);
            VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(shade, false);
        }
        return;
    }
    Game_Window* top = At(receiver, n - 1);
    if (hasShade)
    {
        // Dimming and blocking are separate choices: a window that blocks without dimming has a
        // shade at alpha 0 that still catches touches.
        VelmoEngine_UI_Graphic_FadeAlphaTo_Virtual(shade, top->dimsBackground ? receiver->shadeAlpha : 0.0f, receiver->shadeFadeDuration, false);
        VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(shade, top->blocksInputBehind);
    }
    if (IsAlive(receiver->windowCanvas))
        VelmoEngine_Canvas_set_sortingOrder(receiver->windowCanvas, top->sortingOrder, nullptr);
}

Game_Window* Game_WindowManager_TopWindow(Game_WindowManager* receiver, const VmMethodRecord*)
{
    // The empty stack is answered first, since its top would be index -1.
    return CodegenNullCheck(receiver)->openCount == 0 ? nullptr : At(receiver, receiver->openCount - 1);
}

int32_t Game_WindowManager_get_openWindowCount(Game_WindowManager* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->openCount; }

// Runs in two steps: the first call moves state 0 to 1 and hands out the wait through Current; the
// call after the wait opens the window and returns false to end the routine.
bool Game_WindowManager_OpenRoutine_MoveNext(Game_WindowManager_OpenRoutine* receiver, const VmMethodRecord*)
{
    if (receiver->state == 0)
    {
        receiver->state = 1;
        return true;
    }
    receiver->state = -1;
    // The manager may have gone during the wait; the window is tested by OpenNow.
    if (IsAlive(receiver->manager))
        Game_WindowManager_OpenNow(receiver->manager, receiver->window, nullptr);
    return false;
}

CorvanObject* Game_WindowManager_OpenRoutine_get_Current(Game_WindowManager_OpenRoutine* receiver, const VmMethodRecord*)
{
    // Only the pause between the two steps has something to wait for.
    return receiver->state == 1 ? receiver->wait : nullptr;
}

void Game_WindowManager_OpenRoutine_Reset(Game_WindowManager_OpenRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

// The same two steps as the opening routine, with the destruction after the wait.
bool Game_WindowManager_DestroyRoutine_MoveNext(Game_WindowManager_DestroyRoutine* receiver, const VmMethodRecord*)
{
    if (receiver->state == 0)
    {
        receiver->state = 1;
        return true;
    }
    receiver->state = -1;
    // The target may already be gone, for instance along with its scene, and then there is nothing
    // left to destroy.
    if (IsAlive(receiver->target))
        VelmoEngine_Object_Destroy(AsBase<VelmoEngine_Object>(receiver->target), 0.0f, nullptr);
    return false;
}

CorvanObject* Game_WindowManager_DestroyRoutine_get_Current(Game_WindowManager_DestroyRoutine* receiver, const VmMethodRecord*)
{
    return receiver->state == 1 ? receiver->wait : nullptr;
}

void Game_WindowManager_DestroyRoutine_Reset(Game_WindowManager_DestroyRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }
