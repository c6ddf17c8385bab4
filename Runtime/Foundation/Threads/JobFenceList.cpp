/*
 * Gathers job handles in a heap block and, on closing, passes that block to one job that waits for
 * them all. Opening waits for the previous job first, so while a list is open m_Handle names no
 * unfinished work and closing may overwrite it.
 */
#include "Runtime/Foundation/Threads/JobFenceList.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

struct JobFenceHandleList
{
    int count;
    int capacity;
    JobWaitHandle handles[1];
};

namespace
{
// Runs as the closing job, which owns the list by then and frees it after the last wait.
void WaitForListedHandles(void* userData)
{
    JobFenceHandleList* list = static_cast<JobFenceHandleList*>(userData);
    for (int i = 0; i < list->count; ++i)
        WaitForJobCompletionKeepHandle(list->handles[i]);
    VELMO_FREE(kMemTempJobAlloc, list);
}
}

JobFenceList::~JobFenceList()
{
    if (m_List != nullptr)
        Close();
    Wait();
}

bool JobFenceList::Open(int maxHandles)
{
    if (m_List != nullptr)
        Close();
    Wait();
    if (maxHandles < 1)
        maxHandles = 1;
    // The struct already contains one handle, so room for 8 adds 7; this is why maxHandles is
    // raised to at least 1.
    const size_t size = sizeof(JobFenceHandleList) + sizeof(JobWaitHandle) * static_cast<size_t>(maxHandles - 1);
    m_List = static_cast<JobFenceHandleList*>(VELMO_MALLOC(kMemTempJobAlloc, size));
    if (m_List == nullptr)
    {
        ReportLogMessage("Out of memory while opening a job fence list", 0, "", 0, 1);
        return false;
    }
    m_List->count = 0;
    m_List->capacity = maxHandles;
    return true;
}

void JobFenceList::SubmitJobForEach(JobForEachFunction function, void* userData, int count, JobFunction combine,
                                    const JobWaitHandle& dependency, int flags)
{
    JobWaitHandle handle;
    SubmitJobForEachAfter(handle, function, userData, count, combine, dependency, flags);
    if (m_List != nullptr)
        Append(handle);
    else
    {
        // The new loop is already scheduled, but m_Handle can name only one job, so the one held
        // before is waited for first.
        Wait();
        m_Handle = handle;
    }
}

void JobFenceList::Append(const JobWaitHandle& handle)
{
    if (handle.IsEmpty())
        return;
    if (m_List == nullptr || m_List->count == m_List->capacity)
    {
        // No room to remember it: the only safe way not to lose the fence is to wait now.
        WaitForJobCompletionKeepHandle(handle);
        return;
    }
    m_List->handles[m_List->count++] = handle;
}

void JobFenceList::Close()
{
    JobFenceHandleList* list = m_List;
    m_List = nullptr;
    if (list == nullptr)
        return;
    if (list->count == 0)
    {
        VELMO_FREE(kMemTempJobAlloc, list);
        return;
    }
    // Depending on the first handle keeps the job from starting, and occupying a thread, before
    // that one is done; the others are waited for inside it.
    SubmitJobAfter(m_Handle, &WaitForListedHandles, list, list->handles[0]);
}

void JobFenceList::Wait()
{
    WaitForJobCompletion(m_Handle);
}
