// Fixture of the threaded-device tests: the fake back end installed as the builder, the client builder
// installed, a client made through NewGfxDevice, and a reader over the client's main queue that places
// every item as the worker does, so a test can check the bytes the client wrote.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/Tests/FakeThreadableDevice.h"

// Reads items off a queue on the writing thread, answering where in the buffer each one lay.
struct StreamProbe
{
    ThreadedStreamBuffer& q;
    size_t last = 0;
    size_t At(const void* item) { return last = size_t(static_cast<const char*>(item) - static_cast<const char*>(q.GetBuffer())); }
    int32_t Id()
    {
        const void* item = q.ReadReserve(4, 4);
        At(item);
        int32_t id;
        std::memcpy(&id, item, 4);
        return id;
    }
    const uint8_t* Bytes(size_t n, size_t alignment = 4) { return static_cast<const uint8_t*>(q.ReadReserve(n, alignment)); }
};

class ThreadedClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedHooks = GetGfxDeviceHooks();
        GetGfxDeviceHooks().createBackendDevice = &FakeThreadableDevice::Build;
        InstallGfxDeviceClient();
        FakeThreadableDevice::Refuse() = false;
        FakeThreadableDevice::Last() = nullptr;
        m_Capture.emplace();
    }
    void TearDown() override
    {
        if (client != nullptr)
            VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetApiGfxDevice(nullptr);
        SetGfxDeviceKind(kGfxDeviceKindNone);
        m_Capture.reset();
        GetGfxDeviceHooks() = m_SavedHooks;
    }

    GfxDeviceClient& Make(uint32_t flags)
    {
        client = static_cast<GfxDeviceClient*>(NewGfxDevice(kRendererOpenGLES3, flags));
        EXPECT_NE(client, nullptr);
        return *client;
    }
    FakeThreadableDevice& Fake() { return *FakeThreadableDevice::Last(); }

    // A threaded client whose worker has no thread: the test reads the main queue itself. Creation left
    // the ownership pair of the attach step in it.
    StreamProbe MakeProbed()
    {
        Make(kGfxCreateThreaded | kGfxCreateNoWorkerThread);
        StreamProbe probe{client->GetMainQueue()};
        EXPECT_EQ(probe.Id(), kGfxCmdAcquireThreadOwnership);
        EXPECT_EQ(probe.Id(), kGfxCmdReleaseThreadOwnership);
        return probe;
    }

    static bool Logged(const std::string& text)
    {
        for (const std::string& line : LogCapture::Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    GfxDeviceClient* client = nullptr;

private:
    GfxDeviceHooks m_SavedHooks;
    std::optional<LogCapture> m_Capture;
};
