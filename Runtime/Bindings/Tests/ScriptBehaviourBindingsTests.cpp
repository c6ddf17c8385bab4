// Delayed calls by name from managed code: a null name is the empty name (queued, cancelled and asked for like any
// other name nobody uses), while a null coroutine name raises.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

extern "C" void ZiviDozavadod_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time);
extern "C" void ZiviDozavadod_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate);
extern "C" void ZiviDozavadod_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName);
extern "C" bool ZiviDozavadod_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName);
extern "C" ScriptingObjectPtr ZiviDozavadod_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value);
extern "C" void ZiviDozavadod_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName);

namespace
{
class ScriptBehaviourBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        GameObject* owner = Node("owner");
        behaviour = Attach(*owner, Script("Receiver"));
        owner->Activate();
        self = ScriptingWrapperForObject(behaviour);
        ASSERT_NE(self, nullptr);
    }
    ZiviDozavadod* behaviour = nullptr;
    ScriptingObjectPtr self = nullptr;
};
} // namespace

TEST_F(ScriptBehaviourBindingsTest, ANullDelayedCallNameIsTheEmptyNameAndOnlyCoroutineNamesRaise)
{
    const std::string kNullName = "NullReferenceException: (null)";
    ScriptingStringPtr ping = ScriptingStringFromUtf8("Ping");
    ZiviDozavadod_Invoke(self, ping, 0.5f);

    // None of the delayed-call entries raises on a null name, and none of them touches the pending "Ping".
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZiviDozavadod_IsInvoking(self, nullptr)); }), "");
    EXPECT_EQ(Raised([&] { ZiviDozavadod_CancelInvoke(self, nullptr); }), "");
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ping));
    EXPECT_EQ(Raised([&] { ZiviDozavadod_Invoke(self, nullptr, 0.0f); }), "");
    EXPECT_EQ(Raised([&] { ZiviDozavadod_InvokeRepeating(self, nullptr, 0.0f, 1.0f); }), "");
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ScriptingStringFromUtf8("")));
    ZiviDozavadod_CancelInvoke(self, ScriptingStringFromUtf8(""));
    EXPECT_FALSE(ZiviDozavadod_IsInvoking(self, ScriptingStringFromUtf8("")));
    EXPECT_TRUE(ZiviDozavadod_IsInvoking(self, ping));

    EXPECT_EQ(Raised([&] { ZiviDozavadod_StartCoroutine(self, nullptr, nullptr); }), kNullName);
    EXPECT_EQ(Raised([&] { ZiviDozavadod_StopCoroutine(self, nullptr); }), kNullName);
}
