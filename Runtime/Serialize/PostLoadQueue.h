// PostLoadQueue: objects that came into being together (a loaded file, a scene, clones), sorted
// into 16 class groups and then registered, checked and woken group by group: managers, game
// objects, transforms, textures, shaders, materials, other assets, canvases, rigid bodies, 2D
// colliders, other components, animators and script behaviours last. One thread owns a queue.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
struct TypeRecord;

enum : int { kPostLoadGroupCount = 16, kPostLoadScriptBehaviourGroup = 15, kPostLoadGameObjectGroup = 1, kPostLoadTransformGroup = 2 };

// The class group an object of the type is woken in (7 for classes no row names).
int GetPostLoadGroup(const TypeRecord* type);

class PostLoadQueue
{
public:
    struct Entry
    {
        Object* object;
        int32_t instanceID;
        const TypeRecord* type;
    };

    explicit PostLoadQueue(MemoryLabel label = kMemSerialization);
    PostLoadQueue(const PostLoadQueue&) = delete;
    PostLoadQueue& operator=(const PostLoadQueue&) = delete;

    void Clear();
    // Room for count entries in each of groups 1 to 15.
    void Reserve(size_t count);
    void Add(Object* object);
    // Add for each object (null ones skipped), each group's room reserved once for exactly what it gets.
    void AddAll(Object* const* objects, size_t count);
    // The group of the type, through the queue's cache of recent types.
    int GroupOf(const TypeRecord* type);

    // Registers every entry (objects produced without registration), group 0 to 15, under the
    // object-registry mutex taken once.
    void RegisterAll();
    // CheckConsistency of every entry (game objects, then transforms, then the other groups; SendMessage
    // forbidden), then each group sorted by ascending identifier and PostLoad(3); game objects are woken
    // with SendMessage forbidden.
    void PostLoadAll();
    // CheckConsistency (game objects, then transforms first, when asked) and PostLoad(mode), group
    // by group; script behaviours ordered by execution order, equal orders by descending identifier.
    // With entriesRegistered (every entry a live registered object when this starts) an entry is found again by
    // identifier only once some object has left the registry since the start.
    void CheckConsistencyAndPostLoad(int mode, bool checkConsistency, bool entriesRegistered = false);

    const dynamic_array<Entry>& Group(int group) const { return m_Groups[group]; }
    size_t Size() const;

private:
    void CheckConsistencyOfGroup(int group);

    dynamic_array<Entry> m_Groups[kPostLoadGroupCount];
    // Objects come in runs of few classes, often interleaved (game object, transform, components): the groups of
    // the last few classes save the table walk. Type records are the classes' own static objects, so an entry
    // stays true for the queue's life.
    enum { kGroupCacheSize = 4 };
    struct CachedGroup
    {
        const TypeRecord* type;
        int group;
    };
    CachedGroup m_GroupCache[kGroupCacheSize] = {};
    unsigned m_GroupCacheNext = 0;
};

// PostLoad(mode) on one object.
void PostLoadSingle(Object& object, int mode);
