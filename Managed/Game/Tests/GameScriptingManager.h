// The scripting manager over the game's assemblies that runs the game's components on engine objects, made as the
// global managers' reader makes it; shared by the scene tests and the benchmarks (no test framework here).
#pragma once

#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace game_tests
{
template<class T>
T* MakeEngineObject()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

// With the tests' assembly, script components of its fixture classes (an input source fed by the caller) get
// their managed instances too.
inline MonoManager* MakeGameScriptingManager(bool withTestsAssembly = false)
{
    if (!IsObjectModelInitialized())
        InitializeObjectModel();
    MonoManager* manager = MakeEngineObject<MonoManager>();
    dynamic_array<core::string> names(kMemScriptManager);
    names.push_back(core::string("VelmoEngine.dll"));
    names.push_back(core::string(""));
    names.push_back(core::string("Game.dll"));
    // The UI package's controls (the selectable of a button) are script components too.
    names.push_back(core::string("VelmoEngine.UI.dll"));
    if (withTestsAssembly)
        names.push_back(core::string("GameTests.dll"));
    manager->SetAssemblyNames(names);
    manager->PostLoad(0);
    return manager;
}
} // namespace game_tests
