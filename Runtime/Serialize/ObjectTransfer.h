// Engine objects and the transfer classes: the six VirtualTransfer operations a class defines with
// one macro, and the driving calls for whole objects (write, read plainly or by name, generate the
// type tree, remap references).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Object.h"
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

// In the class's source file, after the Transfer template's definition.
#define VELMO_IMPLEMENT_OBJECT_TRANSFERS(ClassName)                                                                 \
    void ClassName::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }         \
    void ClassName::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }          \
    void ClassName::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }      \
    void ClassName::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }    \
    void ClassName::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }   \
    void ClassName::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }

// Bytes written, or -1 when the writer refused to complete.
int64_t WriteObjectToCache(Object& object, CacheWriterBase& cache, uint32_t flags);
// Reads the object from [position, position + size); true when exactly those bytes were consumed
// without a read error (flag 0x200 selects the byte-swapping reader).
bool ReadObjectFromCache(Object& object, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label);
bool ReadObjectByName(Object& object, TypeTreeNodeRef storedRoot, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label);
// The running type tree of the object's class (byte offsets relative to the object).
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags);
void RemapObjectReferences(Object& object, GenerateIDFunctor& functor, uint32_t flags, bool writeBack);
