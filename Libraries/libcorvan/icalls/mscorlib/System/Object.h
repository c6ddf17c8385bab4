// The basic object operations of System.Object: its type, hash code and shallow copy.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System
{
class Object
{
public:
    static CorvanObject* TypeObjectOf(CorvanObject* object);
    // Fixed for the object's life: objects never move.
    static int32_t GetHashCode(CorvanObject* object);
    // Every field copied; a class with a finalizer gets the copy registered for finalization.
    static CorvanObject* ShallowCopy(CorvanObject* object);
};
} // namespace corvan::icalls::mscorlib::System
