/*
 * Checks how scriptable objects come into being, by name, from a type or around an instance made
 * without the engine, and two smaller parts: the animated enabled value and the module slots.
 * Creation tests take the managed object they get back, reach its native side through NativeOf,
 * and compare the traced Awake and OnEnable calls. Refusals are judged by the exact list of logged
 * messages, so an additional entry fails the test as surely as a missing one. Native IDs are added
 * to the fixture's made list.
 */
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptObjectCreation.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadodPropertyBinding.h"

namespace
{
std::vector<std::string> CreationMessages(const CapturedLog& log)
{
    std::vector<std::string> messages;
    for (const CapturedLog::Entry& entry : log.entries)
        messages.push_back(entry.message);
    return messages;
}

// The downcast is unchecked: pass only wrappers whose native object is a script.
ZiviDozavadod* NativeOf(ScriptingObjectPtr wrapper)
{
    return static_cast<ZiviDozavadod*>(static_cast<Object*>(ScriptingObjectToNative(wrapper)));
}
} // namespace

TEST_F(ScriptBehaviourTest, ScriptObjectsByNameAwakeAndRefuseWhatIsNoScriptableObject)
{
    // Both scripts are prepared before the lookups by name, so LifeScript fails for its base class
    // and Nothing for having no script.
    Script("AssetScript");
    Script("LifeScript");
    CapturedLog log;
    ScriptingObjectPtr made = CreateScriptableObjectByName(core::string("AssetScript"));
    ASSERT_NE(made, nullptr);
    ZiviDozavadod* native = NativeOf(made);
    ASSERT_NE(native, nullptr);
    // The local variable hides the fixture's list of the same name, hence the this->.
    this->made.push_back(native->GetInstanceID());
    EXPECT_EQ(native->ScriptType(), kScriptTypeScriptableObject);
    EXPECT_EQ(CallsOf(*native), Names({"Awake", "OnEnable"}));

    EXPECT_EQ(CreateScriptableObjectByName(core::string("LifeScript")), nullptr);
    EXPECT_EQ(CreateScriptableObjectByName(core::string("Nothing")), nullptr);
    EXPECT_EQ(CreationMessages(log), Names({"Instance of LifeScript couldn't be created. The the script class needs to derive from ScriptableObject.",
                                    "Instance of Nothing couldn't be created because there is no script with that name."}));
}

TEST_F(ScriptBehaviourTest, ARefusedAssignmentLeavesCreationByNameWorking)
{
    MonoScript* asset = Script("AssetScript");
    GameObject* go = Node();
    // AssetScript is no behaviour, so the object refuses it; the attempt must not leave the script
    // unusable for the creation below.
    Attach(*go, asset);
    // Capturing starts after the attempt, so the empty log speaks for the creation alone.
    CapturedLog log;
    ScriptingObjectPtr made = CreateScriptableObjectByName(core::string("AssetScript"));
    ASSERT_NE(made, nullptr);
    this->made.push_back(NativeOf(made)->GetInstanceID());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ScriptBehaviourTest, AnObjectMadeWithNewWarnsOnceAndStillWorks)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(FindClassInAssembly("ScriptingTests", "ScriptingTests", "AssetScript"));
    CapturedLog log;
    CheckScriptableObjectConstruction(wrapper);
    // The second check on the same object has to stay silent, as the list below holds a single
    // message.
    CheckScriptableObjectConstruction(wrapper);
    EXPECT_EQ(CreationMessages(log), Names({"ScriptingTests.AssetScript must be instantiated using the ScriptableObject.CreateInstance "
                                    "method instead of new AssetScript."}));
    ZiviDozavadod* native = NativeOf(wrapper);
    ASSERT_NE(native, nullptr);
    this->made.push_back(native->GetInstanceID());
    // The link works both ways: the native object found through the wrapper points back to that
    // same wrapper.
    EXPECT_EQ(native->Instance(), wrapper);
    EXPECT_EQ(CallsOf(*native), Names({"Awake", "OnEnable"}));

    ScriptingObjectPtr fromType = CreateScriptableObjectFromType(
        ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Settings")), true);
    ASSERT_NE(fromType, nullptr);
    this->made.push_back(NativeOf(fromType)->GetInstanceID());
    // A null type gives null, not an exception.
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr, true), nullptr);
}

TEST_F(ScriptBehaviourTest, TheEnabledCurveSwitchesTheComponent)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    go->Activate();
    const ZiviDozavadodPropertyBinding binding;
    struct Case
    {
        float value;
        bool enabled;
    };
    // What counts is the distance from zero, not the sign: 0.5 and -0.5 enable, while 0.0005 and
    // -0.0009 are close enough to zero to disable. The values alternate, so each write but the
    // last two neighbours of a kind has to change the state.
    for (const Case& c : {Case{0.0005f, false}, Case{0.5f, true}, Case{0.0f, false}, Case{-0.5f, true}, Case{-0.0009f, false}})
    {
        binding.SetFloatValue(*behaviour, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        // Reading gives the switch position and not the written curve value: after 0.5 it returns
        // 1.
        EXPECT_EQ(binding.GetFloatValue(*behaviour), c.enabled ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false));
    // The same name is refused when the second argument is true, and another property name is
    // refused even with false.
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true));
    EXPECT_FALSE(binding.GenerateBinding("m_Speed", false));
    EXPECT_STREQ(binding.GetValueTypeName(), "bool");
    // Without the animation module nothing is made.
    EXPECT_EQ(ScriptBehaviourPropertyBinding(), nullptr);
}

TEST(ModuleInterfaceSlots, SlotsReadNullUntilSetAndTheUnfilledOnesAlways)
{
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    // Serves only for its address. The slots are compared and never dereferenced here, so the cast
    // to unrelated module types does no harm.
    int module = 0;
    SetTextRenderingModule(reinterpret_cast<TextRenderingModule*>(&module));
    SetVRDeviceInstance(reinterpret_cast<VRDevice*>(&module));
    EXPECT_EQ(static_cast<void*>(GetTextRenderingModule()), &module);
    // The slots outlive this test and module does not, so each one that was set is put back to
    // null before the end.
    SetVRDeviceInstance(nullptr);
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    SetTextRenderingModule(nullptr);
    SetCanvasManager(reinterpret_cast<ICanvasManager*>(&module));
    // These three getters stay null even after another interface has been set.
    EXPECT_EQ(GetOcclusionCullingInterface(), nullptr);
    EXPECT_EQ(GetPhysicsExtensionInterface(), nullptr);
    EXPECT_EQ(GetPauseListenerInterface(), nullptr);
    SetCanvasManager(nullptr);
}
