/*
 * Clears the pointers to a clip or controller that is going away or being changed. Playables are
 * found by walking the director's graphs and picked by their dynamic type, then matched by the
 * asset's address, so other assets' playables are left alone.
 */
#include "Runtime/Animation/Animator/AnimationAssetRelease.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

namespace
{
// Every animation playable of that kind in every graph of the director, idle or playing.
template<class T, class Visit>
void ForEachPlayable(Visit visit)
{
    DirectorManager* director = DirectorManager::Instance();
    if (director == nullptr)
        return;
    // Idle graphs count too, since they can hold the asset as well. The visitor must leave the
    // playable in its list: NextOf reads from it after the visit.
    for (const DirectorList<PlayableGraph>* list : {&director->PlayingGraphs(), &director->IdleGraphs()})
        for (PlayableGraph* graph = list->first(); graph != nullptr; graph = list->NextOf(*graph))
            for (Playable* playable = graph->GetPlayables().first(); playable != nullptr; playable = graph->GetPlayables().NextOf(*playable))
                if (auto* typed = dynamic_cast<T*>(AsAnimationPlayable(playable)))
                    visit(*typed);
}
}  // namespace

void ForgetAnimationClip(const AnimationClipObject& clip)
{
    ForEachPlayable<AnimationClipPlayable>([&clip](AnimationClipPlayable& playable) {
        if (playable.GetAnimationClip() == &clip)
            playable.SetClip(nullptr);
    });
}

void ForgetAnimatorController(const AnimatorControllerObject& controller)
{
    // The Animators are gathered before the first is told, so nothing done while forgetting can
    // disturb the search.
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(Animator::GetTypeRecordStatic(), animators, false);
    for (Object* object : animators)
        static_cast<Animator*>(object)->ForgetControllerObject(controller);
    // Comes second, for the controller playables that no Animator has dealt with.
    ForEachPlayable<AnimatorControllerPlayable>([&controller](AnimatorControllerPlayable& playable) {
        if (playable.GetAnimationClip() == &controller)
            playable.SetController(nullptr);
    });
}
