// The registry of definitions, the requested device list and the device manager's loading.
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
// Builds the list in the kMemVR label, the form in which the manager and CollectRequestedVRDevices
// take their names.
dynamic_array<core::string> Names(std::vector<const char*> names)
{
    dynamic_array<core::string> out(kMemVR);
    for (const char* name : names)
        out.push_back(core::string(name));
    return out;
}

// Copies a list into standard types, so that the table test can compare it with a braced list of
// expected names.
std::vector<std::string> Plain(const dynamic_array<core::string>& names)
{
    std::vector<std::string> out;
    for (const core::string& name : names)
        out.push_back(name.c_str());
    return out;
}
}  // namespace

TEST(VRDeviceRegistry, TheRegistrationInterfaceIsFoundUnderItsIdentifierAndRegisters)
{
    vrtest::Scope scope({"cardboard"});
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    // The cast from the looked-up pointer checks nothing by itself. The comparison with
    // RegistrationInterface() below has to hold before any function is called through it.
    auto* found = static_cast<VRDeviceRegistrationInterface*>(registry->LookupInterfaceByHalves(0x3C1FEEFF22F14E65ull, 0x80CCBA4F19682DF3ull));
    ASSERT_EQ(found, &VRDeviceRegistry::RegistrationInterface());
    const VRDeviceDefinition definition = vrtest::MakeDefinition("cardboard");
    found->registerDevice(&definition);
    // The definition was registered in lower case, so finding it in capitals shows that the lookup
    // ignores case.
    EXPECT_NE(VRDeviceRegistry::Find(core::string("CARDBOARD")), nullptr);
    // Entry 1 without a device does nothing; with one it asks for new eye textures at the next frame start.
    found->requestEyeTextureRecreation();
    VRDevice& device = scope.Activated(definition);
    found->requestEyeTextureRecreation();
    EXPECT_TRUE(device.GetRecreatePending());
}

