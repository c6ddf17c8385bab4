// A test of the cloud handlers over the engine's web requests: the documents folder in a scratch folder, the job
// system and the web request manager running, and whatever transport the test installs through its hooks.
#pragma once
#include <gtest/gtest.h>
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace cloud_tests
{
class CloudServiceFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.IsValid());
        m_DocumentsBefore = GetDocumentsDirectory();
        SetDocumentsDirectory(m_Dir.Path().c_str());
        InitializeJobSystem();
        InstallTransport();
        GetWebRequestManager().Initialize();
    }
    void TearDown() override
    {
        VelmoEngine::CloudWebService::DestroyCloudWebServicesManager();
        GetWebRequestManager().Shutdown();
        RemoveTransport();
        CleanupJobSystem();
        SetDocumentsDirectory(m_DocumentsBefore);
    }
    // Before the manager starts and after it stops: the platform connection the requests go through.
    virtual void InstallTransport() {}
    virtual void RemoveTransport() {}

    ScratchDirectory m_Dir;
    core::string m_DocumentsBefore;
};
}  // namespace cloud_tests
