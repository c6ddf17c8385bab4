// One batch of cloud events in memory and in its folder under the archive folder: the session header ("s"), the
// group text ("g"), the events one line each ("e") and the delivered-but-undeletable marker ("d").
#pragma once
#include <cstdint>
#include "Runtime/Analytics/QueuedCloudEvent.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
class EventBatchProducer;

// Batch ids: creation seconds x 100000 plus a process-wide 16-bit counter.
constexpr uint64_t kBatchIdCounterRange = 100000u;
constexpr uint32_t kBatchFolderHashSeed = 0x8f37154bu;

struct BatchFolderName
{
    uint64_t batchId = 0;
    uint32_t createdTime = 0;
    uint16_t counter = 0;
};
// The leading decimal number of a folder name read bounded (no digits or an overflow give id 0, which never expires).
BatchFolderName ParseBatchFolderName(const char* name);
// "%llu.%08x" of the id and the session header's hash.
core::string FormatBatchFolderName(uint64_t batchId, const core::string& sessionHeader);

class ArchivedEventBatch
{
public:
    ArchivedEventBatch();
    ~ArchivedEventBatch();
    ArchivedEventBatch(const ArchivedEventBatch&) = delete;
    ArchivedEventBatch& operator=(const ArchivedEventBatch&) = delete;

    void Reset();
    bool AddEvent(QueuedCloudEvent* event);
    void RemoveFirst(size_t count);
    bool Save();
    bool SaveEvents();
    bool Load(const core::string& name, char* buffer, size_t bufferSize);
    bool HasDoneMarker(const core::string& name) const;
    void WriteDoneMarker(const core::string& name) const;
    bool DeleteFolder(const core::string& name);

    size_t EventCount() const { return events.size(); }
    core::string FolderPath(const core::string& name) const;

    core::string archiveDir{kMemCloudService};
    core::string folderName{kMemCloudService};
    EventBatchProducer* owner = nullptr;
    core::string groupText{kMemCloudService};
    core::string sessionHeader{kMemCloudService};
    dynamic_array<QueuedCloudEvent*> events{kMemCloudService};
    bool inUse = false;
    bool dirty = false;
    bool headerDirty = false;
    bool kept = false;
    bool timerArmed = false;
    bool timerFired = false;
    uint64_t batchId = 0;
    uint16_t slotIndex = 0;
    uint32_t createdTime = 0;
    uint16_t counter = 0;
    uint8_t folderLocked = 0;
    uint8_t eResult = 0;
    uint8_t eLocked = 0;
    uint8_t sResult = 0;
    uint8_t sLocked = 0;

private:
    void AssignId();
    bool WriteEventsFile(const core::string& folder);
    void ReleaseEvents();
};
} // namespace VelmoEngine::CloudWebService
