// What every Game Center operation shares: whether the kit is there (resolved once, never retried), the local
// player's image, and how native values become managed ones (replaceable, so the module runs without a runtime).
#pragma once
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <memory>

class Object;

struct GameCenterPlatformState
{
    bool supported = false;
    // The local player's photo or blank image; a strong handle keeps it alive while stored.
    ManagedObjectHandle localPlayerImage;
};

// Made on first use (loading the kit then) and never freed.
GameCenterPlatformState& GetGameCenterPlatformState();
// Stores the image (null forgets it), releasing the earlier one.
void SetLocalPlayerImage(ScriptingObjectPtr image);
ScriptingObjectPtr LocalPlayerImageObject();
// Forgets the state so the next use loads the kit again (tests that change the kit's world).
void ResetGameCenterPlatformState();

struct GameCenterManagedValues
{
    // A managed string of the UTF-8 text; null for a null text.
    ScriptingStringPtr (*text)(const char* utf8);
    // The managed wrapper of an engine object.
    ScriptingObjectPtr (*wrapper)(Object* object);
    // The engine object a wrapper stands for.
    Object* (*native)(ScriptingObjectPtr wrapper);
    // A strong handle on the object (an empty handle for null); released with ManagedHandleRelease.
    void (*keep)(ManagedObjectHandle& handle, ScriptingObjectPtr object);
    // A new managed array of the exchange record class of that name (namespace of the platform), and its elements.
    ScriptingArrayPtr (*records)(const char* className, size_t elementSize, int32_t count);
    void* (*recordAt)(ScriptingArrayPtr array, int32_t index, size_t elementSize);
};
const GameCenterManagedValues& GameCenterValues();
// A strong handle on a request's callback object, shared by its completions until the managed call is made.
std::shared_ptr<ManagedObjectHandle> KeepGameCenterCallback(ScriptingObjectPtr callback);
// Null restores the runtime's own conversions.
void SetGameCenterManagedValues(const GameCenterManagedValues* values);
