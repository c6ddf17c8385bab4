// Bodies of Game.ScreenFader, its fade routine and Game.PersistentObject. The counter counts overlapping loads, so
// two loads in a row keep the cover until both have ended.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <algorithm>

using namespace corvan::vm;
using FadeRoutine = Game_ScreenFader_FadeRoutine;
using game::shell::NewHandler;

namespace
{
// Covers and uncovers the screen by moving a canvas group's alpha a little each frame, up while
// fadeCounter is above zero and down otherwise. The load events reach the handlers, which call the
// static request and release; these look up the fader and start a short coroutine that changes the
// counter one frame later. Update reads nothing but the sign of that counter, so overlapping
// requests add up. An engine object that was destroyed counts as missing, like a null one.
bool Alive(const void* object) { return object != nullptr && reinterpret_cast<const VelmoEngine_Object*>(object)->cachedPtr != 0; }

// The fader of the loaded scenes; none is an error on the log and no fade.
Game_ScreenFader* Fader(const TypeDescriptor* faderType)
{
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(faderType));
    auto* fader = reinterpret_cast<Game_ScreenFader*>(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr));
    if (!Alive(fader))
    {
        VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8("No component of Game.ScreenFader is loaded: no fade")->object, nullptr);
        return nullptr;
    }
    return fader;
}
} // namespace

void Game_ScreenFader_ctor(Game_ScreenFader* receiver, const VmMethodRecord*)
{
    receiver->fadeDuration = 0.2f;
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

void Game_ScreenFader_Awake(Game_ScreenFader* receiver, const VmMethodRecord*)
{
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(Game_ScreenFader_Awake_Uses().CanvasGroupType));
    // The group has to sit on the same game object as the fader. Without one Update does nothing,
    // while the fade routine raises a null error.
    receiver->m_group = reinterpret_cast<VelmoEngine_CanvasGroup*>(VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(receiver), type, nullptr));
}

void Game_ScreenFader_OnEnable(Game_ScreenFader* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ScreenFader_OnEnable_Uses();
    // The handlers are made on the first enable and reused later, so that disabling removes the
    // very delegates that enabling added.
    if (receiver->m_startedHandler == nullptr)
    {
        receiver->m_startedHandler = NewHandler<System_Action_1_String>(uses.System_Action_1_String, receiver, uses.ScreenFader_OnLoadStarted);
        receiver->m_finishedHandler = NewHandler<System_Action_1_String>(uses.System_Action_1_String, receiver, uses.ScreenFader_OnLoadFinished);
    }
    Game_SceneLoader_add_loadStarted(receiver->m_startedHandler, nullptr);
    Game_SceneLoader_add_loadFinished(receiver->m_finishedHandler, nullptr);
}

void Game_ScreenFader_OnDisable(Game_ScreenFader* receiver, const VmMethodRecord*)
{
    // The events are static and would go on holding and calling a disabled fader if its handlers
    // stayed subscribed.
    Game_SceneLoader_remove_loadStarted(receiver->m_startedHandler, nullptr);
    Game_SceneLoader_remove_loadFinished(receiver->m_finishedHandler, nullptr);
}

// group.alpha = Mathf.Clamp01(group.alpha + Time.deltaTime / fadeDuration * (fadeCounter > 0 ? 1 : -1));
void Game_ScreenFader_Update(Game_ScreenFader* receiver, const VmMethodRecord*)
{
    VelmoEngine_CanvasGroup* group = receiver->m_group;
    // A duration of zero or less would divide by zero or turn the fade round, so alpha is left as
    // it is.
    if (!Alive(group) || receiver->fadeDuration <= 0.0f)
        return;
    const float direction = receiver->fadeCounter > 0 ? 1.0f : -1.0f;
    // With a duration of 0.2 s and a frame of 0.02 s the step is 0.1, so a full cover takes about
    // ten frames.
    const float alpha = VelmoEngine_CanvasGroup_get_alpha(group, nullptr) + VelmoEngine_Time_get_deltaTime(nullptr) / receiver->fadeDuration * direction;
    // Without the clamp alpha would run past its ends while the counter holds its sign, and a
    // change of direction would show late.
    VelmoEngine_CanvasGroup_set_alpha(group, std::clamp(alpha, 0.0f, 1.0f), nullptr);
}

void Game_ScreenFader_OnLoadStarted(Game_ScreenFader*, ManagedStringHeader*, const VmMethodRecord*) { Game_ScreenFader_RequestFade(nullptr); }

void Game_ScreenFader_OnLoadFinished(Game_ScreenFader*, ManagedStringHeader*, const VmMethodRecord*) { Game_ScreenFader_ReleaseFade(nullptr); }

// Each request needs one matching release; a missing release leaves the counter above zero and the
// screen covered.
void Game_ScreenFader_RequestFade(const VmMethodRecord*)
{
    if (Game_ScreenFader* fader = Fader(Game_ScreenFader_RequestFade_Uses().ScreenFaderType); fader != nullptr)
        Game_ScreenFader_StartFade(fader, true, nullptr);
}

void Game_ScreenFader_ReleaseFade(const VmMethodRecord*)
{
    if (Game_ScreenFader* fader = Fader(Game_ScreenFader_ReleaseFade_Uses().ScreenFaderType); fader != nullptr)
        Game_ScreenFader_StartFade(fader, false, nullptr);
}

void Game_ScreenFader_StartFade(Game_ScreenFader* receiver, bool request, const VmMethodRecord*)
{
    auto* routine = NewObject<FadeRoutine>(Game_ScreenFader_StartFade_Uses().FadeRoutine);
    routine->fader = CodegenNullCheck(receiver);
    // The new routine's state is left at its starting 0, which is the step that sets the raycast
    // blocking.
    routine->delta = request ? 1 : -1;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

// group.blocksRaycasts = delta > 0; yield return null; fadeCounter += delta;
bool Game_ScreenFader_FadeRoutine_MoveNext(FadeRoutine* receiver, const VmMethodRecord*)
{
    Game_ScreenFader* fader = CodegenNullCheck(receiver->fader);
    if (receiver->state == 0)
    {
        receiver->state = 1;
        // Input is switched at once, a frame before the counter changes and the alpha begins to
        // turn.
        VelmoEngine_CanvasGroup_set_blocksRaycasts(CodegenNullCheck(fader->m_group), receiver->delta > 0, nullptr);
        return true;
    }
    if (receiver->state == 1)
    {
        receiver->state = 2;
        // Two overlapping loads take the counter through 0, 1, 2, 1, 0. At the first release it is
        // still 1, so the cover stays until the second.
        fader->fadeCounter += receiver->delta;
    }
    return false;
}

// A null current makes the engine wait one frame between the two steps.
CorvanObject* Game_ScreenFader_FadeRoutine_get_Current(FadeRoutine*, const VmMethodRecord*) { return nullptr; }

void Game_ScreenFader_FadeRoutine_Reset(FadeRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

void Game_PersistentObject_Awake(Game_PersistentObject* receiver, const VmMethodRecord*)
{
    // The game object is kept, not just this component, so its other components and its children
    // survive scene loads too.
    VelmoEngine_Object_DontDestroyOnLoad(AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(receiver), nullptr)),
                                         nullptr);
}
