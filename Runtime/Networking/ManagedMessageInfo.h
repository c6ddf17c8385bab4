// The managed NetworkMessageInfo's layout, as scripts' networking methods take it by value.
#pragma once
#include <cstdint>
#include "Runtime/Networking/NetworkView.h"

struct ManagedMessageInfo
{
    double timestamp;
    int32_t sender;
    int32_t viewID;  // the view id's identifier
};

inline ManagedMessageInfo ToManagedMessageInfo(const NetworkMessageInfo& info)
{
    return {info.timestamp, info.sender, static_cast<int32_t>(info.viewID.id)};
}
