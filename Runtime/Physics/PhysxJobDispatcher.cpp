#include "Runtime/Physics/PhysxJobDispatcher.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
void RunKitTask(void* userData)
{
    physx::PxBaseTask* task = static_cast<physx::PxBaseTask*>(userData);
    task->run();
    task->release();
}
}  // namespace

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    // The kit waits for its own tasks, so the handle is not kept.
    JobWaitHandle handle;
    SubmitJob(handle, &RunKitTask, &task, kJobSubmitDirectlyReady);
}

uint32_t PhysxJobDispatcher::getWorkerCount() const
{
    return uint32_t(GetJobWorkerThreadCount()) + 1;
}
