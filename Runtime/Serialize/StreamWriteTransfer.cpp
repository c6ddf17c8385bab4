/*
 * Writes object references, and typeless byte runs with their counts.
 */
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

void StreamWriteTransfer::TransferInstanceID(int32_t& instanceID)
{
    // Without the serialized-file flag the ID goes out unchanged beside a zero path: instance 42
    // is written as 42 and 0. The field thus takes 12 bytes in either mode.
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if (m_Flags & kTransferReadWriteFromSerializedFile)
    {
        FileObjectRef reference = InstanceIDToFileObjectRef(instanceID);
        fileID = reference.fileIndex;
        pathID = reference.localIdentifier;
    }
    m_Writer.Write(&fileID, sizeof(fileID));
    m_Writer.Write(&pathID, sizeof(pathID));
}

void StreamWriteTransfer::TransferTypelessSize(const char*, int32_t& byteCount, uint32_t)
{
    m_Writer.Write(&byteCount, sizeof(byteCount));
}

void StreamWriteTransfer::TransferTypelessBytes(void* data, int32_t byteCount)
{
    if (byteCount > 0)
        m_Writer.Write(data, static_cast<size_t>(byteCount));
    m_Writer.Align();
}
