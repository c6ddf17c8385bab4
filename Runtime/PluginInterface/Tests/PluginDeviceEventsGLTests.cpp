// The OpenGL ES device on Mesa announces itself to the plug-ins' graphics interface: the renderer after it is made,
// device events 0 then 1 to a callback added through the interface.
#include "Runtime/PluginInterface/PluginGraphicsInterface.h"

#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/PlatformContextGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

#include <vector>

namespace
{
std::vector<int> s_Events;
// The renderer as read inside the callback, index for index with s_Events: what a plug-in sees at
// the moment of each event.
std::vector<int> s_RendererAtEvent;
PluginGraphicsInterface* s_Graphics = nullptr;

void Record(int eventType)
{
    s_Events.push_back(eventType);
    s_RendererAtEvent.push_back(s_Graphics->QueryRendererType());
}

// Runs the engine's start-up on top of the Mesa context, so that the registry holds the graphics
// interface before the test body begins.
class PluginDeviceEventsTest : public MesaContextTest
{
protected:
    void SetUp() override
    {
        MesaContextTest::SetUp();
        RegisterRuntimeInitializeAndCleanup::InitializeAll();
        s_Graphics = static_cast<PluginGraphicsInterface*>(GetPluginInterfaceRegistry()->LookupInterface(&kPluginGraphicsInterfaceGUID));
        s_Events.clear();
        s_RendererAtEvent.clear();
    }
    void TearDown() override
    {
        // Emptied before the rest is taken down, so that no later device event reaches Record.
        GetEngineCallbacks().gfxDeviceEvent.Clear();
        RegisterRuntimeInitializeAndCleanup::CleanupAll();
        if (TextureIdMap::IsInitialized())
            TextureIdMap::Cleanup();
        MesaContextTest::TearDown();
    }
};
} // namespace

TEST_F(PluginDeviceEventsTest, TheDeviceAnnouncesItsRendererAndShutDownToPluginCallbacks)
{
    ASSERT_NE(s_Graphics, nullptr);
    EXPECT_EQ(s_Graphics->QueryRendererType(), 4);
    // Added before the device is made, because event 0 is sent during its creation and would
    // otherwise be missed.
    s_Graphics->AddDeviceEventCallback(&Record);
    InstallGfxDeviceGLES();
    SetGLESApiVersion(0);
    auto* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_Graphics->QueryRendererType(), 11);
    EXPECT_EQ(s_Events, (std::vector<int>{0}));
    // The destructor sends event 1. It is called by hand, so the memory is given back separately.
    device->~GfxDeviceGLES();
    VELMO_FREE(kMemGfxDevice, device);
    EXPECT_EQ(s_Events, (std::vector<int>{0, 1}));
    // The renderer is already 11 when event 0 arrives and still 11 when event 1 does.
    EXPECT_EQ(s_RendererAtEvent, (std::vector<int>{11, 11}));
}
