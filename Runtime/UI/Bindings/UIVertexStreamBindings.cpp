/*
 * Converts between a managed list of whole UIVertex items and one managed list per vertex channel,
 * working directly on the lists' fields. Both directions describe the channels with the same table
 * of element class, size and offset, so splitting and rebuilding agree on where a field sits.
 * Input lists are checked before any output is written; then PrepareList makes room, the elements
 * are copied bytewise, and FinishList publishes the new count. PrepareList alone leaves size
 * unchanged, so FinishList has to follow it.
 */
#include "Runtime/UI/Bindings/UIVertexStreamBindings.h"
#include <cstddef>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/UIVertex.h"

namespace
{
// The three fields of a managed List<T> native code works on, in their order: the item array (its length is the
// capacity), the count and the version.
struct ManagedListFields
{
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};

// The reference is a live view into the managed object, so writes through it change the list
// itself. The cast relies on ManagedListFields matching the field order of List<T>, and the caller
// must pass such a list.
ManagedListFields& ListOrRaise(ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("A vertex stream list is null.");
    return *static_cast<ManagedListFields*>(ScriptingUnbox(list));
}

// Int32 belongs to mscorlib, not to the engine's classes, so it takes its own path: the class
// cached by the scripting manager first, then a lookup in the assembly. Other names go to the
// engine class lookup.
ScriptingClassPtr ElementClass(const char* name)
{
    if (std::strcmp(name, "Int32") == 0)
    {
        const ScriptingManager* manager = ScriptingManagerInstance();
        if (manager != nullptr && manager->CommonClasses().int32Class != nullptr)
            return manager->CommonClasses().int32Class;
        return FindClassInAssembly("mscorlib.dll", "System", "Int32");
    }
    return FindEngineClassByName(name);
}

// The list's item array holds at least count elements (a shorter one is replaced, its contents dropped); its
// first element.
uint8_t* PrepareList(ManagedListFields& list, int32_t count, const char* elementClass, size_t elementSize)
{
    if (ScriptingArrayLength(list.items) < count || list.items == nullptr)
        list.items = ScriptingArrayNew(ElementClass(elementClass), elementSize, count);
    // An array longer than count is kept, so elements past count stay in place: with capacity 8
    // and count 5, the last three slots are not overwritten.
    return static_cast<uint8_t*>(ScriptingArrayElementAddress(list.items, 0, elementSize));
}

// Called once the elements are in place. Raising the version is how List<T> tells a running
// enumerator that the list changed, and it happens even when the count stays the same.
void FinishList(ManagedListFields& list, int32_t count)
{
    list.size = count;
    list.version++;
}

// One vertex channel: its list, the element class and size, and where the field sits in a vertex.
struct Channel
{
    ScriptingObjectPtr list;
    const char* elementClass;
    size_t elementSize;
    size_t offset;
};

// The parameters follow the managed call's order, with colours second and normals seventh, which
// differs from the table's order. Passing them by position into the table would mix up the
// channels.
void DescribeChannels(Channel (&channels)[8], ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0, ScriptingObjectPtr uv1,
                      ScriptingObjectPtr uv2, ScriptingObjectPtr uv3, ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    // In the order the lists are filled: positions, normals, colours, uv0 to uv3, tangents.
    channels[0] = {positions, "Vector3", sizeof(Vector3f), offsetof(UIVertex, position)};
    channels[1] = {normals, "Vector3", sizeof(Vector3f), offsetof(UIVertex, normal)};
    channels[2] = {colors, "Color32", sizeof(ColorRGBA32), offsetof(UIVertex, color)};
    channels[3] = {uv0, "Vector2", sizeof(Vector2f), offsetof(UIVertex, uv0)};
    channels[4] = {uv1, "Vector2", sizeof(Vector2f), offsetof(UIVertex, uv1)};
    channels[5] = {uv2, "Vector2", sizeof(Vector2f), offsetof(UIVertex, uv2)};
    channels[6] = {uv3, "Vector2", sizeof(Vector2f), offsetof(UIVertex, uv3)};
    channels[7] = {tangents, "Vector4", sizeof(Vector4f), offsetof(UIVertex, tangent)};
}

// The vertex list's count, checked against its item array, and its vertices in place.
const UIVertex* VerticesOf(ManagedListFields& list, int32_t& count)
{
    // An empty list gives null for the vertices, so callers may only read through the pointer when
    // count is above zero.
    count = list.size;
    if (count < 0 || count > ScriptingArrayLength(list.items))
        RaiseArgumentException("The vertex list's count %d does not fit its item array.", count);
    return count > 0 ? static_cast<const UIVertex*>(ScriptingArrayElementAddress(list.items, 0, sizeof(UIVertex))) : nullptr;
}
}  // namespace

