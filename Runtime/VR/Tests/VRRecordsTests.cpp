// The records exchanged with integrations: a configuration left all zero gives a plain device, and a definition
// with only a name and an initialize function is a valid device.
#include "Runtime/VR/Tests/VRTestSupport.h"
#include "Runtime/VR/VRTrackedNodeManager.h"

TEST(VRRecords, AnAllZeroConfigurationGivesNoEyeTexturesNoWaitsNoNodesAndNoMirror)
{
    vrtest::Scope scope({"zero"});
    std::memset(&vrtest::Setup(), 0, sizeof(VRDeviceConfiguration));
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("zero"));
    ASSERT_TRUE(device.GetActive());
    EXPECT_EQ(device.GetEyeTextures(), nullptr);
    EXPECT_EQ(device.GetEyeTexture(0), nullptr);
    EXPECT_EQ(device.GetTrackedNodes(), nullptr);
    EXPECT_EQ(device.GetConfiguration().mirrorMode, 0);
    const int fencesAfterActivation = scope.device.fences;
    for (int frame = 0; frame < 3; ++frame)
    {
        device.BeginFrame();
        device.EndFrame();
        device.AfterPresent();
    }
    EXPECT_EQ(scope.device.fences, fencesAfterActivation) << "sync mode 0 waits for nothing";
    // Without eye textures the eyes are halves of the back buffer, and the sizes are the screen's.
    const VRRect right = device.GetEyeViewport(VRRect(), 1, false, 0);
    EXPECT_FLOAT_EQ(right.x, 0.5f);
    EXPECT_FLOAT_EQ(right.width, 0.5f);
    EXPECT_EQ(device.GetEyeTextureWidth(), 800);
    EXPECT_EQ(device.GetEyeTextureHeight(), 600);
}

TEST(VRRecords, ANameAndAnInitializeFunctionMakeAValidDevice)
{
    vrtest::Scope scope({"bare"});
    VRDeviceDefinition bare;
    std::memset(&bare, 0, sizeof(bare));
    std::strcpy(bare.name, "bare");
    bare.initialize = &vrtest::Initialize;
    VRDeviceRegistry::Register(bare);
    VRDeviceManager::Create();
    dynamic_array<core::string> names(kMemVR);
    names.push_back(core::string("bare"));
    VRDeviceManager::Instance()->LoadDevice(names, true);
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_EQ(GetVRDeviceInstance()->GetDeviceName(), core::string("bare"));
    EXPECT_TRUE(VRDeviceManager::Instance()->GetInitialized());
    // No presence test means "not present": activation does nothing.
    GetVRDeviceInstance()->Activate();
    EXPECT_FALSE(GetVRDeviceInstance()->GetActive());
}

TEST(VRRecords, NamesAreReadOnlyWithinTheirFixedFields)
{
    VRDeviceDefinition definition;
    std::memset(&definition, 'x', sizeof(definition));
    EXPECT_EQ(VRDefinitionName(definition).size(), 64u) << "a name without its NUL stops at the field's end";
    std::memcpy(definition.name, "abc\0def", 8);
    EXPECT_EQ(VRDefinitionName(definition), core::string("abc"));
    VRNodeState reset;
    VRTrackedNodeManager::MakeResetRecord(reset);
    EXPECT_EQ(reset.nodeType, kVRNodeUnused);
    EXPECT_EQ(reset.rotation[3], 1.0f);
    EXPECT_EQ(reset.angularVelocity[3], 1.0f);
    EXPECT_EQ(reset.angularAcceleration[3], 1.0f);
    EXPECT_EQ(reset.uniqueId, 0u);
}
