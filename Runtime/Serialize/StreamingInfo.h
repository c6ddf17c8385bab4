// StreamingInfo: where an object's bulk data lie in a companion resource file: offset, size, path.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/TransferField.h"

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    static constexpr bool kMightContainObjectReferences = false;

    // The path's string aligns itself, which also aligns the end of the record.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "offset", offset);
        TransferField(transfer, "size", size);
        TransferField(transfer, "path", path);
    }
};
