// What transforms need from their game objects and scenes: messages, the "OnTransformChanged"
// handler test, the activation state, activation refresh, names, active state and the scene root
// lists. An entry left null uses the Transform's game object (none: nothing happens, answers
// are false / 0 / ""); the scene root-list entries do nothing while null. Tests and the scene
// manager install their own entries.
#pragma once
#include <cstdint>

class Transform;
class LoadedScene;
struct MessageKey;

// Activation state bits of a game object.
enum
{
    kGameObjectActivationChanging = 0x0F,
    kGameObjectBeingDestroyed = 0x10,
};

struct TransformObjectHooks
{
    // A message to the Transform's game object; the argument travels with "OnTransformChanged".
    void (*sendMessage)(Transform& transform, const MessageKey& message, int argument);
    // Whether a component of the game object handles "OnTransformChanged".
    bool (*handlesTransformChanged)(Transform& transform);
    // The game object's activation state bits.
    uint32_t (*activationState)(Transform& transform);
    void (*refreshActivation)(Transform& transform);
    // Instance identifier of the Transform, for log reports.
    int32_t (*instanceId)(const Transform& transform);
    // Persistent objects never enter a scene's root list.
    bool (*isPersistent)(const Transform& transform);
    void (*removeFromSceneRoots)(Transform& transform);
    // Appends the root to the scene's root list; null scene: the active scene.
    void (*addToSceneRoots)(Transform& transform, LoadedScene* scene);
    // The game object's name and whether it is active in the hierarchy.
    const char* (*name)(const Transform& transform);
    bool (*isActiveInHierarchy)(const Transform& transform);
    // Calls visit with the Transform of every active game object, in the order of the active
    // lists, until visit returns true.
    void (*visitActiveTransforms)(bool (*visit)(Transform& transform, void* userData), void* userData);
};

// Installs a table (copied); null restores the empty one.
void SetTransformObjectHooks(const TransformObjectHooks* hooks);
const TransformObjectHooks& GetTransformObjectHooks();

// The calls, each through its entry or the game object.
void SendTransformMessage(Transform& transform, const MessageKey& message, int argument = 0);
bool TransformHandlesTransformChanged(Transform& transform);
uint32_t TransformActivationState(Transform& transform);
void RefreshTransformActivation(Transform& transform);
int32_t TransformInstanceId(const Transform& transform);
bool TransformIsPersistent(const Transform& transform);
const char* TransformName(const Transform& transform);
bool TransformIsActiveInHierarchy(const Transform& transform);
void VisitActiveTransforms(bool (*visit)(Transform& transform, void* userData), void* userData);
void RemoveTransformFromSceneRoots(Transform& transform);
void AddTransformToSceneRoots(Transform& transform, LoadedScene* scene);
