// What the physics kit asks of its host: memory, error reports, worker threads and byte streams. The host
// implements these interfaces and hands them to the kit when it creates the foundation and the scene.
#pragma once
#include <cstddef>
#include <cstdint>

namespace physx
{
// Error codes of the kit's reports; the host decides which of them reach its log.
enum PxErrorCode : int32_t
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    // 16-byte aligned; never null (the host handles exhaustion).
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode code, const char* message, const char* file, int line) = 0;
};

// A unit of kit work handed to the host's threads; the host runs it once and then releases it.
class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual void release() = 0;
    virtual const char* getName() const = 0;
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() = default;
    virtual void submitTask(PxBaseTask& task) = 0;
    // Threads that may run tasks, the submitting one included.
    virtual uint32_t getWorkerCount() const = 0;
};

class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    // The count actually read, 0 at the end.
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};
}  // namespace physx
