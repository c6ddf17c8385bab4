#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

FileCacherRead::FileCacherRead(MemoryLabel label, const core::string& path, uint64_t blockSize, bool readAhead, int32_t maxRunBlocks)
    : m_Label(label), m_BlockSize(blockSize), m_FileLength(0), m_Path(ResolveAbsolutePath(path)), m_ReadAhead(readAhead ? 1 : 0),
      m_MaxRunBlocks(maxRunBlocks > 1 ? maxRunBlocks : 1)
{
    m_FileLength = FileSizeAt(m_Path);
    for (int i = 0; i < kInitialSlotCount; ++i)
        AddSlot();
    m_DirectRequest.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        Wait(i);
        FreeWithLabel(m_Slots[i].buffer, m_Label);
    }
    if (m_FileOpen)
        m_File.Close();
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseCachedFile(m_Path);
}

bool FileCacherRead::AddSlot()
{
    if (m_SlotCount == kMaxSlots)
        return false;
    void* buffer = AllocateWithLabel(m_BlockSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (buffer == nullptr)
        return false;
    Slot& slot = m_Slots[m_SlotCount];
    slot.buffer = static_cast<uint8_t*>(buffer);
    slot.capacity = m_BlockSize;
    slot.block = -1;
    slot.blockCount = 1;
    slot.locked = 0;
    m_Requests[m_SlotCount].path = m_Path;
    m_SlotCount++;
    return true;
}

int FileCacherRead::TakeFreeSlot()
{
    int waitable = -1;
    for (int i = m_SlotCount - 1; i >= 0; --i)
    {
        if (m_Slots[i].locked != 0)
            continue;
        if (!InFlight(i))
            return i;
        waitable = i;
    }
    if (waitable >= 0)
    {
        Wait(waitable);
        return waitable;
    }
    if (AddSlot())
        return m_SlotCount - 1;
    return -1;
}

void FileCacherRead::Wait(int slot)
{
    if (!InFlight(slot))
        return;
    if (AsyncReadManager* manager = GetAsyncReadManager())
    {
        // A read-ahead the reader thread has not started yet is read here rather than waited
        // for: waking that thread would cost more than the read.
        if (manager->Withdraw(&m_Requests[slot]))
            manager->ReadSynchronously(&m_Requests[slot]);
        else
            manager->WaitForCompletion(&m_Requests[slot]);
    }
}

void FileCacherRead::ReadNow(AsyncReadRequest& request)
{
    if (AsyncReadManager* manager = GetAsyncReadManager())
    {
        manager->ReadSynchronously(&request);
        return;
    }
    if (!m_FileOpen)
        m_FileOpen = m_File.OpenPath(m_Path.c_str(), kFileOpenRead);
    uint64_t read = 0;
    // A range that runs past the end of the file is a failure, not a partly filled buffer.
    bool ok = m_FileOpen && m_File.ReadAt(request.offset, request.size, request.buffer, &read) && read == request.size;
    request.status.store(ok ? kAsyncReadDone : kAsyncReadFailed, std::memory_order_release);
}

int32_t FileCacherRead::RunLengthAt(int slot, int32_t block)
{
    // Called for blocks that start inside the file only.
    if (m_MaxRunBlocks == 1)
        return 1;
    // A read that goes on where the last one ended is part of an in-order pass: its run doubles.
    m_RunBlocks = block == m_NextRunBlock ? (m_RunBlocks < m_MaxRunBlocks / 2 ? m_RunBlocks * 2 : m_MaxRunBlocks) : 1;
    int32_t count = m_RunBlocks;
    const uint64_t blocksInFile = (m_FileLength - static_cast<uint64_t>(block) * m_BlockSize + m_BlockSize - 1) / m_BlockSize;
    if (static_cast<uint64_t>(count) > blocksInFile)
        count = static_cast<int32_t>(blocksInFile);
    // No two slots hold the same block: the run stops before a block another slot holds, so a
    // block has one slot to be locked and unlocked in.
    for (int i = 0; i < m_SlotCount; ++i)
        if (i != slot && m_Slots[i].block > block && m_Slots[i].block - block < count)
            count = m_Slots[i].block - block;
    Slot& target = m_Slots[slot];
    const uint64_t bytes = static_cast<uint64_t>(count) * m_BlockSize;
    if (bytes > target.capacity)
    {
        // The slot is neither locked nor being read, so its buffer may be replaced; without memory
        // for a larger one the run is what the buffer holds.
        void* larger = AllocateWithLabel(bytes, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (larger != nullptr)
        {
            FreeWithLabel(target.buffer, m_Label);
            target.buffer = static_cast<uint8_t*>(larger);
            target.capacity = bytes;
        }
        else
            count = static_cast<int32_t>(target.capacity / m_BlockSize);
    }
    m_NextRunBlock = block + count;
    return count;
}

bool FileCacherRead::PrepareFill(int slot, int32_t block)
{
    AsyncReadRequest& request = m_Requests[slot];
    uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    const int32_t count = offset < m_FileLength ? RunLengthAt(slot, block) : 1;
    m_Slots[slot].block = block;
    m_Slots[slot].blockCount = count;
    request.buffer = m_Slots[slot].buffer;
    request.offset = offset;
    if (offset >= m_FileLength)
    {
        request.size = 0;
        request.status.store(kAsyncReadDone, std::memory_order_release);
        return false;
    }
    uint64_t left = m_FileLength - offset;
    uint64_t wanted = static_cast<uint64_t>(count) * m_BlockSize;
    request.size = left < wanted ? left : wanted;
    return true;
}

void FileCacherRead::FillSynchronously(int slot, int32_t block)
{
    if (PrepareFill(slot, block))
        ReadNow(m_Requests[slot]);
}

void FileCacherRead::FillAsynchronously(int slot, int32_t block)
{
    if (!PrepareFill(slot, block))
        return;
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->Request(&m_Requests[slot]);
    else
        ReadNow(m_Requests[slot]);
}

void FileCacherRead::LockInSlot(int slot, int32_t block, uint8_t** start, uint8_t** end)
{
    Slot& s = m_Slots[slot];
    s.locked++;
    m_LastSlot = slot;
    // The block's part of the bytes the run asked for (none past the end of the file).
    const uint64_t offset = static_cast<uint64_t>(block - s.block) * m_BlockSize;
    const uint64_t asked = m_Requests[slot].size;
    const uint64_t left = asked > offset ? asked - offset : 0;
    *start = s.buffer + (offset < asked ? offset : asked);
    *end = *start + (left < m_BlockSize ? left : m_BlockSize);
}

bool FileCacherRead::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    // Objects read one after another mostly sit in the block locked last, or in the next block of
    // its run: a slot holding it whose read has ended needs no search and no wait.
    const int last = m_LastSlot;
    if (Holds(last, block) && m_Requests[last].GetStatus() == kAsyncReadDone)
    {
        LockInSlot(last, block, start, end);
        ReadAheadAfter(last);
        return true;
    }
    int slot = -1;
    for (int i = 0; i < m_SlotCount; ++i)
        if (Holds(i, block))
            slot = i;
    if (slot >= 0)
    {
        Wait(slot);
        // A block whose earlier read failed gets one more synchronous try, unless another reader
        // holds what is in the slot.
        if (m_Requests[slot].GetStatus() == kAsyncReadFailed && m_Slots[slot].locked == 0)
            FillSynchronously(slot, block);
    }
    else
    {
        slot = TakeFreeSlot();
        if (slot < 0)
        {
            VELMO_LOG_ERROR_FORMAT("Every block of the file cache of %s is in use; block %d cannot be read.", m_Path.c_str(), int(block));
            *start = *end = nullptr;
            return false;
        }
        FillSynchronously(slot, block);
    }
    Wait(slot);
    LockInSlot(slot, block, start, end);
    bool ok = m_Requests[slot].GetStatus() == kAsyncReadDone;

    ReadAheadAfter(slot);
    return ok;
}

void FileCacherRead::ReadAheadAfter(int slot)
{
    if (!m_ReadAhead)
        return;
    // The block after the slot's run: for runs of one block, the block after the one locked.
    const int32_t next = m_Slots[slot].block + m_Slots[slot].blockCount;
    if (static_cast<uint64_t>(next) * m_BlockSize >= m_FileLength)
        return;
    int target = -1;
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if (Holds(i, next))
            return;
        if (i != slot && target < 0 && m_Slots[i].locked == 0 && !InFlight(i))
            target = i;
    }
    if (target >= 0)
        FillAsynchronously(target, next);
}

void FileCacherRead::UnlockCacheBlock(int32_t block)
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if (Holds(i, block) && m_Slots[i].locked > 0)
        {
            m_Slots[i].locked--;
            return;
        }
    }
}

bool FileCacherRead::DirectRead(void* destination, uint64_t position, uint64_t count)
{
    if (position > m_FileLength || m_FileLength - position < count)
        VELMO_LOG_ERROR("m_FileSize - position < size");
    m_DirectRequest.buffer = destination;
    m_DirectRequest.offset = position;
    m_DirectRequest.size = count;
    ReadNow(m_DirectRequest);
    return m_DirectRequest.GetStatus() == kAsyncReadDone;
}
