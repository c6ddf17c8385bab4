// The engine object's instance id, read by managed code straight from the object: inline, so a caller pays a few
// loads. The generated header includes this file last.
#pragma once

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cstring>

// The id is read from the engine object itself; the engine is asked for its place in the object only once.
inline int32_t VelmoEngine_Object_ReadInstanceId(VelmoEngine_Object* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Object_ReadInstanceId_Uses();
    if (corvan::vm::CodegenNullCheck(receiver)->cachedPtr == 0)
        return 0;
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Object_StaticFields>(uses.Object);
    if (statics->instanceIdOffset == -1)
        statics->instanceIdOffset = VelmoEngine_Object_GetOffsetOfInstanceIDInCPlusPlusObject(nullptr);
    int32_t id = 0;
    std::memcpy(&id, reinterpret_cast<const char*>(receiver->cachedPtr) + statics->instanceIdOffset, sizeof id);
    return id;
}

inline int32_t VelmoEngine_Object_GetInstanceID(VelmoEngine_Object* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Object_ReadInstanceId(receiver, nullptr);
}
