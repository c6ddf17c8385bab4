// Native stand-ins for the managed values the Game Center module makes, so its tests need no runtime: texts are
// interned engine strings, textures their engine objects (destroyed by Forget), arrays plain byte blocks; and the
// recorder of every call managed code would receive.
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"

namespace gc_test
{
// What TextOf answers for a null text, so that a recorded call shows null apart from an empty
// string.
inline const char kNullText[] = "(null)";

struct FakeArray
{
    // Number of elements, not bytes: 3 records of 16 bytes give a count of 3 and 48 bytes.
    int32_t count = 0;
    std::vector<uint8_t> bytes;
};

struct FakeHeap
{
    std::mutex lock;
    // Deques, because adding at the end leaves the existing elements where they are. The pointers
    // Text and Records hand out point at these elements, and a growing vector would move them.
    std::deque<std::string> texts;
    std::vector<Object*> objects;
    std::deque<FakeArray> arrays;
};
inline FakeHeap& Heap()
{
    static FakeHeap heap;
    return heap;
}

inline ScriptingStringPtr Text(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(Heap().lock);
    Heap().texts.emplace_back(utf8);
    return reinterpret_cast<ScriptingStringPtr>(&Heap().texts.back());
}
// Undoes the cast made by Text, so only pointers from Text may come here, and not after Forget.
inline std::string TextOf(ScriptingStringPtr text)
{
    return text != nullptr ? *reinterpret_cast<std::string*>(text) : kNullText;
}
// The wrapper is the object's own address, which is why Native needs no lookup. A null object
// gives a null wrapper; its entry is skipped in Forget.
inline ScriptingObjectPtr Wrapper(Object* object)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    Heap().objects.push_back(object);
    return reinterpret_cast<ScriptingObjectPtr>(object);
}
inline Object* Native(ScriptingObjectPtr wrapper)
{
    return reinterpret_cast<Object*>(wrapper);
}
inline void Keep(ManagedObjectHandle& handle, ScriptingObjectPtr object)
{
    // Starts from a fresh handle so that nothing of the previous value stays in the other fields.
    handle = ManagedObjectHandle();
    handle.kind = object != nullptr ? ManagedObjectHandle::kKindStrongCached : ManagedObjectHandle::kKindNone;
    handle.cachedWrapper = object;
}
// The class name is ignored. The bytes start as zero, and a count of 0 gives an empty array, not
// null.
inline ScriptingArrayPtr Records(const char*, size_t elementSize, int32_t count)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    Heap().arrays.emplace_back();
    Heap().arrays.back().count = count;
    Heap().arrays.back().bytes.assign(elementSize * static_cast<size_t>(count), 0);
    return reinterpret_cast<ScriptingArrayPtr>(&Heap().arrays.back());
}
// Nothing is checked here: the array must not be null, the index must lie below its count, and
// elementSize must be the one given to Records. With 16-byte elements, index 2 starts at byte 32.
inline void* RecordAt(ScriptingArrayPtr array, int32_t index, size_t elementSize)
{
    return reinterpret_cast<FakeArray*>(array)->bytes.data() + elementSize * static_cast<size_t>(index);
}
inline int32_t RecordCount(ScriptingArrayPtr array)
{
    // -1 tells a null array from an empty one, which answers 0.
    return array != nullptr ? reinterpret_cast<FakeArray*>(array)->count : -1;
}
// Filled by position, so the order must follow the fields of GameCenterManagedValues.
inline const GameCenterManagedValues kValues = {&Text, &Wrapper, &Native, &Keep, &Records, &RecordAt};

// Destroys the textures made and forgets every value.
inline void Forget()
{
    // Texts and arrays handed out earlier dangle once this returns.
    std::lock_guard<std::mutex> guard(Heap().lock);
    for (Object* object : Heap().objects)
        if (object != nullptr)
            DestroyObjectChecked(object, false);
    Heap().objects.clear();
    Heap().texts.clear();
    Heap().arrays.clear();
}

inline int32_t Width(Object* texture)
{
    return texture != nullptr ? static_cast<Texture2D*>(texture)->GetDataWidth() : -1;
}
inline int32_t Height(Object* texture)
{
    return texture != nullptr ? static_cast<Texture2D*>(texture)->GetDataHeight() : -1;
}
} // namespace gc_test
