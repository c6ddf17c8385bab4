// Delayed calls by name from managed code: a null name is the empty name (queued, cancelled and asked for like any
// other name nobody uses), while a null coroutine name raises.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "VelmoEngine.gen.h"

// The entry points are declared here and called directly with scripting pointers, not through the
// generated wrappers. C linkage makes the plain names resolve, and the signatures have to match
// the definitions, since the linker doesn't compare parameter types.
extern "C" void ZiviDozavadod_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time);
extern "C" void ZiviDozavadod_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate);
extern "C" void ZiviDozavadod_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName);
extern "C" bool ZiviDozavadod_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName);
extern "C" ScriptingObjectPtr ZiviDozavadod_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value);
extern "C" void ZiviDozavadod_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName);

namespace
{
// Gives each test one active game object with the "Receiver" script attached, as the native
// behaviour and as the managed wrapper the entry points take.
class ScriptBehaviourBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        GameObject* owner = Node("owner");
        behaviour = Attach(*owner, Script("Receiver"));
        // Activated after the script is attached, so the behaviour is already there when its game
        // object becomes active.
        owner->Activate();
        self = ScriptingWrapperForObject(behaviour);
        // With self known to be set, an exception in a test comes from the name it passes and not
        // from a missing receiver.
        ASSERT_NE(self, nullptr);
    }
    ZiviDozavadod* behaviour = nullptr;
    ScriptingObjectPtr self = nullptr;
};
} // namespace

TEST_F(ScriptBehaviourBindingsTest, ANullDelayedCallNameIsTheEmptyNameAndOnlyCoroutineNamesRaise)
{
    // The exception is raised without a message, hence "(null)" after the type name.
    const std::string kNullName = "NullReferenceException: (null)";
    ScriptingStringPtr ping = ScriptingStringFromUtf8("Ping");
    // Due in half a second. Nothing in the test advances time, so "Ping" stays pending and serves
    // as the control for each step below.
    ZiviDozavadod_Invoke(self, ping, 0.5f);

    // None of the delayed-call entries raises on a null name, and none of them touches the pending "Ping".
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZiviDozavadod_IsInvoking(self, nullptr)); }), "");
    // A null name cancels the calls queued under the empty name, of which there are none yet. It
    // doesn't mean every call, as the next line shows.
    EXPECT_EQ(Raised([&] { ZiviDozavadod_CancelInvoke(self, nullptr); }), "");
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ping));
    EXPECT_EQ(Raised([&] { ZiviDozavadod_Invoke(self, nullptr, 0.0f); }), "");
    // Now two calls wait under the empty name, one single and one repeating.
    EXPECT_EQ(Raised([&] { ZiviDozavadod_InvokeRepeating(self, nullptr, 0.0f, 1.0f); }), "");
    // Queued with null and found with "": both lead to the same name.
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ScriptingStringFromUtf8("")));
    // One cancel removes both the single and the repeating call, since the name is no longer
    // pending afterwards.
    ZiviDozavadod_CancelInvoke(self, ScriptingStringFromUtf8(""));
    EXPECT_FALSE(ZiviDozavadod_IsInvoking(self, ScriptingStringFromUtf8("")));
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ping));

    EXPECT_EQ(Raised([&] { ZiviDozavadod_StartCoroutine(self, nullptr, nullptr); }), kNullName);
    EXPECT_EQ(Raised([&] { ZiviDozavadod_StopCoroutine(self, nullptr); }), kNullName);
}

namespace
{
// Goes from the managed object to its native one by way of the base class Object. The result is
// null if no native object is attached.
ZiviDozavadod* NativeScriptObject(VelmoEngine_ScriptableObject* made)
{
    return static_cast<ZiviDozavadod*>(static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(made))));
}

System_Type* ScriptClassTypeNamed(const char* name)
{
    // The three strings are the assembly, the namespace and the class. The first two happen to be
    // the same for the test scripts.
    return reinterpret_cast<System_Type*>(
        ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", name)));
}

// Keeps only the texts, in the order they were logged, so a single comparison checks wording,
// order and number.
std::vector<std::string> LoggedMessages(const CapturedLog& log)
{
    std::vector<std::string> messages;
    for (const CapturedLog::Entry& entry : log.entries)
        messages.push_back(entry.message);
    return messages;
}
} // namespace

// Creation by name and by type both give an awake scriptable object of the class; a class that is no scriptable
// object and a name no script has give null with the engine's message, and a null type gives null silently.
TEST_F(ScriptBehaviourBindingsTest, ScriptableObjectsAreCreatedByNameOrTypeAndOtherClassesAreRefused)
{
    Script("AssetScript");
    // LifeScript gets its script too, so creating it by name fails because of its base class and
    // not because the name is unknown. The two cases have different messages.
    Script("LifeScript");
    CapturedLog log;
    VelmoEngine_ScriptableObject* byName =
        VelmoEngine_ScriptableObject_CreateInstance(reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("AssetScript")), nullptr);
    VelmoEngine_ScriptableObject* byType = VelmoEngine_ScriptableObject_CreateInstance_Type(ScriptClassTypeNamed("AssetScript"), nullptr);
    for (VelmoEngine_ScriptableObject* made : {byName, byType})
    {
        ASSERT_NE(made, nullptr);
        ZiviDozavadod* native = NativeScriptObject(made);
        ASSERT_NE(native, nullptr);
        // The loop variable hides the fixture's list of the same name, so the list is reached
        // through this.
        this->made.push_back(native->GetInstanceID());
        EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(made))), "AssetScript");
        // Both calls have already happened when creation returns, Awake before OnEnable.
        EXPECT_EQ(CallsOf(*native), Names({"Awake", "OnEnable"}));
    }
    EXPECT_NE(byName, byType);
    // Checked before the refusals below, which write to the same log.
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(VelmoEngine_ScriptableObject_CreateInstance(
                  reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("NoSuchScript")), nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_ScriptableObject_CreateInstance(
                  reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("LifeScript")), nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_ScriptableObject_CreateInstance_Type(nullptr, nullptr), nullptr);
    // Two messages for three refusals: the null type adds none.
    EXPECT_EQ(LoggedMessages(log),
              Names({"Instance of NoSuchScript couldn't be created because there is no script with that name.",
                     "Instance of LifeScript couldn't be created. The the script class needs to derive from ScriptableObject."}));
}
