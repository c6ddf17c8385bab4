// Body of the animator-states probe: "Animator states probe ..." lines for the playables it makes over the scene's
// controller, clip and mask, for each bad call (the exception's class and message), and each frame's position.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>
#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
using Graph = VelmoEngine_Playables_PlayableGraph;
using ControllerPlayable = VelmoEngine_Animations_AnimatorControllerPlayable;
using ClipPlayable = VelmoEngine_Animations_AnimationClipPlayable;
using LayerMixer = VelmoEngine_Animations_AnimationLayerMixerPlayable;

// A null managed string becomes an empty one, so the callers can join the result into a line
// without a test of their own.
std::string Text(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string(); }

void Print(const std::string& line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(("Animator states probe " + line).c_str()), nullptr);
}

// The cast is unchecked, so pass only null or pointers to objects whose class derives from the
// engine's Object.
VelmoEngine_Object* AsObject(void* object) { return reinterpret_cast<VelmoEngine_Object*>(object); }

// Equality is asked of the engine's operator and not taken from the pointers, so the engine
// decides whether an object counts as null. NameOf relies on this for destroyed assets, whose
// pointers are still set.
bool Same(void* a, void* b) { return VelmoEngine_Object_op_Equality(AsObject(a), AsObject(b), nullptr); }

// The null test must come before the name is read. A real name is put in quotes, so an object
// called null prints as 'null' and a missing one as plain null.
std::string NameOf(void* object)
{
    return Same(object, nullptr) ? std::string("null") : "'" + Text(VelmoEngine_Object_get_name(AsObject(object), nullptr)) + "'";
}

const char* YesNo(bool value) { return value ? "true" : "false"; }

// try { call(); Print(what + " raises nothing"); } catch (T e) { Print(what + " raises " + T + ": " + e.Message); }
template<class Call>
void Expect(const std::string& what, VmClassRecord* exceptionClass, const char* className, Call call)
{
    // The printed className is plain text and isn't read from the error, so each caller must pass
    // a name that fits exceptionClass.
    corvan::vm::TryCatch(
        [&] {
            call();
            // Reached only when the call returned normally, so a bad call that is accepted leaves
            // a visible line instead of silence.
            Print(what + " raises nothing");
        },
        exceptionClass,
        [&](CorvanObject* error) {
            // Message is read through the virtual getter, so a class that overrides it, as
            // ArgumentException does to add the parameter's name, prints its own text.
            Print(what + " raises " + className + ": " +
                  Text(System_Exception_get_Message_Virtual(reinterpret_cast<System_Exception*>(error))));
        });
}
} // namespace

// void Start(): the playables over the scene's assets, then each bad call with what it raises.
void Game_AnimatorStatesProbe_Start(Game_AnimatorStatesProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_AnimatorStatesProbe_Start_Uses();
    Game_AnimatorStatesProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // With the flag off no graph is made and no asset is destroyed. Update tests the same flag
    // before it touches m_Released, which is set only further down here.
    if (!self->exercisePlayables)
        return;
    // The playables below are all made in this one graph, so it has to live until the last of them
    // has been asked.
    Graph graph = VelmoEngine_Playables_PlayableGraph_Create(nullptr);

    // The playable is a plain struct held by value, which is why the getters take its address and
    // why it can be copied into a field at the end.
    ControllerPlayable controller = VelmoEngine_Animations_AnimatorControllerPlayable_Create(graph, self->controller, nullptr);
    VelmoEngine_RuntimeAnimatorController* played = VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorController(&controller, nullptr);
    Print("controller playable controller " + NameOf(played) + " same " + YesNo(Same(played, self->controller)) + " layers " +
          std::to_string(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerCount(&controller, nullptr)) + " layer 0 '" +
          Text(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerName(&controller, 0, nullptr)) + "' parameters " +
          std::to_string(VelmoEngine_Animations_AnimatorControllerPlayable_GetParameterCount(&controller, nullptr)));
    // A null controller is passed on purpose: the line shows whether the handle is still valid and
    // which controller it reports.
    ControllerPlayable empty = VelmoEngine_Animations_AnimatorControllerPlayable_Create(graph, nullptr, nullptr);
    Print(std::string("controller playable without controller valid ") +
          YesNo(VelmoEngine_Playables_PlayableHandle_IsValid(&empty.m_Handle, nullptr)) + " controller " +
          NameOf(VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorController(&empty, nullptr)));

    ClipPlayable clip = VelmoEngine_Animations_AnimationClipPlayable_Create(graph, self->clip, nullptr);
    VelmoEngine_AnimationClip* held = VelmoEngine_Animations_AnimationClipPlayable_GetAnimationClip(&clip, nullptr);
    Print("clip playable clip " + NameOf(held) + " same " + YesNo(Same(held, self->clip)));

    // Two layers are asked for, so the valid indexes are 0 and 1. The mask is put on layer 1, the
    // last valid one, and the first bad call uses 2, the first index past the end.
    LayerMixer mixer = VelmoEngine_Animations_AnimationLayerMixerPlayable_Create(graph, 2, nullptr);
    VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 1, self->mask, nullptr);
    Print("layer mixer took mask " + NameOf(self->mask) + " on layer 1");
    Expect("mask on layer 2 of 2", uses.ArgumentOutOfRangeException, "ArgumentOutOfRangeException",
           [&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 2, self->mask, nullptr); });
    // Layer 0 is within range, so the null mask is the only thing wrong with this call and the
    // exception can't come from the index.
    Expect("null mask", uses.ArgumentNullException, "ArgumentNullException",
           [&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 0, nullptr, nullptr); });

    // Destroyed assets: a destroyed clip is no clip, a destroyed mask is refused as null.
    VelmoEngine_Object_DestroyImmediate(AsObject(self->spareClip), true, nullptr);
    // The field still holds the pointer to the destroyed clip, so this passes a destroyed object
    // and not a plain null.
    ClipPlayable spare = VelmoEngine_Animations_AnimationClipPlayable_Create(graph, self->spareClip, nullptr);
    Print("clip playable over a destroyed clip clip " +
          NameOf(VelmoEngine_Animations_AnimationClipPlayable_GetAnimationClip(&spare, nullptr)));
    // The mask is destroyed only now because the steps above need it alive: one sets it on layer 1
    // and prints its name, and another passes it with a bad index.
    VelmoEngine_Object_DestroyImmediate(AsObject(self->mask), true, nullptr);
    Expect("destroyed mask", uses.ArgumentNullException, "ArgumentNullException",
           [&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 0, self->mask, nullptr); });

    // The graph's playables go with the release at the next frame's requests; Update asks one of them then.
    VelmoEngine_Playables_PlayableGraph_Destroy(&graph, nullptr);
    // This copies the struct with its handle, not the playable behind it. The copy outlives Start,
    // so Update can use it after the graph is gone.
    self->m_Released = controller;
    // The local graph struct is still there after the release and is passed on purpose, so the
    // call gets a graph that has been destroyed.
    Expect("controller playable in a released graph", uses.InvalidOperationException, "InvalidOperationException",
           [&] { VelmoEngine_Animations_AnimatorControllerPlayable_Create(graph, self->controller, nullptr); });
}

