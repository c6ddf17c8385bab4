// "Namespace.Class" of a runtime class, or the bare name in the global namespace: the type name exception texts use.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <string>

namespace velmo_engine_bodies
{
inline std::string QualifiedClassName(const VmClassRecord* klass)
{
    std::string name;
    if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        name.append(klass->namespaze).append(".");
    return name.append(klass->name);
}
} // namespace velmo_engine_bodies
