// What the puzzle model's bodies share: raising the game's plain errors, making coordinates and coordinate lists,
// and the event-field update loop of the board's callbacks.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace game
{
// A line in the engine's log: an error or an information line.
inline void LogText(bool error, const std::string& text)
{
    CorvanObject* message = &corvan::vm::NewStringFromUtf8(text.c_str())->object;
    if (error)
        VelmoEngine_Debug_LogErrorMessage(message, nullptr);
    else
        VelmoEngine_Debug_LogMessage(message, nullptr);
}

using CoordList = System_Collections_Generic_List_1_Game_GridCoord;

constexpr Game_GridCoord Coord(int32_t x, int32_t y) { return Game_GridCoord{x, y}; }
constexpr bool SameCoord(Game_GridCoord a, Game_GridCoord b) { return a.x == b.x && a.y == b.y; }

// The text form of a coordinate, "(x, y)", for messages and ToString.
inline std::string CoordText(Game_GridCoord c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Raises a System.Exception (or the class given, which must take a message constructor of System.Exception's shape)
// carrying `message`.
[[noreturn]] inline void RaiseWithMessage(VmClassRecord* exceptionClass, const std::string& message)
{
    auto* exception = corvan::vm::NewObject<System_Exception>(exceptionClass);
    System_Exception_ctor_Message(exception, corvan::vm::NewStringFromUtf8(message.c_str()), nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

[[noreturn]] inline void RaiseArgumentError(VmClassRecord* argumentExceptionClass, const std::string& message)
{
    auto* exception = corvan::vm::NewObject<System_ArgumentException>(argumentExceptionClass);
    System_ArgumentException_ctor_Message(exception, corvan::vm::NewStringFromUtf8(message.c_str()), nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

inline CoordList* NewCoordList(VmClassRecord* listClass, int32_t capacity)
{
    auto* list = corvan::vm::NewObject<CoordList>(listClass);
    System_Collections_Generic_List_1_Game_GridCoord_ctor_1(list, capacity, nullptr);
    return list;
}

inline int32_t CountOf(CoordList* list) { return System_Collections_Generic_List_1_Game_GridCoord_get_Count(list, nullptr); }
inline Game_GridCoord CoordAt(CoordList* list, int32_t i)
{
    return System_Collections_Generic_List_1_Game_GridCoord_get_Item(list, i, nullptr);
}
inline void Append(CoordList* list, Game_GridCoord c) { System_Collections_Generic_List_1_Game_GridCoord_Add(list, c, nullptr); }

// The hex direction numbers of the canonical offsets, Up first, clockwise.
constexpr Game_GridCoord kHexOffsets[6] = {{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}};
constexpr int32_t kHexDirectionCount = 6;
constexpr int32_t kSquareDirectionCount = 4;
constexpr Game_GridCoord kInvalidPosition{-1, -1};

// The neighbour of `p` in hex direction `value`: even columns sit half a row higher than odd ones.
constexpr Game_GridCoord HexNeighbour(Game_GridCoord p, int32_t value)
{
    const bool odd = (p.x & 1) != 0;
    switch (value)
    {
    case Game_HexDirection_Up: return Coord(p.x, p.y + 1);
    case Game_HexDirection_UpRight: return odd ? Coord(p.x + 1, p.y) : Coord(p.x + 1, p.y + 1);
    case Game_HexDirection_DownRight: return odd ? Coord(p.x + 1, p.y - 1) : Coord(p.x + 1, p.y);
    case Game_HexDirection_Down: return Coord(p.x, p.y - 1);
    case Game_HexDirection_DownLeft: return odd ? Coord(p.x - 1, p.y - 1) : Coord(p.x - 1, p.y);
    default: return odd ? Coord(p.x - 1, p.y) : Coord(p.x - 1, p.y + 1);
    }
}

// The accessor loop of an event field: combine (or remove) against the value read, publish it only if the field
// still holds that value, else try again with what it holds now.
template <typename Delegate, typename Change>
inline void UpdateEvent(Delegate** field, Change change)
{
    Delegate* current = __atomic_load_n(field, __ATOMIC_SEQ_CST);
    Delegate* previous = nullptr;
    do
    {
        previous = current;
        auto* updated = reinterpret_cast<Delegate*>(change(reinterpret_cast<System_Delegate*>(previous)));
        current = reinterpret_cast<Delegate*>(System_Threading_Interlocked_CompareExchange_Object(
            reinterpret_cast<CorvanObject**>(field), reinterpret_cast<CorvanObject*>(updated),
            reinterpret_cast<CorvanObject*>(previous), nullptr));
    } while (current != previous);
}

template <typename Delegate>
inline void Subscribe(Delegate** field, Delegate* value)
{
    UpdateEvent(field, [&](System_Delegate* previous) {
        return System_Delegate_Combine(previous, reinterpret_cast<System_Delegate*>(value), nullptr);
    });
}

template <typename Delegate>
inline void Unsubscribe(Delegate** field, Delegate* value)
{
    UpdateEvent(field, [&](System_Delegate* previous) {
        return System_Delegate_Remove(previous, reinterpret_cast<System_Delegate*>(value), nullptr);
    });
}
} // namespace game
