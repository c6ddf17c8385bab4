/*
 * Copies one object onto another through a temporary byte array: the source's VirtualTransfer runs
 * against a writer, then the destination's runs against a reader over the same bytes. The stream
 * carries no field names or types, so both objects must visit the same fields in the same order,
 * under the same flags. CopySerializedData checks the types before any byte moves.
 */
#include "Runtime/Serialize/SerializedFileObjectCopy.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags)
{
    // Drops earlier content, so the size checked at the end counts this object's bytes alone.
    buffer.resize_uninitialized(0);
    MemoryCacheWriter writer(buffer);
    StreamWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&writer);
    object.VirtualTransfer(transfer);
    // The position counts the bytes the transfer handed over; once writing is completed the array
    // must hold exactly that many, so 20 bytes transferred must leave a size of 20.
    uint64_t end = transfer.GetWriter().GetPosition();
    bool completed = transfer.GetWriter().CompleteWriting();
    if (!completed || end != buffer.size())
        VELMO_LOG_ERROR("Error while writing serialized data.");
}

void ReadObjectFromBuffer(Object& object, const dynamic_array<uint8_t>& buffer, uint32_t flags)
{
    MemoryCacheReader reader(buffer);
    StreamReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetReader().Init(&reader, 0, buffer.size());
    object.VirtualTransfer(transfer);
    // The block reader stops at the array's end and flags the attempt, so the flag counts too.
    if (transfer.GetReader().End() > buffer.size() || transfer.GetReader().HasError())
        VELMO_LOG_ERROR("Error while reading serialized data.");
}

void CopySerializedData(Object& source, Object& destination)
{
    if (source.GetTypeRecord() != destination.GetTypeRecord())
    {
        VELMO_LOG_ERROR("Source and Destination Types do not match");
        return;
    }
    // Equal type records do not settle the match when the layout depends on the instance, so both
    // trees are built with the flags the copy uses and compared.
    if (source.NeedsPerInstanceLayout(&destination))
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        GenerateTypeTree(source, sourceTree, kTransferSkipOwnerBoundFields);
        GenerateTypeTree(destination, destinationTree, kTransferSkipOwnerBoundFields);
        if (!IsEqualTypeTree(sourceTree.Root(), destinationTree.Root()))
        {
            VELMO_LOG_ERROR("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToBuffer(source, buffer, kTransferSkipOwnerBoundFields);
    ReadObjectFromBuffer(destination, buffer, kTransferSkipOwnerBoundFields);
    destination.CheckConsistency();
    destination.PostLoad(0);
}
