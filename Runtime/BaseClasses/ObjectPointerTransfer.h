// Transfers of fields that hold a direct pointer to another engine object (a component's game
// object, a transform's father and children): stored as a persistent pointer, turned back into a
// pointer after reading or remapping. References read on a loading thread (transfer flag
// 0x800000) go through the threaded lookup; one that does not name an object of the expected
// kind becomes null.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferFlags.h"

template<class TF>
Object* ResolveTransferredReference(TF& transfer, int32_t instanceID, const TypeRecord* kind)
{
    return ResolveTyped(instanceID, (transfer.GetFlags() & kTransferThreadedReferenceResolution) != 0, kind);
}

// Whether the transfer changes the pointers it visits (reading, or remapping with write-back).
template<class TF>
bool TransferRewritesPointers(TF& transfer)
{
    if constexpr (TF::kIsReading)
        return true;
    else if constexpr (TF::kRemapsReferences)
        return transfer.IsWritingBack();
    else
        return false;
}

template<class TF, class T>
void TransferObjectPointer(TF& transfer, const char* name, T*& pointer, uint32_t metaFlags, const TypeRecord* kind)
{
    PPtr<T> reference(pointer);
    TransferField(transfer, name, reference, metaFlags);
    if (TransferRewritesPointers(transfer))
    {
        // A field the stored data lack keeps its value.
        if constexpr (TF::kReadsByName)
            if (!transfer.DidReadLastField())
                return;
        pointer = static_cast<T*>(ResolveTransferredReference(transfer, reference.GetInstanceID(), kind));
    }
}

// A vector of object pointers under the element type T (the stored element type "PPtr<T>").
template<class TF, class T>
void TransferObjectPointerArray(TF& transfer, const char* name, dynamic_array<T*>& pointers, uint32_t metaFlags, const TypeRecord* kind)
{
    dynamic_array<PPtr<T>> references(kMemTempAlloc);
    if constexpr (!TF::kIsReading)
    {
        references.reserve(pointers.size());
        for (T* pointer : pointers)
            references.push_back(PPtr<T>(pointer));
    }
    TransferField(transfer, name, references, metaFlags);
    if (TransferRewritesPointers(transfer))
    {
        if constexpr (TF::kReadsByName)
            if (!transfer.DidReadLastField())
                return;
        pointers.resize_uninitialized(references.size());
        for (size_t i = 0; i < references.size(); ++i)
            pointers[i] = static_cast<T*>(ResolveTransferredReference(transfer, references[i].GetInstanceID(), kind));
    }
}
