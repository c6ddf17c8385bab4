/*
 * Reads object references and typeless byte runs for both byte orders.
 */
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

template<bool kSwap>
void StreamReadTransferBase<kSwap>::TransferInstanceID(int32_t& instanceID)
{
    int32_t fileID;
    int64_t pathID;
    m_Reader.Read(&fileID, sizeof(fileID));
    m_Reader.Read(&pathID, sizeof(pathID));
    if constexpr (kSwap)
    {
        SwapValueBytes(fileID);
        SwapValueBytes(pathID);
    }
    // Without this flag the first number is the instance ID itself, and the path number is read
    // only to move the stream past its 8 bytes.
    if (m_Flags & kTransferReadWriteFromSerializedFile)
    {
        FileObjectRef reference;
        reference.fileIndex = fileID;
        reference.localIdentifier = pathID;
        instanceID = FileObjectRefToInstanceID(reference);
    }
    else
        instanceID = fileID;
}

template<bool kSwap>
void StreamReadTransferBase<kSwap>::TransferTypelessBytes(void* data, int32_t byteCount)
{
    if (byteCount <= 0)
        return;
    if (data != nullptr)
        m_Reader.ReadLarge(data, static_cast<size_t>(byteCount));
    else
        m_Reader.Skip(static_cast<uint64_t>(byteCount));
    m_Reader.Align();
}

// The template bodies are visible only in this source, so both byte orders are instantiated here
// to satisfy the header's extern declarations.
template class StreamReadTransferBase<false>;
template class StreamReadTransferBase<true>;
