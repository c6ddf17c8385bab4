// FileObjectRemap: the instance identifiers of objects stored in serialized files. Identifiers
// handed out are positive and even (counter + 2). While a scene file loads, one contiguous range
// stands for its objects without map entries: base + 2 x local identifier.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include "Runtime/Serialize/FileObjectRef.h"

struct FileObjectRefLess
{
    bool operator()(const FileObjectRef& a, const FileObjectRef& b) const
    {
        return a.fileIndex != b.fileIndex ? a.fileIndex < b.fileIndex : a.localIdentifier < b.localIdentifier;
    }
};

class FileObjectRemap
{
public:
    // Found: the reference of the identifier (range first, then the map); else {-1, 0}.
    bool InstanceIDToFileObjectRef(int32_t instanceID, FileObjectRef& reference) const;
    // The identifier of the stored object, allocated on first use; 0 for file index -1.
    int32_t FileObjectRefToInstanceID(const FileObjectRef& reference);
    // The identifier the object has already, 0 when none (allocates nothing).
    int32_t FindInstanceID(const FileObjectRef& reference) const;
    // Erases the identifier from both maps (identifiers of a range are in neither and stay).
    void Remove(int32_t instanceID);

    // A range for the file's local identifiers 0 .. largestLocalIdentifier, taken from the counter.
    // False (nothing changes) when the range would not fit the positive identifiers.
    bool SetRange(int32_t fileIndex, int64_t largestLocalIdentifier, int32_t& base);
    void SetRangeDirect(int32_t base, int32_t end, int32_t fileIndex);
    void ClearRange();
    bool HasRange() const { return m_RangeFile != -1; }
    // The range identifier of a local identifier, 0 when the range does not cover it.
    int32_t RangeInstanceID(int32_t fileIndex, int64_t localIdentifier) const;

    uint32_t GetCounter() const { return m_Counter; }
    void SetCounter(uint32_t counter) { m_Counter = counter; }
    size_t MapSize() const { return m_ToReference.size(); }

private:
    std::map<int32_t, FileObjectRef> m_ToReference;
    std::map<FileObjectRef, int32_t, FileObjectRefLess> m_ToInstanceID;
    uint32_t m_Counter = 0;
    int32_t m_RangeBase = 0;
    int32_t m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
};
