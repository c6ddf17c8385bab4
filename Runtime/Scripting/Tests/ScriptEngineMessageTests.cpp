// Engine messages delivered into scripts' message slots. The test keys must exist before the object model numbers
// the keys, so each case needs a process of its own (as ctest runs them) and skips itself otherwise.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
// Constructing this struct creates the four keys, so the moment of its construction decides
// whether they are in time for the numbering. They differ in value type and flags, and the tests
// pair each with a method of the same name in MessageScript.
struct TestMessages
{
    // The one key with the only-when-enabled flag; floatValue lacks it, and the first test uses
    // the two side by side to show the difference.
    MessageKey onlyEnabledInt{"OnTestInt", kMessageSendToScripts | kMessageSendToScriptsOnlyWhenEnabled, IntValueType()};
    MessageKey floatValue{"OnTestFloat", kMessageSendToScripts, FloatValueType()};
    // The last argument names the class that the managed argument has to match, and it appears in
    // the error logged on a refusal.
    MessageKey object{"OnTestObject", kMessageSendToScripts, MonoObjectValueType(), "GameObject"};
    MessageKey routine{"OnTestRoutine", kMessageSendToScripts};
};

// The keys are built on the first call, so SetUp decides when that happens.
TestMessages& Messages()
{
    // Allocated once and never deleted, so references to the keys stay valid until the process
    // ends.
    static TestMessages* s_Messages = new TestMessages();
    return *s_Messages;
}

class ScriptEngineMessageTest : public ScriptBehaviourTest
{
protected:
    // The order matters: the skip test looks at the state before this fixture changes it, and
    // Messages() creates the keys before the base SetUp runs.
    void SetUp() override
    {
        // An initialised object model without OnTestInt means the keys would come too late.
        // GTEST_SKIP returns from SetUp, so nothing below it runs.
        if (IsObjectModelInitialized() && FindMessageKey("OnTestInt") == nullptr)
            GTEST_SKIP() << "the test messages need a process of their own";
        Messages();
        ScriptBehaviourTest::SetUp();
        go = Node("target");
        receiver = Attach(*go, Script("MessageScript"));
        go->Activate();
        // Drops whatever attaching and activating traced, so that the tests compare message calls
        // alone.
        ScriptTrace().clear();
    }

    GameObject* go = nullptr;
    ZiviDozavadod* receiver = nullptr;
};
} // namespace

TEST_F(ScriptEngineMessageTest, ValuesReachTheirSlotsAndEnabledOnlyMessagesSkipDisabledBehaviours)
{
    MessageData number = MessageData::WithInt(IntValueType(), 7);
    go->SendMessageAny(Messages().onlyEnabledInt, number);
    MessageData real = MessageData::WithFloat(FloatValueType(), 2.5f);
    go->SendMessageAny(Messages().floatValue, real);
    EXPECT_EQ(CallsOf(*receiver), Names({"OnTestInt=7", "OnTestFloat=2.500000"}));

    // The same two messages are sent again: the int stops at the disabled behaviour, the float
    // still arrives.
    receiver->SetEnabled(false);
    ScriptTrace().clear();
    go->SendMessageAny(Messages().onlyEnabledInt, number);
    go->SendMessageAny(Messages().floatValue, real);
    EXPECT_EQ(CallsOf(*receiver), Names({"OnTestFloat=2.500000"}));
}

TEST_F(ScriptEngineMessageTest, AMessageMethodReturningAnEnumeratorStartsACoroutine)
{
    MessageData none;
    go->SendMessageAny(Messages().routine, none);
    EXPECT_EQ(CallsOf(*receiver), Names({"OnTestRoutine"}));
    EXPECT_FALSE(receiver->Coroutines().IsEmpty());
}

TEST_F(ScriptEngineMessageTest, AManagedArgumentOfTheWrongClassIsRefused)
{
    CapturedLog log;
    MessageData wrong;
    wrong.type = MonoObjectValueType();
    wrong.extra = ScriptingObjectNew(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Base"));
    go->SendMessageAny(Messages().object, wrong);
    EXPECT_TRUE(CallsOf(*receiver).empty());
    // Has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().message, "OnTestObject couldn't be called because the expected parameter GameObject doesn't match Base.");

    MessageData right;
    right.type = MonoObjectValueType();
    right.extra = ScriptingWrapperForObject(go);
    go->SendMessageAny(Messages().object, right);
    EXPECT_EQ(CallsOf(*receiver), Names({"OnTestObject"}));
}
