/*
 * Runs an object's VirtualTransfer with different transfer classes: to write it, read it back,
 * describe its layout or remap its references. Each function sets up its transfer and hands it to
 * the object, and those that read or write then ask the reader or writer how it went.
 */
#include "Runtime/Serialize/ObjectTransfer.h"

int64_t WriteObjectToCache(Object& object, CacheWriterBase& cache, uint32_t flags)
{
    StreamWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&cache);
    object.VirtualTransfer(transfer);
    // The position is taken before CompleteWriting, and -1 replaces it when that call fails.
    int64_t written = static_cast<int64_t>(transfer.GetWriter().GetPosition());
    return transfer.GetWriter().CompleteWriting() ? written : -1;
}

bool ReadObjectFromCache(Object& object, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label)
{
    uint64_t end;
    bool error;
    // The byte order decides the transfer's type, hence two branches with the same steps.
    if (flags & kTransferSwapEndianess)
    {
        SwappedStreamReadTransfer transfer(flags, label);
        transfer.GetReader().Init(&cache, position, size);
        object.VirtualTransfer(transfer);
        end = transfer.GetReader().End();
        error = transfer.GetReader().HasError();
    }
    else
    {
        StreamReadTransfer transfer(flags, label);
        transfer.GetReader().Init(&cache, position, size);
        object.VirtualTransfer(transfer);
        end = transfer.GetReader().End();
        error = transfer.GetReader().HasError();
    }
    // The stored bytes must be used up exactly: from position 100 with size 40 the reader has to
    // end at 140.
    return !error && end == position + size;
}

bool ReadObjectByName(Object& object, TypeTreeNodeRef storedRoot, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label)
{
    TypeTreeReadTransfer transfer(storedRoot, position, size, flags, label);
    transfer.GetReader().Init(&cache, position, size);
    object.VirtualTransfer(transfer);
    // The end position is not compared here; only a reader error gives false.
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    const TypeRecord* type = object.GetTypeRecord();
    // A missing type record or a size that is not positive becomes 0.
    size_t size = type != nullptr && type->size > 0 ? static_cast<size_t>(type->size) : 0;
    TypeTreeGenerateTransfer transfer(tree, flags, &object, size);
    object.VirtualTransfer(transfer);
}

void RemapObjectReferences(Object& object, GenerateIDFunctor& functor, uint32_t flags, bool writeBack)
{
    ReferenceRemapTransfer transfer(flags, writeBack);
    transfer.SetFunctor(&functor);
    object.VirtualTransfer(transfer);
}
