// Body of the animator probe: name hashes, the bound-playables answer and a trigger transition's durations, printed.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>
#include <cstdint>

namespace
{
// Each line becomes a managed string first, so the probe's output goes through the managed Console
// and not through C stdio.
void Print(const char* line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
} // namespace

void Game_AnimatorProbe_Start(Game_AnimatorProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_AnimatorProbe_Start_Uses();
    auto* animator = reinterpret_cast<VelmoEngine_Animator*>(corvan::vm::CallMethod<CorvanObject*>(
        uses.Component_GetComponent_VelmoEngine_Animator_Void, corvan::vm::AsBase<VelmoEngine_Component>(receiver)));
    // One buffer serves each line in turn; snprintf cuts longer text at 159 characters and still
    // ends it with a zero.
    char line[160];
    for (const char* name : {"Show", "Hide", "Pressed", "Normal", ""})
    {
        const int32_t hash = VelmoEngine_Animator_StringToHash(corvan::vm::NewStringFromUtf8(name), nullptr);
        // The hash comes back signed, and the cast prints the same bits as an unsigned number: a
        // hash of -1 would show as 4294967295.
        std::snprintf(line, sizeof(line), "Animator probe hash '%s' %u", name, static_cast<uint32_t>(hash));
        Print(line);
    }
    // The null test comes first, so an object without an animator prints false and the getter
    // isn't called.
    const bool bound = animator != nullptr && VelmoEngine_Animator_get_hasBoundPlayables(animator, nullptr);
    std::snprintf(line, sizeof(line), "Animator probe hasBoundPlayables %s", bound ? "true" : "false");
    Print(line);
    // The second pass hands the transition a null animator on purpose, to print the durations it
    // answers without one. If no component was found, both passes run that way and both lines say
    // so.
    for (VelmoEngine_Animator* target : {animator, static_cast<VelmoEngine_Animator*>(nullptr)})
    {
        auto* transition = corvan::vm::NewObject<Game_AnimatorTriggerTransition>(uses.AnimatorTriggerTransition);
        Game_AnimatorTriggerTransition_ctor(transition, target, receiver->duration, nullptr);
        const float show = Game_AnimatorTriggerTransition_Show(transition, nullptr);
        const float hide = Game_AnimatorTriggerTransition_Hide(transition, nullptr);
        std::snprintf(line, sizeof(line), "Animator probe transition%s show %g hide %g", target != nullptr ? "" : " without animator",
                      static_cast<double>(show), static_cast<double>(hide));
        Print(line);
    }
}
