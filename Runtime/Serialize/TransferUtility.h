// Driving a transfer over a value that has a Transfer routine (a struct or an engine class's data):
// write it to memory, read it back plainly or by name, generate its type tree, remap its
// references. Engine objects go through their VirtualTransfer operations (ObjectTransfer.h).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// The routine of a root value; the describing transfers open the root field "Base" around it.
template<class TF, class T>
void TransferRoot(TF& transfer, T& value, const char* typeName)
{
    if constexpr (TF::kGeneratesTypeTree || TF::kReadsByName)
    {
        transfer.BeginField(CommonString(kCommon_Base), typeName, &value, 0);
        value.Transfer(transfer);
        transfer.EndField();
    }
    else
        value.Transfer(transfer);
}

// Writes the value's stream to a cache writer; false when the writer refuses to complete.
template<class T>
bool WriteToCache(T& value, CacheWriterBase& cache, uint32_t flags = 0)
{
    StreamWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&cache);
    TransferRoot(transfer, value, T::GetTypeString());
    return transfer.GetWriter().CompleteWriting();
}

// Replaces data with the value's stream.
template<class T>
bool WriteToMemory(T& value, dynamic_array<uint8_t>& data, uint32_t flags = 0)
{
    data.clear_elements();
    MemoryCacheWriter cache(data);
    return WriteToCache(value, cache, flags);
}

// Reads [position, position + size) of the cache into the value; true when exactly those bytes
// were consumed without a read error.
template<class T>
bool ReadFromCache(T& value, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags = 0)
{
    if (flags & kTransferSwapEndianess)
    {
        SwappedStreamReadTransfer transfer(flags);
        transfer.GetReader().Init(&cache, position, size);
        TransferRoot(transfer, value, T::GetTypeString());
        uint64_t end = transfer.GetReader().End();
        return end == position + size && !transfer.GetReader().HasError();
    }
    StreamReadTransfer transfer(flags);
    transfer.GetReader().Init(&cache, position, size);
    TransferRoot(transfer, value, T::GetTypeString());
    uint64_t end = transfer.GetReader().End();
    return end == position + size && !transfer.GetReader().HasError();
}

template<class T>
bool ReadFromMemory(T& value, const dynamic_array<uint8_t>& data, uint32_t flags = 0)
{
    MemoryCacheReader cache(data);
    return ReadFromCache(value, cache, 0, data.size(), flags);
}

template<class T>
void GenerateTypeTree(T& value, TypeTree& tree, uint32_t flags = 0)
{
    TypeTreeGenerateTransfer transfer(tree, flags, &value, sizeof(T));
    TransferRoot(transfer, value, T::GetTypeString());
}

// Reads the value from data laid out as the stored tree says; false on a read error.
template<class T>
bool ReadByName(T& value, TypeTreeNodeRef storedRoot, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags = 0)
{
    TypeTreeReadTransfer transfer(storedRoot, position, size, flags, kMemDefault);
    transfer.GetReader().Init(&cache, position, size);
    TransferRoot(transfer, value, T::GetTypeString());
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}

template<class T>
void RemapReferences(T& value, GenerateIDFunctor& functor, uint32_t flags, bool writeBack)
{
    ReferenceRemapTransfer transfer(flags, writeBack);
    transfer.SetFunctor(&functor);
    value.Transfer(transfer);
}
