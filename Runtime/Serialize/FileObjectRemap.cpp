/*
 * Translates both ways between instance identifiers and objects in serialized files. A lookup asks
 * the current range first, where the answer is plain arithmetic, and then the maps, which are
 * filled and erased together. SetRange and single allocations advance the same counter, which
 * keeps a range apart from the identifiers handed out after it.
 */
#include "Runtime/Serialize/FileObjectRemap.h"
#include <limits>

namespace
{
// The largest even int32_t, 2147483646, as identifiers advance in steps of 2.
constexpr int64_t kLargestInstanceID = std::numeric_limits<int32_t>::max() - 1;
}

int32_t FileObjectRemap::RangeInstanceID(int32_t fileIndex, int64_t localIdentifier) const
{
    if (m_RangeFile == -1 || fileIndex != m_RangeFile || localIdentifier < 0)
        return 0;
    // Only local identifiers the range covers: one above the largest loaded would land beyond the
    // range end, where the counter hands identifiers to other objects.
    if (localIdentifier > (int64_t(m_RangeEnd) - m_RangeBase) / 2)
        return 0;
    // With base 12 and end 18, local identifier 3 gives 18, and 4 is already refused above.
    return static_cast<int32_t>(int64_t(m_RangeBase) + 2 * localIdentifier);
}

bool FileObjectRemap::InstanceIDToFileObjectRef(int32_t instanceID, FileObjectRef& reference) const
{
    if (m_RangeFile != -1 && instanceID >= m_RangeBase && instanceID <= m_RangeEnd)
    {
        reference = FileObjectRef{m_RangeFile, (int64_t(instanceID) - m_RangeBase) / 2};
        return true;
    }
    std::map<int32_t, FileObjectRef>::const_iterator found = m_ToReference.find(instanceID);
    if (found == m_ToReference.end())
    {
        reference = FileObjectRef{-1, 0};
        return false;
    }
    reference = found->second;
    return true;
}

int32_t FileObjectRemap::FindInstanceID(const FileObjectRef& reference) const
{
    if (reference.fileIndex == -1)
        return 0;
    if (int32_t ranged = RangeInstanceID(reference.fileIndex, reference.localIdentifier))
        return ranged;
    auto found = m_ToInstanceID.find(reference);
    return found != m_ToInstanceID.end() ? found->second : 0;
}

int32_t FileObjectRemap::FileObjectRefToInstanceID(const FileObjectRef& reference)
{
    if (reference.fileIndex == -1)
        return 0;
    if (int32_t ranged = RangeInstanceID(reference.fileIndex, reference.localIdentifier))
        return ranged;
    auto found = m_ToInstanceID.find(reference);
    if (found != m_ToInstanceID.end())
        return found->second;
    // When the identifiers run out, 0 is returned and neither the counter nor the maps change.
    if (int64_t(m_Counter) + 2 > kLargestInstanceID)
        return 0;
    m_Counter += 2;
    int32_t instanceID = static_cast<int32_t>(m_Counter);
    m_ToInstanceID.emplace(reference, instanceID);
    m_ToReference.emplace(instanceID, reference);
    return instanceID;
}

void FileObjectRemap::Remove(int32_t instanceID)
{
    std::map<int32_t, FileObjectRef>::iterator found = m_ToReference.find(instanceID);
    if (found == m_ToReference.end())
        return;
    // This entry goes first, because its key is read from the entry the next line destroys.
    m_ToInstanceID.erase(found->second);
    m_ToReference.erase(found);
}

bool FileObjectRemap::SetRange(int32_t fileIndex, int64_t largestLocalIdentifier, int32_t& base)
{
    if (largestLocalIdentifier < 0)
        largestLocalIdentifier = 0;
    int64_t first = int64_t(m_Counter) + 2;
    // Dividing the room left, instead of doubling the request, keeps a huge local identifier from
    // overflowing.
    if (largestLocalIdentifier > (kLargestInstanceID - first) / 2)
        return false;
    int64_t end = first + 2 * largestLocalIdentifier;
    SetRangeDirect(static_cast<int32_t>(first), static_cast<int32_t>(end), fileIndex);
    // From counter 10 with largest 3, the range is 12 to 18 and the next single identifier is 20.
    m_Counter = static_cast<uint32_t>(end);
    base = static_cast<int32_t>(first);
    return true;
}

void FileObjectRemap::SetRangeDirect(int32_t base, int32_t end, int32_t fileIndex)
{
    m_RangeBase = base;
    m_RangeEnd = end;
    m_RangeFile = fileIndex;
}

void FileObjectRemap::ClearRange()
{
    // The counter is left alone, so later allocations do not reuse the dropped range's
    // identifiers.
    SetRangeDirect(0, 0, -1);
}
