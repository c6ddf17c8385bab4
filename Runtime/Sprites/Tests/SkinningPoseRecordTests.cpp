#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Sprites/SkinningPoseRecord.h"

namespace
{
// A pose job that runs until the test opens its gate, and notes the mesh's count when it ends.
struct PoseJob
{
    std::atomic<bool> gate{false};
    std::atomic<bool> done{false};
    std::atomic<int32_t> meshCountAtEnd{0};
    SharedMeshData* mesh = nullptr;

    static void Run(void* data)
    {
        PoseJob* job = static_cast<PoseJob*>(data);
        while (!job->gate.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (job->mesh != nullptr)
            job->meshCountAtEnd = job->mesh->GetRefCount();
        job->done = true;
    }
};

class SkinPoseRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeJobSystem(2); }
    void TearDown() override { CleanupJobSystem(); }
};
}

TEST_F(SkinPoseRecordTest, AReleaseThatIsNotTheLastLeavesTheRecordAndItsJobAlone)
{
    SkinPoseRecord* record = SkinPoseRecord::Create(3, nullptr);
    ASSERT_NE(nullptr, record->poseMatrices);
    EXPECT_EQ(0, std::memcmp(&Matrix4x4f::identity, &record->poseMatrices[2], sizeof(Matrix4x4f)));
    PoseJob job;
    SubmitJob(record->jobHandle, &PoseJob::Run, &job);
    record->AddRef();
    SkinPoseRecord::Release(record);  // returns at once: the job is still held at its gate
    EXPECT_EQ(1, record->refCount.load());
    EXPECT_FALSE(record->jobHandle.IsEmpty());
    EXPECT_FALSE(job.done.load());
    job.gate = true;
    SkinPoseRecord::Release(record);
    EXPECT_TRUE(job.done.load());
}

TEST_F(SkinPoseRecordTest, TheLastReleaseWaitsForTheJobBeforeDroppingTheMesh)
{
    SharedMeshData* mesh = SharedMeshData::Create(kMemDefault);
    mesh->AddRef();  // the record's reference
    SkinPoseRecord* record = SkinPoseRecord::Create(1, mesh);
    PoseJob job;
    job.mesh = mesh;
    SubmitJob(record->jobHandle, &PoseJob::Run, &job);
    std::thread opener([&job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        job.gate = true;
    });
    SkinPoseRecord::Release(record);
    // Release came back only after the job: it saw the record's mesh reference still held.
    EXPECT_TRUE(job.done.load());
    EXPECT_EQ(2, job.meshCountAtEnd.load());
    EXPECT_EQ(1, mesh->GetRefCount());
    opener.join();
    mesh->Release();
}

TEST_F(SkinPoseRecordTest, NullAndMeshlessRecordsAreSafe)
{
    SkinPoseRecord::Release(nullptr);
    SkinPoseRecord* record = SkinPoseRecord::Create(0, nullptr);
    EXPECT_EQ(nullptr, record->poseMatrices);
    EXPECT_EQ(record, SkinPoseRecord::Destroy(record));  // nothing to wait for or drop
    SkinPoseRecord::Release(record);
}
