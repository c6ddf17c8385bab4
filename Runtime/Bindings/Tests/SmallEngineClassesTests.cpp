// The small engine classes beside the web classes: the wait objects' constructors, the delegate utility the engine's
// event calls bind with, the text attribute, the dispatchers native code calls, and the float limits the math class
// takes its smallest positive value from.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "BindingsTests.gen.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include <bit>
#include <cstdint>
#include <string>

namespace
{
// Runs the generated managed bodies straight from C++ and judges them by what they leave behind:
// object fields, static fields, raised exceptions and a text log kept on the managed side. The
// managed test callbacks append to that log, and Take both reads and empties it, so each check
// sees just the text added since the previous one. SetUp empties the log once the base class is
// ready, and TearDown clears the dispatcher delegates, which would otherwise stay set for the next
// test.
class SmallEngineClassesTest : public ScriptBehaviourTest
{
protected:
    // The base class goes first because Take already calls managed code. The text it returns is
    // dropped on purpose: a letter left by an earlier test would otherwise show up in this test's
    // first comparison.
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        Take();
    }
    void TearDown() override
    {
        // The class record is borrowed from the table belonging to DispatchCallbacks, the method
        // that fills these same three fields.
        auto* statics = corvan::vm::StaticFieldsOf<VelmoEngineInternal_NativeCallbackDispatch_StaticFields>(
            BindingsTests_EventListeners_DispatchCallbacks_Uses().NativeCallbackDispatch);
        statics->s_PairCallback = nullptr;
        statics->s_IndexedPointerCallback = nullptr;
        statics->s_SingleCallback = nullptr;
        ScriptBehaviourTest::TearDown();
    }
    // A null log reads as an empty string, so a comparison with "" holds both when nothing was
    // ever logged and when the log was emptied.
    static std::string Take()
    {
        ManagedStringHeader* log = BindingsTests_EventListeners_Take(nullptr);
        return log != nullptr ? corvan::vm::StringToUtf8(log) : std::string();
    }
    static System_Type* TypeOf(const TypeDescriptor* type) { return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type)); }
    // Only reinterprets the pointer and checks nothing, so the caller must pass an object that
    // really is a delegate.
    static System_Delegate* AsDelegate(void* callback) { return reinterpret_cast<System_Delegate*>(callback); }
};

TEST_F(SmallEngineClassesTest, WaitForSecondsKeepsItsSecondsForTheCoroutineCode)
{
    const auto records = BindingsTests_EventListeners_SmallClassRecords_Uses();
    auto* wait = corvan::vm::NewObject<VelmoEngine_WaitForSeconds>(records.WaitForSeconds);
    // The constructor is called by hand after NewObject. 0.25 has an exact binary form, so the
    // plain equality below needs no tolerance.
    VelmoEngine_WaitForSeconds_ctor(wait, 0.25f, nullptr);
    EXPECT_EQ(wait->m_Seconds, 0.25f);
    auto* frame = corvan::vm::NewObject<VelmoEngine_WaitForEndOfFrame>(records.WaitForEndOfFrame);
    VelmoEngine_WaitForEndOfFrame_ctor(frame, nullptr);
    auto* fixed = corvan::vm::NewObject<VelmoEngine_WaitForFixedUpdate>(records.WaitForFixedUpdate);
    VelmoEngine_WaitForFixedUpdate_ctor(fixed, nullptr);
    // These two wait objects have no value to read back, so the check is that each still carries
    // its own class after construction.
    EXPECT_STREQ(frame->object.klass->name, "WaitForEndOfFrame");
    EXPECT_STREQ(fixed->object.klass->name, "WaitForFixedUpdate");
}

