// The link between engine objects and their managed wrappers. The native side keeps a ManagedObjectHandle (a
// pinned strong handle with the wrapper cached, or a weak one for records that must not keep their object alive);
// the managed side keeps the native object's address in the wrapper's first field, 16 bytes in. One wrapper per
// object: binding a second returns the first.
#pragma once
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class Object;

enum : int32_t { kManagedHandleWeak = 1, kManagedHandleStrong = 2 };

// Installs the collector handles behind Object::BindManagedWrapper (the runtime's start does it).
void InstallManagedWrapperHooks();
void UninstallManagedWrapperHooks();

// Handle records: `kind` 1 weak (does not track resurrection), 2 pinned strong with the object cached.
void ManagedHandleAcquire(ManagedObjectHandle& handle, ScriptingObjectPtr object, int32_t kind);
void ManagedHandleRelease(ManagedObjectHandle& handle);
// The cached object for kind 2, else the handle's target (null once collected), else null.
ScriptingObjectPtr ManagedHandleTarget(const ManagedObjectHandle& handle);

// Where a wrapper keeps its native object's address: the first field, after the 16-byte object header.
constexpr size_t kScriptingNativePointerOffset = 16;

// The wrapper's native pointer; null for a null wrapper. Inline: every binding reads it first.
inline void* ScriptingObjectToNative(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<void* const*>(reinterpret_cast<const uint8_t*>(wrapper) + kScriptingNativePointerOffset);
}
void ScriptingSetNativePointer(ScriptingObjectPtr wrapper, void* native);
// The native object's instance id; 0 for a null wrapper or one whose object is gone.
int32_t ScriptingObjectInstanceID(ScriptingObjectPtr wrapper);

// The object's wrapper, made and bound when it has none, of the managed class of its nearest native class that has
// one. Null for null, for script objects (their script makes their instance) and for classes without any.
ScriptingObjectPtr ScriptingWrapperForObject(Object* object);
// The wrapper the object ends up with (the one it had, else this one), under the object registry's lock.
ScriptingObjectPtr ScriptingBindWrapper(ScriptingObjectPtr wrapper, Object* object);
// A new object of the class (no constructor) bound to the engine object; null when the allocation raised.
ScriptingObjectPtr ScriptingObjectNewBound(ScriptingClassPtr klass, Object* object);
ScriptingObjectPtr ScriptingWrapperForInstanceID(int32_t instanceID);
// The managed object of a native record that is not an engine object, made (no constructor) when the record has
// none or its weak target is gone.
ScriptingObjectPtr ScriptingWrapperForNativeRecord(ManagedObjectHandle& record, ScriptingClassPtr klass);

enum : int32_t { kFindObjectsIncludingAssets = 0, kFindSceneObjects = 1 };
// Every live object of the managed type, as a managed array of that type; mode 1 keeps only objects live in the
// scene. Null, with an error, for a null type or one that derives from no engine object.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode);
