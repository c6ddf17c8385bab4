// The transfer operations of engine classes: the six VirtualTransfer operations a class defines
// with one macro around its Transfer template. Part of the transfer protocol, so the object model's
// own classes use it; the driving calls for whole objects are in ObjectTransfer.h.
#pragma once
#include "Runtime/Serialize/TransferUtility.h"

// The root of an object: "Base" with the class's registered name for the describing transfers.
template<class TF, class T>
void TransferObjectRoot(TF& transfer, T& object)
{
    TransferRoot(transfer, object, object.GetTypeRecord()->className);
}

// In the class body: the template routine and the six operations that call it.
#define VELMO_DECLARE_OBJECT_TRANSFERS                                  \
    template<class TransferFunction>                                   \
    void Transfer(TransferFunction& transfer);                         \
    void VirtualTransfer(StreamWriteTransfer& transfer) override;      \
    void VirtualTransfer(StreamReadTransfer& transfer) override;       \
    void VirtualTransfer(ReferenceRemapTransfer& transfer) override;   \
    void VirtualTransfer(TypeTreeGenerateTransfer& transfer) override; \
    void VirtualTransfer(SwappedStreamReadTransfer& transfer) override; \
    void VirtualTransfer(TypeTreeReadTransfer& transfer) override;

// In the class's source file, after the Transfer template's definition. The routine is also
// instantiated for every transfer class, so derived classes in other files can call it first.
#define VELMO_IMPLEMENT_OBJECT_TRANSFERS(ClassName)                                                                 \
    void ClassName::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }         \
    void ClassName::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }          \
    void ClassName::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }      \
    void ClassName::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }    \
    void ClassName::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }   \
    void ClassName::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }    \
    template void ClassName::Transfer(StreamWriteTransfer&);                                                     \
    template void ClassName::Transfer(StreamReadTransfer&);                                                      \
    template void ClassName::Transfer(ReferenceRemapTransfer&);                                                  \
    template void ClassName::Transfer(TypeTreeGenerateTransfer&);                                                \
    template void ClassName::Transfer(SwappedStreamReadTransfer&);                                               \
    template void ClassName::Transfer(TypeTreeReadTransfer&);