// A bound delegate calls the target's method, a static one the method alone; the method read back is the one
// object reflection gives for it, and a delegate type the method does not fit is refused.
TEST_F(SmallEngineClassesTest, DelegateUtilityBindsThroughTheClassLibrary)
{
    const auto records = BindingsTests_EventListeners_SmallClassRecords_Uses();
    BindingsTests_PingObject* target = BindingsTests_EventListeners_NewPingObject(nullptr);
    // The method object is taken from a delegate that already exists, so no lookup by name is
    // involved.
    System_Reflection_MethodInfo* ping =
        VelmoEngineInternal_DelegateUtility_GetMethodOf(AsDelegate(BindingsTests_EventListeners_PingCallback(target, nullptr)), nullptr);
    ASSERT_NE(ping, nullptr);
    // CreateBound takes the method first and the delegate type second; CreateStatic below takes
    // them the other way round.
    System_Delegate* bound = VelmoEngineInternal_DelegateUtility_CreateBound(ping, TypeOf(records.EventCallbackType), &target->object, nullptr);
    VelmoEngine_EventCallback_Invoke(reinterpret_cast<VelmoEngine_EventCallback*>(bound), nullptr);
    EXPECT_EQ(Take(), "p");
    // Compares object identity: reading the method back from the new delegate must give the very
    // object it was made from.
    EXPECT_EQ(VelmoEngineInternal_DelegateUtility_GetMethodOf(bound, nullptr), ping);

    System_Reflection_MethodInfo* second =
        VelmoEngineInternal_DelegateUtility_GetMethodOf(AsDelegate(BindingsTests_EventListeners_Callback(1, nullptr)), nullptr);
    System_Delegate* unbound = VelmoEngineInternal_DelegateUtility_CreateStatic(TypeOf(records.EventCallbackType), second, nullptr);
    VelmoEngine_EventCallback_Invoke(reinterpret_cast<VelmoEngine_EventCallback*>(unbound), nullptr);
    EXPECT_EQ(Take(), "b");
    // A delegate made from a static method has no target to report.
    EXPECT_EQ(System_Delegate_get_Target(unbound, nullptr), nullptr);

    // The method ran above through a delegate type without arguments, so one that passes an int
    // does not fit it. Searching backwards from position 0 can match only at the start, which
    // makes this a prefix test that leaves the message text open.
    EXPECT_EQ(Raised([&] { VelmoEngineInternal_DelegateUtility_CreateStatic(TypeOf(records.VelmoEngine_EventCallback_1_Int32Type), second, nullptr); })
                  .rfind("ArgumentException", 0),
              0u);
    // The same method and delegate type worked together without a target above, so it is the added
    // target that gets refused here.
    EXPECT_EQ(Raised([&] { VelmoEngineInternal_DelegateUtility_CreateBound(second, TypeOf(records.EventCallbackType), &target->object, nullptr); })
                  .rfind("ArgumentException", 0),
              0u);
    // A null delegate raises the managed exception; it does not come back as a null method.
    EXPECT_EQ(Raised([] { VelmoEngineInternal_DelegateUtility_GetMethodOf(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(SmallEngineClassesTest, TextPropertyAttributeKeepsTextOrTheEnumerationValuesName)
{
    const auto records = BindingsTests_EventListeners_SmallClassRecords_Uses();
    auto* fromText = corvan::vm::NewObject<VelmoEngine_TextPropertyAttribute>(records.TextPropertyAttribute);
    VelmoEngine_TextPropertyAttribute_ctor_Text(fromText, corvan::vm::NewStringFromUtf8("caption"), nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_TextPropertyAttribute_get_text(fromText, nullptr)), "caption");

    int32_t platform = 1;
    // The box carries the enumeration's class along with the number, which is what lets the
    // constructor turn 1 into the name "OSXPlayer".
    auto* boxed = reinterpret_cast<System_Enum*>(corvan::vm::BoxValue(records.RuntimePlatform, &platform));
    auto* fromEnum = corvan::vm::NewObject<VelmoEngine_TextPropertyAttribute>(records.TextPropertyAttribute);
    VelmoEngine_TextPropertyAttribute_ctor_Enum(fromEnum, boxed, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_TextPropertyAttribute_get_text(fromEnum, nullptr)), "OSXPlayer");
}

// Without delegates the dispatchers do nothing; with them each passes its arguments on.
TEST_F(SmallEngineClassesTest, DispatchersCallTheirFieldsDelegateOnlyWhenOneIsSet)
{
    // This half relies on the three fields being null, which TearDown ensures after each test of
    // this fixture.
    VelmoEngineInternal_NativeCallbackDispatch_InvokePair(nullptr, nullptr, nullptr);
    VelmoEngineInternal_NativeCallbackDispatch_InvokeIndexedPointer(3, 7, nullptr);
    VelmoEngineInternal_NativeCallbackDispatch_InvokeSingle(nullptr, nullptr);
    EXPECT_FALSE(VelmoEngineInternal_NativeCallbackDispatch_HasSingleCallback(nullptr));
    EXPECT_EQ(Take(), "");

    // Fills the dispatchers' fields with callbacks that write to the log.
    BindingsTests_EventListeners_DispatchCallbacks(nullptr);
    EXPECT_TRUE(VelmoEngineInternal_NativeCallbackDispatch_HasSingleCallback(nullptr));
    VelmoEngineInternal_NativeCallbackDispatch_InvokePair(nullptr, nullptr, nullptr);
    VelmoEngineInternal_NativeCallbackDispatch_InvokeIndexedPointer(3, 7, nullptr);
    VelmoEngineInternal_NativeCallbackDispatch_InvokeSingle(nullptr, nullptr);
    // One string checks all three calls and their order: "pair", then "i3:7" holding the index 3
    // and the pointer value 7, then "null" for the null argument of the single callback.
    EXPECT_EQ(Take(), "pairi3:7null");
}

// Denormals are flushed, so the smallest positive value the tolerant comparison scales is the smallest normal float.
TEST_F(SmallEngineClassesTest, TheMathClassTakesTheSmallestNormalFloatFromTheFloatLimits)
{
    const auto records = BindingsTests_EventListeners_SmallClassRecords_Uses();
    const auto* limits = corvan::vm::StaticFieldsOf<VelmoEngine_FloatLimits_StaticFields>(records.FloatLimits);
    // The bits are compared because a processor that flushes denormals could treat the second
    // value as equal to zero. 0x00800000 is 2^-126, the smallest normal float, and 0x00000001 is
    // 2^-149, the smallest denormal.
    EXPECT_EQ(std::bit_cast<uint32_t>(limits->FloatMinNormal), 0x00800000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(limits->FloatMinDenormal), 0x00000001u);
    EXPECT_TRUE(limits->IsFlushToZeroEnabled);
    EXPECT_EQ(std::bit_cast<uint32_t>(corvan::vm::StaticFieldsOf<VelmoEngine_Mathf_StaticFields>(records.Mathf)->SmallestPositive), 0x00800000u);
    const float smallest = std::bit_cast<float>(0x00800000u);
    // Against zero, seven times the smallest value still counts as equal and eight times does not,
    // so the limit lies above seven and is no higher than eight. Both products are normal floats
    // and exact.
    EXPECT_TRUE(VelmoEngine_Mathf_NearlyEqual(0.0f, smallest * 7.0f, nullptr));
    EXPECT_FALSE(VelmoEngine_Mathf_NearlyEqual(0.0f, smallest * 8.0f, nullptr));
}
} // namespace