TEST(VRDeviceRegistry, OnlyEnabledNamesRegisterAndALaterSpellingReplacesTheFirst)
{
    vrtest::Scope scope({"cardboard", "other"});
    // "stranger" is not among the two names given to the scope, so the registration leaves no
    // entry and the count stays 0.
    VRDeviceRegistry::Register(vrtest::MakeDefinition("stranger"));
    EXPECT_EQ(VRDeviceRegistry::Count(), 0u);
    VRDeviceDefinition first = vrtest::MakeDefinition("cardboard");
    first.option0 = 1;
    VRDeviceRegistry::Register(first);
    VRDeviceRegistry::Register(vrtest::MakeDefinition("other"));
    VRDeviceDefinition second = vrtest::MakeDefinition("CardBoard");
    second.option0 = 2;
    VRDeviceRegistry::Register(second);
    // Three accepted registrations leave two entries, because "CardBoard" and "cardboard" are one
    // name to the registry. The whole definition is replaced, not just some fields: option0 goes
    // from 1 to 2 and the stored name takes the later spelling.
    ASSERT_EQ(VRDeviceRegistry::Count(), 2u);
    const VRDeviceDefinition* found = VRDeviceRegistry::Find(core::string("cardboard"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->option0, 2);
    EXPECT_STREQ(found->name, "CardBoard");
}

TEST(VRDeviceRegistry, TheRequestedListComesFromTheBuildAndTheCommandLine)
{
    struct Case
    {
        std::vector<const char*> enabled;
        const char* vrmode;
        std::vector<std::string> expected;
    };
    // With nothing enabled in the build the command line is ignored and only "None" remains.
    // Otherwise the command line's names come first and the build's follow. Duplicates are kept,
    // so "None,cardboard" with cardboard enabled gives cardboard twice, and the gaps between
    // commas in ",,testhmd," add no entries.
    const Case cases[] = {
        {{}, "cardboard", {"None"}},
        {{"cardboard"}, "None,cardboard", {"None", "cardboard", "cardboard"}},
        {{"cardboard"}, ",,testhmd,", {"testhmd", "cardboard"}},
        {{"None", "cardboard"}, "", {"None", "cardboard"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plain(CollectRequestedVRDevices(Names(c.enabled), core::string(c.vrmode))), c.expected) << c.vrmode;
}

TEST(VRDeviceManager, NoneEndsTheSearchAndUnknownOrRefusedNamesAreSkipped)
{
    vrtest::Scope scope({"None", "cardboard", "refuser"});
    VRDeviceRegistry::Register(vrtest::MakeDefinition("cardboard"));
    RegisterBuiltinVRDevices();
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    // cardboard is registered and stands second in the list, so a search that passed over "None"
    // would load it and fail the check below.
    manager.LoadDevice(Names({"None", "cardboard"}), true);
    EXPECT_EQ(GetVRDeviceInstance(), nullptr) << "\"None\" is found first";

    // Nothing is registered as "unknown", so the search moves on to the second name.
    manager.LoadDevice(Names({"unknown", "cardboard"}), true);
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_EQ(GetVRDeviceInstance()->GetDeviceName(), core::string("cardboard"));

    // An integration that refuses is shut down and destroyed; the next name is tried.
    VRDeviceRegistry::Register(vrtest::MakeDefinition("refuser"));
    // The answer is changed only after cardboard has loaded, so it affects the refuser alone. With
    // no further name to try, no device is left, not even the cardboard device of the previous
    // load.
    vrtest::InitializeAnswer() = false;
    manager.LoadDevice(Names({"refuser"}), true);
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    EXPECT_FALSE(manager.GetInitialized());
}

TEST(VRDeviceManager, ADeviceLoadedAgainGetsTheScalesItWasUnloadedWith)
{
    vrtest::Scope scope({"cardboard"});
    // Has to be set before the load, as initialisation reads it: 1 + (-0.3) gives the 0.7 expected
    // below.
    vrtest::Setup().renderScaleOffset = -0.3f;
    VRDeviceRegistry::Register(vrtest::MakeDefinition("cardboard"));
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    manager.LoadDevice(Names({"cardboard"}), true);
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_FLOAT_EQ(GetVRDeviceInstance()->GetRenderScale(), 0.7f) << "initialisation sets 1 + renderScaleOffset";
    GetVRDeviceInstance()->SetRenderScale(0.5f);
    GetVRDeviceInstance()->SetRenderViewportScale(0.25f);
    manager.UnloadDevice();
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    // With the offset back at 0 a plain initialisation would give a scale of 1. Reading 0.5 after
    // the second load therefore shows that the remembered scale wins over the one set by
    // initialisation.
    vrtest::Setup().renderScaleOffset = 0.0f;
    manager.LoadDevice(Names({"cardboard"}), true);
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_FLOAT_EQ(GetVRDeviceInstance()->GetRenderScale(), 0.5f);
    EXPECT_FLOAT_EQ(GetVRDeviceInstance()->GetRenderViewportScale(), 0.25f);
}

TEST(VRDeviceManager, ADeviceThatCannotUnloadRefusesAnotherAndWarns)
{
    vrtest::Scope scope({"cardboard", "other"});
    // Set before cardboard is loaded, so that the device already in place is the one that cannot
    // be unloaded.
    vrtest::Setup().cannotUnload = true;
    VRDeviceRegistry::Register(vrtest::MakeDefinition("cardboard"));
    VRDeviceRegistry::Register(vrtest::MakeDefinition("other"));
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    manager.LoadDevice(Names({"cardboard"}), true);
    // Capturing starts after the first load, so the single entry expected below belongs to the
    // refused request.
    LogCapture log;
    // The request is turned down at once and not left pending, so no later frame step tries it
    // again. The loaded cardboard device stays in place.
    manager.LoadDeviceByName(Names({"other"}), true);
    EXPECT_FALSE(manager.GetLoadPending());
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "VRDevice cardboard cannot be unloaded on this platform. Requested VRDevice other will not be loaded.");
    EXPECT_EQ(GetVRDeviceInstance()->GetDeviceName(), core::string("cardboard"));
}

TEST(VRDeviceManager, APendingLoadHappensAtTheNextFrameStepAndActivates)
{
    vrtest::Scope scope({"cardboard"});
    VRDeviceRegistry::Register(vrtest::MakeDefinition("cardboard"));
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    // LoadDeviceByName only records the request, unlike LoadDevice, which loads within the call.
    // The instance stays null until a frame step carries the request out.
    manager.LoadDeviceByName(Names({"cardboard"}), true);
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    // The null device makes no VR device: the request waits.
    scope.device.SetRenderer(kRendererNone);
    manager.FrameStep();
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    EXPECT_TRUE(manager.GetLoadPending());
    scope.device.SetRenderer(kRendererOpenGLES3);
    // The same request is still pending, so changing the renderer is enough and no second call is
    // needed. This one step both loads and activates the device, and clears both pending flags.
    manager.FrameStep();
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_TRUE(GetVRDeviceInstance()->GetActive());
    EXPECT_FALSE(manager.GetEnablePending());
    EXPECT_FALSE(manager.GetLoadPending());
}

// Registering a name again replaces its entry and moves the later ones up (a second graphics start registers the
// built-in devices anew): the device made from the old entry keeps its own definition, not a pointer into the moved
// entries.
TEST(VRDeviceManager, ADeviceKeepsItsDefinitionWhenTheRegistryReplacesTheEntry)
{
    vrtest::Scope scope({"hmd", "other"});
    VRDeviceRegistry::Register(vrtest::MakeDefinition("hmd"));
    VRDeviceRegistry::Register(vrtest::MakeDefinition("other"));
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    // The device is made from the first of two entries, so that replacing "hmd" also moves the
    // entry behind it.
    manager.LoadDevice(Names({"hmd"}), false);
    VRDevice* device = GetVRDeviceInstance();
    ASSERT_NE(device, nullptr);
    VRDeviceDefinition again = vrtest::MakeDefinition("hmd");
    // The family name is the only field changed here. If the device read the registry's entry
    // instead of its own copy, "Again" would show up in the check below.
    std::snprintf(again.familyName, sizeof(again.familyName), "%s", "Again");
    VRDeviceRegistry::Register(again);
    EXPECT_EQ(device->GetDeviceName(), core::string("hmd"));
    EXPECT_EQ(VRFixedName(device->GetDefinition().familyName, kVRNameLength), core::string(""));
    // Initialising again uses the definition's callbacks, so the kept copy must still be usable
    // after the registry has changed.
    EXPECT_TRUE(device->Initialize(true));
}