// void Update() { m_Frames++; at frame 2 ask the released graph's playable (with exercisePlayables); if (m_Frames ==
// triggerFrame) GetComponent<Animator>().SetTrigger("Go"); if (m_Frames == matchFrame) GetComponent<Animator>()
// .MatchTarget(matchPosition, Quaternion.identity, AvatarTarget.Root, new MatchTargetWeightMask(new Vector3(1, 1, 0), 0),
// matchStart, matchEnd); print the position with the label; }
void Game_AnimatorStatesProbe_Update(Game_AnimatorStatesProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_AnimatorStatesProbe_Update_Uses();
    Game_AnimatorStatesProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // The count goes up before the limit is tested, so the first Update is frame 1 and lastFrame
    // itself is still played. With lastFrame 3, frames 1, 2 and 3 print and the fourth call
    // returns early.
    self->m_Frames = self->m_Frames + 1;
    if (self->m_Frames > self->lastFrame)
        return;
    auto* component = corvan::vm::AsBase<VelmoEngine_Component>(self);
    // Start must have stored m_Released for this call to mean anything, hence the same flag as
    // there. The frame is fixed at 2, so a lastFrame below 2 skips the check.
    if (self->m_Frames == 2 && self->exercisePlayables)
        Expect("controller playable of a released graph", uses.InvalidOperationException, "InvalidOperationException",
               [&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorController(&self->m_Released, nullptr); });
    // The comparison is for equality, so the trigger is set once. A triggerFrame below 1 or above
    // lastFrame means it isn't set at all.
    if (self->m_Frames == self->triggerFrame)
    {
        auto* animator = reinterpret_cast<VelmoEngine_Animator*>(
            corvan::vm::CallMethod<CorvanObject*>(uses.Component_GetComponent_VelmoEngine_Animator_Void, component));
        VelmoEngine_Animator_SetTrigger(corvan::vm::CodegenNullCheck(animator), corvan::vm::NewStringFromUtf8("Go"), nullptr);
        Print(Text(self->label) + "frame " + std::to_string(self->m_Frames) + " set Go");
    }
    if (self->m_Frames == self->matchFrame)
    {
        auto* animator = reinterpret_cast<VelmoEngine_Animator*>(
            corvan::vm::CallMethod<CorvanObject*>(uses.Component_GetComponent_VelmoEngine_Animator_Void, component));
        // The position weights are 1, 1, 0 and the rotation weight is 0, so the match pulls x and
        // y towards matchPosition and leaves z and the rotation to the animation.
        VelmoEngine_MatchTargetWeightMask mask{};
        VelmoEngine_MatchTargetWeightMask_ctor(&mask, VelmoEngine_Vector3{1.0f, 1.0f, 0.0f}, 0.0f, nullptr);
        // The quaternion 0, 0, 0, 1 is the identity; with a rotation weight of 0 it has no effect
        // on the match.
        VelmoEngine_Animator_MatchTarget(corvan::vm::CodegenNullCheck(animator), self->matchPosition, VelmoEngine_Quaternion{0, 0, 0, 1}, VelmoEngine_AvatarTarget_Root, mask,
                                         self->matchStart, self->matchEnd, nullptr);
        // The state is read straight after the request, in the same frame, so the line shows
        // whether the engine reports the match at once.
        Print(Text(self->label) + "frame " + std::to_string(self->m_Frames) + " match target, matching " +
              YesNo(VelmoEngine_Animator_get_isMatchingTarget(animator, nullptr)));
    }
    // Read after the trigger and match calls, so on those frames the printed position follows both
    // requests.
    const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_position(VelmoEngine_Component_get_transform(component, nullptr), nullptr);
    char line[96];
    std::snprintf(line, sizeof(line), "frame %d position %.3f %.3f", self->m_Frames, double(at.x), double(at.y));
    // The label is joined on as a std::string outside the fixed buffer, so a long label isn't cut
    // to the buffer's 96 bytes.
    Print(Text(self->label) + line);
}
