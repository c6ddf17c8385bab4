/*
 * Holds a batch of events in memory and mirrors it to a folder below archiveDir, from which a
 * later run can load it. The first event gives the batch its id, Save turns the id into a folder
 * name and writes the header and events, and SaveEvents rewrites the events alone in the folder
 * that Save or Load settled. The batch holds one reference on each queued event until it is
 * removed, reset or destroyed. The dirty flags tell which parts differ from the disk.
 */
#include "Runtime/Analytics/ArchivedEventBatch.h"
#include <atomic>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"

namespace VelmoEngine::CloudWebService
{
namespace
{
// Shared by all batches, hence atomic. It wraps from 65535 to 0, below kBatchIdCounterRange, so it
// never carries into the seconds part of an id.
std::atomic<uint16_t> s_BatchCounter{0};

// Files of the archive stay out of the device backup; the previous content is replaced.
bool WriteArchiveFile(const core::string& path, const char* data, size_t size)
{
    if (!CreateFileAt(path))
        return false;
    SetFileFlags(path, 10, 10);
    return WriteBufferToFile(data, size, path);
}

// The archive is outside input: a header or group file this large is not one this program wrote.
constexpr uint64_t kMaxHeaderFileBytes = 1u << 20;
// A longer line is dropped by Load, which then goes on with the next one.
constexpr size_t kMaxEventLineBytes = 1u << 20;

// The output is cleared first, so a missing or oversized file leaves it empty. An empty file
// counts as a failure too.
bool ReadSmallFile(core::string& out, const core::string& path)
{
    out.clear();
    if (!FileExistsAt(path))
        return false;
    if (FileSizeAt(path) > kMaxHeaderFileBytes)
    {
        ReportLogMessage(FormatString("Archived events: '%s' is too large, ignored", path.c_str()).c_str(), 0, "", 0, kLogModeError);
        return false;
    }
    return ReadFileToString(out, path) && !out.empty();
}

// "(level)text" for a level that reads as a whole unsigned 32-bit number; anything else is a level-0 line.
QueuedCloudEvent* EventFromLine(const char* line, size_t length)
{
    if (length >= 2 && line[0] == '(')
    {
        size_t at = 1;
        // The level is gathered in 64 bits and the loop ends once it passes 32, so it can't
        // overflow. "(3)abc" gives level 3 and "abc"; "(4294967296)abc" is kept whole at level 0,
        // and so is "()abc".
        uint64_t level = 0;
        while (at < length && line[at] >= '0' && line[at] <= '9' && level <= 0xFFFFFFFFu)
            level = level * 10u + static_cast<uint64_t>(line[at++] - '0');
        if (at > 1 && at < length && line[at] == ')' && level <= 0xFFFFFFFFu)
            return QueuedCloudEvent::Create(line + at + 1, length - at - 1, static_cast<uint32_t>(level));
    }
    return QueuedCloudEvent::Create(line, length, 0);
}
} // namespace

BatchFolderName ParseBatchFolderName(const char* name)
{
    BatchFolderName parsed;
    uint64_t id = 0;
    for (const char* at = name; *at >= '0' && *at <= '9'; ++at)
    {
        const uint64_t digit = static_cast<uint64_t>(*at - '0');
        // Tested before the multiplication, because afterwards a wrapped id would look like a
        // valid one.
        if (id > (UINT64_MAX - digit) / 10u)
            return BatchFolderName();
        id = id * 10u + digit;
    }
    parsed.batchId = id;
    // The inverse of AssignId: "100000007.1a2b3c4d" stops at the dot with id 100000007, which
    // splits into second 1000 and counter 7.
    const uint64_t seconds = id / kBatchIdCounterRange;
    parsed.createdTime = seconds > UINT32_MAX ? 0 : static_cast<uint32_t>(seconds);
    parsed.counter = static_cast<uint16_t>(id % kBatchIdCounterRange);
    return parsed;
}

// The hash tells apart equal ids that belong to different session headers; ParseBatchFolderName
// stops before it.
core::string FormatBatchFolderName(uint64_t batchId, const core::string& sessionHeader)
{
    const uint32_t hash = ComputeXxHash32(sessionHeader.c_str(), sessionHeader.size(), kBatchFolderHashSeed);
    return FormatString("%llu.%08x", static_cast<unsigned long long>(batchId), hash);
}

ArchivedEventBatch::ArchivedEventBatch() = default;

ArchivedEventBatch::~ArchivedEventBatch()
{
    ReleaseEvents();
}

core::string ArchivedEventBatch::FolderPath(const core::string& name) const
{
    return JoinPaths(archiveDir, name);
}

void ArchivedEventBatch::ReleaseEvents()
{
    for (QueuedCloudEvent* event : events)
        event->Release();
    events.clear();
}

// Readies the object for another batch. The folder on disk is not touched, and archiveDir, owner
// and slotIndex keep their values.
void ArchivedEventBatch::Reset()
{
    folderName.deallocate();
    sessionHeader.clear();
    groupText.clear();
    ReleaseEvents();
    inUse = dirty = headerDirty = kept = timerArmed = timerFired = false;
    batchId = 0;
    createdTime = 0;
    counter = 0;
    folderLocked = eResult = eLocked = sResult = sLocked = 0;
}

void ArchivedEventBatch::AssignId()
{
    createdTime = CloudWallSeconds();
    counter = s_BatchCounter.fetch_add(1);
    batchId = static_cast<uint64_t>(createdTime) * kBatchIdCounterRange + counter;
}

// The batch takes its own reference, so the caller's stays the caller's to release. Id 0 means
// none yet, which makes the creation time that of the first event.
bool ArchivedEventBatch::AddEvent(QueuedCloudEvent* event)
{
    event->Retain();
    events.push_back(event);
    if (batchId == 0)
        AssignId();
    dirty = true;
    return true;
}

void ArchivedEventBatch::RemoveFirst(size_t count)
{
    if (events.empty())
        return;
    // A count above the number of events removes them all.
    const size_t n = count < events.size() ? count : events.size();
    for (size_t i = 0; i < n; ++i)
        events[i]->Release();
    events.erase(events.begin(), events.begin() + n);
    dirty = true;
}

// Rewrites the whole file. An empty batch leaves an empty file but returns false, so callers have
// to tell that case from a failed write.
bool ArchivedEventBatch::WriteEventsFile(const core::string& folder)
{
    core::string text(kMemTempAlloc);
    for (const QueuedCloudEvent* event : events)
    {
        if (event->level != 0)
            text += FormatString("(%u)", event->level);
        text += event->envelope;
        text += '\n';
    }
    return WriteArchiveFile(JoinPaths(folder, "e"), text.c_str(), text.size()) && !events.empty();
}

bool ArchivedEventBatch::Save()
{
    // The name is chosen once; later saves, and saves of a loaded batch, stay in the same folder.
    if (folderName.empty())
    {
        if (batchId == 0)
            AssignId();
        folderName = FormatBatchFolderName(batchId, sessionHeader);
        // The counter starts at 0 in every run, and a restart soon after keeps the session (the same header): a run
        // in the same second would name its batches as the last run's still archived ones and overwrite them.
        for (uint32_t attempt = 0; DirectoryExistsAt(FolderPath(folderName)); ++attempt)
        {
            if (attempt == kBatchIdCounterRange)
            {
                // Without this the next Save would take the name as settled and write into a
                // folder that belongs to another batch.
                folderName.clear();
                return false;
            }
            // Takes a new counter value and the current second, so each attempt tries another
            // name.
            AssignId();
            folderName = FormatBatchFolderName(batchId, sessionHeader);
        }
    }
    const core::string folder = FolderPath(folderName);
    if (!CreateDirectory(folder, false))
        return false;
    bool headerOk = true;
    if (headerDirty)
    {
        headerOk = WriteArchiveFile(JoinPaths(folder, "s"), sessionHeader.c_str(), sessionHeader.size());
        if (!groupText.empty())
            WriteArchiveFile(JoinPaths(folder, "g"), groupText.c_str(), groupText.size());
    }
    const bool eventsOk = WriteEventsFile(folder);
    if (!headerOk && !eventsOk)
        return false;
    dirty = headerDirty = false;
    return true;
}

bool ArchivedEventBatch::SaveEvents()
{
    if (!dirty)
        return true;
    // An empty batch makes WriteEventsFile return false even when the write worked, so that case
    // is accepted here.
    if (!WriteEventsFile(FolderPath(folderName)) && !events.empty())
        return false;
    dirty = false;
    return true;
}

// The id, time and counter come from the folder name alone. The caller's buffer is scratch space
// and may be smaller than a line. Either a readable events file or a header is enough to succeed.
bool ArchivedEventBatch::Load(const core::string& name, char* buffer, size_t bufferSize)
{
    const BatchFolderName parsed = ParseBatchFolderName(name.c_str());
    batchId = parsed.batchId;
    createdTime = parsed.createdTime;
    counter = parsed.counter;
    folderName = name;
    const core::string folder = FolderPath(name);

    ReleaseEvents();
    bool eventsOk = false;
    const core::string eventsPath = JoinPaths(folder, "e");
    const uint64_t size = FileExistsAt(eventsPath) ? FileSizeAt(eventsPath) : 0;
    if (size != 0 && buffer != nullptr && bufferSize != 0)
    {
        core::string line(kMemTempAlloc);
        bool lineTooLong = false;
        uint64_t position = 0;
        eventsOk = true;
        // The file is read in pieces and the line carries over between them: with a 4-byte buffer
        // "abcdef\n" arrives as "abcd" and "ef\n" and still makes one event. WriteEventsFile ends
        // each event with a newline, so text after the last newline is not added.
        while (position < size)
        {
            const uint64_t piece = size - position < bufferSize ? size - position : bufferSize;
            if (!ReadFileRange(ResolveAbsolutePath(eventsPath), buffer, position, piece))
            {
                eventsOk = false;
                break;
            }
            position += piece;
            for (uint64_t i = 0; i < piece; ++i)
            {
                const char c = buffer[i];
                if (c != '\n')
                {
                    // Past the limit characters are skipped up to the newline, which bounds the
                    // memory a file without newlines can take.
                    if (line.size() < kMaxEventLineBytes)
                        line.push_back(c);
                    else
                        lineTooLong = true;
                    continue;
                }
                if (lineTooLong)
                    ReportLogMessage(FormatString("Archived events: an overlong line of '%s' was dropped", name.c_str()).c_str(), 0, "", 0, kLogModeError);
                else if (!line.empty())
                    events.push_back(EventFromLine(line.c_str(), line.size()));
                line.clear();
                lineTooLong = false;
            }
        }
    }
    const bool headerOk = ReadSmallFile(sessionHeader, JoinPaths(folder, "s"));
    ReadSmallFile(groupText, JoinPaths(folder, "g"));
    if (!eventsOk && !headerOk)
        return false;
    dirty = headerDirty = false;
    return true;
}

bool ArchivedEventBatch::HasDoneMarker(const core::string& name) const
{
    return FileExistsAt(JoinPaths(FolderPath(name), "d"));
}

// Only the marker's existence counts, so it is written empty.
void ArchivedEventBatch::WriteDoneMarker(const core::string& name) const
{
    WriteArchiveFile(JoinPaths(FolderPath(name), "d"), "", 0);
}

namespace
{
// 1 when the file is gone; otherwise the file is rewritten (which a lock would refuse) and deleted once more.
uint8_t ProbeFile(const core::string& folder, const char* fileName, uint8_t& locked)
{
    locked = 0;
    const core::string path = JoinPaths(folder, fileName);
    if (!PathExists(path) || DeleteFileAt(path, false))
        return 1;
    locked = IsPathLocked(ResolveAbsolutePath(path)) ? 1 : 0;
    WriteBufferToFile("\n", 1, path);
    return DeleteFileAt(path, false) ? 1 : 0;
}

// Judged by whether the path is gone, so a path that never existed counts as deleted.
bool DeleteTry(const core::string& path)
{
    DeleteFileAt(path, true);
    return !PathExists(path);
}
} // namespace

bool ArchivedEventBatch::DeleteFolder(const core::string& name)
{
    const core::string path = FolderPath(name);
    // The results describe this call alone and stay 0 when one of the first two tries succeeds.
    folderLocked = eResult = eLocked = sResult = sLocked = 0;
    if (DeleteTry(path) || DeleteTry(path))
        return true;
    if (PathExists(path))
    {
        folderLocked = IsPathLocked(ResolveAbsolutePath(path)) ? 1 : 0;
        // Probing the two files also tries to delete them, which may clear the way for the last
        // try on the folder.
        eResult = ProbeFile(path, "e", eLocked);
        sResult = ProbeFile(path, "s", sLocked);
    }
    return DeleteTry(path);
}
} // namespace VelmoEngine::CloudWebService
