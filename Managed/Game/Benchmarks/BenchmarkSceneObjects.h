// Engine objects the game's scene benchmarks build their boards from: game objects with transforms under a parent,
// script components of the game's classes, sprite renderers, each seen through its managed wrapper.
#pragma once

#include "Managed/Game/Tests/GameScriptingManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Game.gen.h"

namespace game_benchmarks
{
template <class T>
T* Make()
{
    return game_tests::MakeEngineObject<T>();
}

// The node must already carry its transform, as the ones from Node do. The cast to the managed
// type is not checked.
inline VelmoEngine_Transform* TransformOf(GameObject* go)
{
    return reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(go->GetTransformComponent()));
}

// The transform is attached before any parenting, because TransformOf reads it back from the game
// object. Without a parent the node stays a root.
inline GameObject* Node(const char* name, GameObject* parent = nullptr)
{
    GameObject* go = Make<GameObject>();
    go->SetObjectName(name);
    go->AttachComponentQuiet(Make<Transform>());
    go->Activate();
    if (parent != nullptr)
        VelmoEngine_Transform_SetParent(TransformOf(go), TransformOf(parent), nullptr);
    return go;
}

// className has to name the class that Managed stands for, since the final cast is unchecked.
// Every call makes its own MonoScript, even for a class used before.
template <class Managed>
Managed* AddScript(GameObject& go, const char* className)
{
    MonoScript* script = Make<MonoScript>();
    script->Init(core::string(""), className, "Game", "Game.dll", false);
    script->PostLoad(0);
    ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
    go.AddComponentInternal(behaviour);
    // The script goes on once the component belongs to its game object, and the wrapper is fetched
    // last, when the behaviour knows its managed class.
    behaviour->SetScript(PPtr<MonoScript>(script));
    return reinterpret_cast<Managed*>(ScriptingWrapperForObject(behaviour));
}

inline VelmoEngine_SpriteRenderer* Renderer(GameObject* go)
{
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    go->AddComponentInternal(renderer);
    return reinterpret_cast<VelmoEngine_SpriteRenderer*>(ScriptingWrapperForObject(renderer));
}
} // namespace game_benchmarks
