// VelmoEngine.VR over its internal call and the engine's tracking-event entry: InputTracking picks its slot by event
// type, hands the subscriber a record holding only node type, unique id and tracked flag, and refuses other types.
#include <cstring>
#include <string>

#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/VR/Bindings/VRBindings.h"
#include "Runtime/VR/VRDeviceHooks.h"

namespace
{
// Registered before the runtime starts, as the player does.
const bool kVRBindingsInstalled = InstallVRBindings();

VmClassRecord* ClassIn(const char* assembly, const char* nameSpace, const char* name)
{
    const AssemblyRecord* found = EmbedApiFindAssembly(EmbedApiDomainGet(), assembly);
    return found != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(found), nameSpace, name) : nullptr;
}

class VRBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kVRBindingsInstalled);
        ScriptBehaviourTest::SetUp();
        tracking = StaticsOf<VelmoEngine_VR_InputTracking_StaticFields>("VelmoEngine", "VelmoEngine.VR", "InputTracking");
        listener = StaticsOf<BindingsTests_TrackingListener_StaticFields>("BindingsTests", "BindingsTests", "TrackingListener");
        ASSERT_NE(tracking, nullptr);
        ASSERT_NE(listener, nullptr);
        listener->calls = 0;
    }
    void TearDown() override
    {
        // The slots are statics of the runtime's class: a later run starts without the subscriber.
        if (tracking != nullptr)
            tracking->s_TrackingEvent0 = nullptr;
        ScriptBehaviourTest::TearDown();
    }
    template<class S>
    static S* StaticsOf(const char* assembly, const char* nameSpace, const char* name)
    {
        VmClassRecord* klass = ClassIn(assembly, nameSpace, name);
        return klass != nullptr ? corvan::vm::StaticFieldsOf<S>(klass) : nullptr;
    }
    // A handler over the listener's static Heard, as a subscription would make it.
    static VelmoEngine_VR_InputTracking_TrackingStateEventHandler* Handler()
    {
        VmClassRecord* handlerClass = ClassIn("VelmoEngine", "VelmoEngine.VR", "InputTracking/TrackingStateEventHandler");
        if (handlerClass == nullptr)
            handlerClass = FindManagedClassNested("VelmoEngine.dll", "VelmoEngine.VR", "InputTracking/TrackingStateEventHandler");
        // The test assembly is in the program but not in the scripting manager's list: found by its image.
        VmClassRecord* listenerClass = ClassIn("BindingsTests", "BindingsTests", "TrackingListener");
        ScriptingMethodPtr heard = listenerClass != nullptr ? FindManagedMethodByArgCount(listenerClass, "Heard", 1) : nullptr;
        EXPECT_NE(handlerClass, nullptr);
        EXPECT_NE(heard, nullptr);
        if (handlerClass == nullptr || heard == nullptr)
            return nullptr;
        auto* handler = corvan::vm::NewObject<VelmoEngine_VR_InputTracking_TrackingStateEventHandler>(handlerClass);
        VelmoEngine_VR_InputTracking_TrackingStateEventHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(heard), nullptr);
        return handler;
    }
    VelmoEngine_VR_InputTracking_StaticFields* tracking = nullptr;
    BindingsTests_TrackingListener_StaticFields* listener = nullptr;
};
}  // namespace

TEST_F(VRBindingsTest, EventTypesOutsideZeroToThreeRaiseAndNoSubscriberMeansNothingHappens)
{
    for (int eventType : {4, -1})
        EXPECT_EQ(Raised([&] { VelmoEngine_VR_InputTracking_InvokeTrackingEvent(eventType, 1, 2, 1, nullptr); }),
                  "ArgumentException: Unknown tracking event type: " + std::to_string(eventType));
    for (int eventType = 0; eventType < 4; ++eventType)
        EXPECT_EQ(Raised([&] { VelmoEngine_VR_InputTracking_InvokeTrackingEvent(eventType, 1, 2, 1, nullptr); }), "") << eventType;
}

// The engine's way in (the VR hooks' call, by name): event 2 reaches s_TrackingEvent0 with the three fields unchanged
// and every other byte zero; the other types take the other slots and leave it alone.
TEST_F(VRBindingsTest, TheEnginesEventTwoReachesTheFirstSlotWithOnlyTheThreeFieldsSet)
{
    ASSERT_EQ(GetVRDeviceHooks().invokeTrackingEvent, &InvokeManagedTrackingEvent);
    tracking->s_TrackingEvent0 = Handler();
    ASSERT_NE(tracking->s_TrackingEvent0, nullptr);
    for (int eventType : {0, 1, 3})
        EXPECT_TRUE(GetVRDeviceHooks().invokeTrackingEvent(eventType, 3, 77, true));
    EXPECT_EQ(listener->calls, 0);
    const uint64_t id = 0x8F37154B00000009ull;
    EXPECT_TRUE(GetVRDeviceHooks().invokeTrackingEvent(2, 5, id, true));
    ASSERT_EQ(listener->calls, 1);
    VelmoEngine_VR_TrackingNodeState expected;
    std::memset(&expected, 0, sizeof(expected));
    expected.m_NodeType = 5;
    expected.m_Tracked = 1;
    expected.m_UniqueId = id;
    EXPECT_EQ(0, std::memcmp(&listener->last, &expected, sizeof(expected)));
}

TEST_F(VRBindingsTest, VRIsNotEnabledWithoutADevice)
{
    EXPECT_FALSE(VelmoEngine_VR_VRSettings_get_enabled(nullptr));
    EXPECT_FALSE(VRRenderingEnabled());
}
