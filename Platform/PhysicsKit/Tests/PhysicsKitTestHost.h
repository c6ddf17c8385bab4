// A host for the kit's own tests: a counting allocator, an error recorder and a dispatcher that runs each task on
// a thread of its own (so a step really leaves the submitting thread).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"

// Counts the blocks handed out and returned, so a test can compare the two for leaks.
struct CountingKitAllocator final : physx::PxAllocatorCallback
{
    long allocations = 0;
    long frees = 0;
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++allocations;
        // Rounds the size up to a multiple of 16, as aligned_alloc may demand: 1 becomes 16, 16
        // stays 16 and 17 becomes 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* ptr) override
    {
        // Null is not counted, since no allocation stands against it and the two counters would
        // stop matching.
        if (ptr != nullptr)
            ++frees;
        std::free(ptr);
    }
};

struct KitReport
{
    physx::PxErrorCode code;
    std::string message;
    std::string file;
    int line;
};

struct RecordingKitErrors final : physx::PxErrorCallback
{
    std::vector<KitReport> reports;
    void reportError(physx::PxErrorCode code, const char* message, const char* file, int line) override
    {
        // A null file becomes an empty string, because a std::string must not be built from null.
        // The message has no such check and must point to text.
        reports.push_back({code, message, file != nullptr ? file : "", line});
    }
};

struct ThreadKitDispatcher final : physx::PxCpuDispatcher
{
    // Finished threads stay here until the destructor joins them; destroying a joinable
    // std::thread would end the process.
    std::vector<std::thread> threads;
    ~ThreadKitDispatcher() override
    {
        for (std::thread& t : threads)
            t.join();
    }
    void submitTask(physx::PxBaseTask& task) override
    {
        // The task is held by reference, so it must live until its release has returned.
        threads.emplace_back([&task] {
            task.run();
            task.release();
        });
    }
    uint32_t getWorkerCount() const override { return 2; }
};

// Ignores both objects' attributes and filter data and asks for discrete detection and solving of
// contacts for the pair.
inline physx::PxFilterFlags KeepEveryPair(physx::PxFilterObjectAttributes, physx::PxFilterData, physx::PxFilterObjectAttributes,
                                          physx::PxFilterData, physx::PxPairFlags& flags, const void*, uint32_t)
{
    flags = physx::eSOLVE_CONTACT | physx::eDETECT_DISCRETE_CONTACT;
    return physx::eDEFAULT;
}

// Cooked bytes in memory: written at the end, read from the front.
struct KitByteStream final : physx::PxOutputStream, physx::PxInputStream
{
    std::vector<uint8_t> data;
    size_t at = 0;
    uint32_t write(const void* source, uint32_t count) override
    {
        data.insert(data.end(), static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // Near the end the read is cut short and returns the smaller count: with 10 bytes and `at`
        // at 8, asking for 4 gives 2. There is no rewind, so a second load needs a fresh stream.
        const uint32_t n = uint32_t(std::min<size_t>(count, data.size() - at));
        std::memcpy(destination, data.data() + at, n);
        at += n;
        return n;
    }
};

// Foundation and physics object for one test, released in the kit's order.
class KitHost
{
public:
    KitHost()
    {
        foundation = physx::PxCreateFoundation(physx::kPxKitVersion, allocator, errors);
        // Physics stays null when the foundation was refused; NewScene does not check for that.
        if (foundation != nullptr)
            physics = physx::PxCreatePhysics(physx::kPxKitVersion, *foundation, physx::PxTolerancesScale());
    }
    ~KitHost()
    {
        if (physics != nullptr)
            physics->release();
        if (foundation != nullptr)
            foundation->release();
    }
    physx::PxScene* NewScene()
    {
        physx::PxSceneDesc desc;
        desc.gravity = physx::PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = &KeepEveryPair;
        desc.cpuDispatcher = &dispatcher;
        return physics->createScene(desc);
    }

    // Members are destroyed in reverse order after the destructor's body, so the dispatcher joins
    // its threads while the allocator and error recorder still exist.
    CountingKitAllocator allocator;
    RecordingKitErrors errors;
    ThreadKitDispatcher dispatcher;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
};
