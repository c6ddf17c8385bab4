// A stored layer mask ("BitField" with its "m_Bits"), as lights and reflection probes keep their culling masks.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/TransferField.h"

struct StoredLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferField(transfer, "m_Bits", m_Bits, 0x400001);
    }
};
