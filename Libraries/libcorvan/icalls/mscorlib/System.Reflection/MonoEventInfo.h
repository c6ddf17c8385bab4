// System.Reflection.MonoEventInfo: what EventInfo reads of an event in one call.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection
{
struct EventInfoRecord;

class MonoEventInfo
{
public:
    // Declaring and reflected types, name, the add, remove and raise methods (null when absent), the attributes and
    // an empty array of other methods.
    static void Describe(CorvanObject* event, EventInfoRecord* info);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
