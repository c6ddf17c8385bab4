// The kit's thread-group interface: the solver splits a phase into one task per thread and hands the
// tasks to the group, which runs task i on its thread i and returns when all are done.
#pragma once
#include <cstdint>

namespace Geo
{
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() = default;
};
} // namespace Geo

namespace Enlighten
{
// A piece of a phase: run again and again for one thread index while it answers that more may follow.
class ITaskWorker
{
public:
    virtual bool RunTask(int32_t threadIndex) = 0;

protected:
    ~ITaskWorker() = default;
};

// Asked between runs whether the phase must stop early.
class ITaskLimiter
{
public:
    virtual bool ShouldStop() = 0;

protected:
    ~ITaskLimiter() = default;
};

struct TaskProcessor
{
    ITaskWorker* m_Worker = nullptr;
    ITaskLimiter* m_Limiter = nullptr;  // may be null
    int32_t m_ThreadIndex = 0;
};

// The kit's per-thread task runner and the limiter's stop query.
inline bool ExecuteTaskOnThread(ITaskWorker* worker, int32_t threadIndex) { return worker->RunTask(threadIndex); }
inline bool LimiterShouldStop(ITaskLimiter* limiter) { return limiter->ShouldStop(); }

class IThreadGroup : public Geo::IGeoReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() const = 0;
    virtual void ExecuteTasks(TaskProcessor* tasks, const char* label) = 0;
};
} // namespace Enlighten
