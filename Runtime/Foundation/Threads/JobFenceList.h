// A holder for one handle that can stand for many: parallel-fors scheduled through it while
// its list is open are gathered, and closing the list turns them into a single job that
// completes when all of them have.
#pragma once
#include "Runtime/Foundation/Threads/JobTypes.h"

struct JobFenceHandleList;

class JobFenceList
{
public:
    JobFenceList() = default;
    ~JobFenceList();  // closes an open list and waits for the held job
    JobFenceList(const JobFenceList&) = delete;
    JobFenceList& operator=(const JobFenceList&) = delete;

    // Waits for the job still held, then opens a list for up to maxHandles handles.
    // False (reported) when the list could not be allocated.
    bool Open(int maxHandles);
    bool IsOpen() const { return m_List != nullptr; }

    // Schedules a parallel-for and adds its handle to the open list (or holds it when no list is open).
    void SubmitJobForEach(JobForEachFunction function, void* userData, int count, JobFunction combine,
                          const JobWaitHandle& dependency = JobWaitHandle(), int flags = 0);
    // Adds a handle; when the list is full it is waited for at once instead.
    void Append(const JobWaitHandle& handle);
    // Schedules the job that waits for every listed handle and frees the list; holds its handle.
    void Close();

    const JobWaitHandle& GetHandle() const { return m_Handle; }
    void Wait();

private:
    JobWaitHandle m_Handle;
    JobFenceHandleList* m_List = nullptr;
};
