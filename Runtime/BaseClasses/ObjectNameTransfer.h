// The "m_Name" field of objects that carry their own name (assets, script behaviours).
#pragma once
#include <utility>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/TransferField.h"

// Names read from files are held under the string label, not the object's; a read by field name that
// finds no "m_Name" keeps the name the object has.
template<class TransferFunction>
void TransferObjectName(TransferFunction& transfer, core::string& name)
{
    if constexpr (TransferFunction::kIsReading)
    {
        core::string read(kMemString);
        TransferField(transfer, "m_Name", read, 1);
        bool found = true;
        if constexpr (TransferFunction::kReadsByName)
            found = transfer.DidReadLastField();
        if (found)
            name = std::move(read);
    }
    else
        TransferField(transfer, "m_Name", name, 1);
}