// Writes element i of each channel list from vertex i, so afterwards the eight lists have the
// count of the vertex list.
void CanvasRendererSplitUIVertexStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0,
                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2, ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                        ScriptingObjectPtr tangents)
{
    ManagedListFields& source = ListOrRaise(vertices);
    Channel channels[8];
    DescribeChannels(channels, positions, colors, uv0, uv1, uv2, uv3, normals, tangents);
    // A first pass over all channels, so that a null list raises before the first one has been
    // filled.
    for (const Channel& channel : channels)
        ListOrRaise(channel.list);
    int32_t count = 0;
    const UIVertex* in = VerticesOf(source, count);
    for (const Channel& channel : channels)
    {
        ManagedListFields& list = ListOrRaise(channel.list);
        uint8_t* out = PrepareList(list, count, channel.elementClass, channel.elementSize);
        // Gathers one field out of the interleaved vertices into a packed array: for normals,
        // element 2 comes from vertex 2 plus the offset of normal and lands at 2 *
        // sizeof(Vector3f).
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(out + size_t(i) * channel.elementSize, reinterpret_cast<const uint8_t*>(&in[i]) + channel.offset, channel.elementSize);
        FinishList(list, count);
    }
}

// Only the count of the vertex list matters here; the vertices are not read. Four vertices give
// the indices 0, 1, 2, 3.
void CanvasRendererSplitIndicesStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    ManagedListFields& source = ListOrRaise(vertices);
    ManagedListFields& target = ListOrRaise(indices);
    int32_t count = 0;
    VerticesOf(source, count);
    dynamic_array<int32_t> identity(kMemTempAlloc);
    identity.resize_uninitialized(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        identity[size_t(i)] = i;
    uint8_t* out = PrepareList(target, count, "Int32", sizeof(int32_t));
    if (count > 0)
        std::memcpy(out, identity.data(), size_t(count) * sizeof(int32_t));
    FinishList(target, count);
}

// Vertex k is put together from element indices[k] of each channel, so the result is as long as
// the index list. Indices 0, 2, 2 give three vertices, the last two equal.
void CanvasRendererCreateUIVertexStream(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0,
                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2, ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                        ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    ManagedListFields& target = ListOrRaise(vertices);
    ManagedListFields& order = ListOrRaise(indices);
    Channel channels[8];
    DescribeChannels(channels, positions, colors, uv0, uv1, uv2, uv3, normals, tangents);
    // Every index must be below every channel list's count (and that count inside its array): an index outside them is
    // refused before anything is read or written.
    int32_t shortest = INT32_MAX;
    // Start of each channel's elements, or null for an empty list. An empty channel makes shortest
    // 0, which refuses every index, so a null entry is not read.
    const uint8_t* sources[8];
    for (int c = 0; c < 8; ++c)
    {
        ManagedListFields& list = ListOrRaise(channels[c].list);
        if (list.size < 0 || list.size > ScriptingArrayLength(list.items))
            RaiseArgumentException("A channel list's count %d does not fit its item array.", list.size);
        // With seven lists of 4 elements and one of 3, shortest is 3 and index 3 is refused
        // although seven lists have it.
        shortest = list.size < shortest ? list.size : shortest;
        sources[c] = list.size > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(list.items, 0, channels[c].elementSize)) : nullptr;
    }
    const int32_t count = order.size;
    if (count < 0 || count > ScriptingArrayLength(order.items))
        RaiseArgumentException("The index list's count %d does not fit its item array.", count);
    const int32_t* wanted = count > 0 ? static_cast<const int32_t*>(ScriptingArrayElementAddress(order.items, 0, sizeof(int32_t))) : nullptr;
    for (int32_t k = 0; k < count; ++k)
        if (wanted[k] < 0 || wanted[k] >= shortest)
            RaiseIndexOutOfRangeException("Vertex index %d is outside the channel lists (%d elements).", wanted[k], shortest);
    // The vertices are assembled in temporary memory, and the target list is touched only after
    // the last channel has been read.
    dynamic_array<UIVertex> built(kMemTempAlloc);
    built.resize_uninitialized(size_t(count));
    for (int32_t k = 0; k < count; ++k)
        for (int c = 0; c < 8; ++c)
            std::memcpy(reinterpret_cast<uint8_t*>(&built[size_t(k)]) + channels[c].offset, sources[c] + size_t(wanted[k]) * channels[c].elementSize,
                        channels[c].elementSize);
    uint8_t* out = PrepareList(target, count, "UIVertex", sizeof(UIVertex));
    if (count > 0)
        std::memcpy(out, built.data(), size_t(count) * sizeof(UIVertex));
    // With no indices the target ends up empty: its size becomes 0 and its version still goes up.
    FinishList(target, count);
}
