// The managed analytics classes over their internal calls, through the generated bodies: the parameters a
// dictionary or the Add overloads give the native event (their kinds as the service writes them), the messages of
// destroyed data and missing arguments, and the handler's service (its sends, none, the offline back end).
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "BindingsTests.gen.h"
#include "Runtime/Bindings/Tests/AnalyticsTestService.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <string>
#include <vector>

using namespace VelmoEngine::Analytics;

namespace
{
// Registered before the runtime starts, as the player does.
const bool kAnalyticsBindingsInstalled = InstallAnalyticsBindings();

using analytics_tests::AnalyticsStatics;
using analytics_tests::LastParameters;
using analytics_tests::Queue;
using analytics_tests::Service;

// Counts calls of either service function below, so that a test can tell how often a handler was
// made. SetUp sets it to zero.
int s_ServiceAsked = 0;
// Used as the back end's service function, so the count rises when a handler is made, not when an
// event is sent.
VelmoAnalytics* TestService()
{
    ++s_ServiceAsked;
    return analytics_tests::ServiceForHandlers();
}
// The null it returns gives the new handler an m_Ptr of 0, the state in which sends answer
// NoService or go to the offline function.
VelmoAnalytics* NoService()
{
    ++s_ServiceAsked;
    return nullptr;
}
// Event names in the order the offline function received them; SetUp empties it.
std::vector<std::string> s_Offline;
// Answers Sent without touching the queue, so a Sent result with an empty queue shows that the
// event took the offline way.
AnalyticsSendResult RecordOffline(const UserCustomEvent& event)
{
    s_Offline.push_back(event.eventName.c_str());
    return kAnalyticsSent;
}

ManagedStringHeader* Str(const char* text) { return corvan::vm::NewStringFromUtf8(text); }

// T must be the native type of klass's values, as int8_t is for sbyte_class. The class is only
// known at run time, so the compiler cannot catch a wrong pairing.
template<class T>
CorvanObject* Box(VmClassRecord* klass, T value)
{
    return corvan::vm::BoxValue(klass, &value);
}

using Dictionary = System_Collections_Generic_Dictionary_2_String_Object;
using Data = VelmoEngine_Analytics_CustomEventData;

// Gives each test an empty handler cache and a back end that supplies the shared service. A test
// that wants another back end has to set it before the first call that makes a handler, because
// the handler takes its service once.
class AnalyticsBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kAnalyticsBindingsInstalled);
        // Has to come before the reset, which looks up the managed Analytics class to clear its
        // static handler.
        ScriptingRuntimeTest::SetUp();
        // Each test begins before the process's first handler.
        analytics_tests::ResetAnalytics({&TestService, nullptr});
        s_ServiceAsked = 0;
        s_Offline.clear();
    }
    void TearDown() override
    {
        // Drops the cached handler and the back end, so that the next test cannot meet a handler
        // disposed or made without service here.
        analytics_tests::ResetAnalytics({});
    }

    // NewObject leaves the constructor to the caller, so it is run by hand; the constructor is
    // what ties the native event to the data. A test either disposes the result or leaves it to
    // the finalizer.
    static Data* NewData(const char* name)
    {
        auto* data = corvan::vm::NewObject<Data>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Analytics", "CustomEventData"));
        VelmoEngine_Analytics_CustomEventData_ctor(data, Str(name), nullptr);
        return data;
    }
    // Valid only while the data is neither disposed nor released: after that the native pointer is
    // null and must not be dereferenced.
    static const UserCustomEvent& EventOf(Data* data) { return *static_cast<UserCustomEvent*>(ScriptingObjectToNative(&data->object)); }
};

TEST_F(AnalyticsBindingsTest, AnEmptyNameRaisesBeforeAnyHandlerExists)
{
    // A name of nothing but spaces is refused just like a null or empty one.
    for (ManagedStringHeader* name : {static_cast<ManagedStringHeader*>(nullptr), Str(""), Str("  ")})
    {
        // rfind with position 0 can match only at the start, so this compares the exception's type
        // and leaves the wording of the message open.
        EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_Analytics_CustomEvent(name, nullptr, nullptr); }).rfind("ArgumentException: ", 0), 0u);
        EXPECT_EQ(AnalyticsStatics()->s_Handler, nullptr);
    }
    // The name is checked before the handler is fetched, so no service was looked for either.
    EXPECT_EQ(s_ServiceAsked, 0);
    EXPECT_TRUE(Queue().envelopes.empty());
}

TEST_F(AnalyticsBindingsTest, ADictionarysValuesArriveAsTheKindsOfTheirExactTypes)
{
    const auto& core = corvan::vm::CoreClasses();
    // Puts the item limit above the twelve entries below, so that the send cannot be refused with
    // TooManyParameters.
    Service().Config().max_num_of_items = 20;
    Dictionary* parameters = BindingsTests_AnalyticsParameters_New(nullptr);
    // The order matters: the expected text lists the parameters as they were put in.
    const struct
    {
        const char* key;
        CorvanObject* value;
    } entries[] = {
        {"i", Box<int32_t>(core.int32_class, 5)},
        // Through a decimal, 0.1f keeps its seven digits: 0.1, not 0.100000001490116.
        {"f", Box<float>(core.single_class, 0.1f)},
        {"n", nullptr},
        {"l", Box<int64_t>(core.int64_class, -1)},
        {"sb", Box<int8_t>(core.sbyte_class, -1)},
        {"b", Box<uint8_t>(core.byte_class, 255)},
        {"c", Box<char16_t>(core.char_class, u'A')},
        {"u", Box<uint32_t>(core.uint32_class, 4000000000u)},
        {"t", Box<bool>(core.boolean_class, true)},
        {"d", Box<double>(core.double_class, 0.25)},
        {"s", &Str("x")->object},
        {"e", BindingsTests_AnalyticsParameters_BoxedResult(4, nullptr)},
    };
    for (const auto& entry : entries)
        BindingsTests_AnalyticsParameters_Put(parameters, Str(entry.key), entry.value, nullptr);

    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("mix"), parameters, nullptr), VelmoEngine_Analytics_AnalyticsSendResult_Sent);
    // The int64 -1 is written as an unsigned number, 2^64 - 1, while the sbyte -1 keeps its sign.
    // The char arrives as its code, 65 for 'A', the null value as the text "null" and the boxed
    // enum value 4 as its name, TooLong.
    EXPECT_EQ(LastParameters(), R"({"i":5,"f":0.1,"n":"null","l":18446744073709551615,"sb":-1,"b":255,"c":65,"u":4000000000,"t":true,)"
                                R"("d":0.25,"s":"x","e":"TooLong"})");
    // One question for the whole send: the handler asked when it was made, and the twelve
    // parameters added none.
    EXPECT_EQ(s_ServiceAsked, 1);
    EXPECT_NE(AnalyticsStatics()->s_Handler, nullptr);
}

TEST_F(AnalyticsBindingsTest, EntriesGoInEnumerationOrderAndAClassValueStopsTheRestWithAnArgumentError)
{
    Dictionary* parameters = BindingsTests_AnalyticsParameters_New(nullptr);
    BindingsTests_AnalyticsParameters_Put(parameters, Str("a"), &Str("1")->object, nullptr);
    BindingsTests_AnalyticsParameters_Put(parameters, Str("gone"), &Str("2")->object, nullptr);
    BindingsTests_AnalyticsParameters_Put(parameters, Str("b"), &Str("3")->object, nullptr);
    // Leaves a free slot between a and b, which the second half of the test fills again.
    BindingsTests_AnalyticsParameters_Remove(parameters, Str("gone"), nullptr);
    Data* data = NewData("ordered");
    EXPECT_TRUE(VelmoEngine_Analytics_CustomEventData_AddDictionary(data, parameters, nullptr));
    ASSERT_EQ(EventOf(data).ItemCount(), 2u);
    EXPECT_STREQ(EventOf(data).ParameterAt(0).name.c_str(), "a");
    EXPECT_STREQ(EventOf(data).ParameterAt(1).name.c_str(), "b");

    // The removed entry's slot is taken by the next one added, and the enumeration follows the slots.
    BindingsTests_AnalyticsParameters_Put(parameters, Str("object"), corvan::vm::AllocateManagedObject(corvan::vm::CoreClasses().object_class), nullptr);
    // The slots now read a, object, b, after. The enumeration therefore meets the refused value
    // second, before b, although b was added earlier.
    BindingsTests_AnalyticsParameters_Put(parameters, Str("after"), &Str("4")->object, nullptr);
    Data* mixed = NewData("mixed");
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_CustomEventData_AddDictionary(mixed, parameters, nullptr); }),
              "ArgumentException: Invalid type: System.Object not supported");
    // The string a was added before the plain object raised, and an error does not undo it; b and
    // after were never reached.
    ASSERT_EQ(EventOf(mixed).ItemCount(), 1u) << "what came before the refused value stays";
    EXPECT_STREQ(EventOf(mixed).ParameterAt(0).name.c_str(), "a");
    EXPECT_FALSE(EventOf(mixed).HasParameter("b"));
    EXPECT_FALSE(EventOf(mixed).HasParameter("after"));
    // A null dictionary raises as well, instead of counting as one without entries.
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_CustomEventData_AddDictionary(mixed, nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(AnalyticsBindingsTest, AddReportsADuplicateKeyAndKeepsTheFirstValue)
{
    Data* data = NewData("dup");
    EXPECT_TRUE(VelmoEngine_Analytics_CustomEventData_Add_Int32(data, Str("k"), 1, nullptr));
    // A used key answers false and raises nothing. The next call shows that a value of another
    // type cannot replace it either.
    EXPECT_FALSE(VelmoEngine_Analytics_CustomEventData_Add_Int32(data, Str("k"), 2, nullptr));
    EXPECT_FALSE(VelmoEngine_Analytics_CustomEventData_Add_String(data, Str("k"), Str("x"), nullptr));
    // Stops the test on a missing parameter, since the next two lines dereference the result.
    ASSERT_NE(EventOf(data).Find("k"), nullptr);
    EXPECT_EQ(EventOf(data).Find("k")->kind, kCustomInt32);
    EXPECT_EQ(EventOf(data).Find("k")->value.i32, 1);
    // Small integer types are widened to a signed 32-bit value by their own sign: the sbyte -1
    // stays -1, and the ushort 65535 stays 65535 instead of turning into -1.
    EXPECT_TRUE(VelmoEngine_Analytics_CustomEventData_Add_SByte(data, Str("sb"), -1, nullptr));
    EXPECT_EQ(EventOf(data).Find("sb")->value.i32, -1);
    EXPECT_TRUE(VelmoEngine_Analytics_CustomEventData_Add_UInt16(data, Str("us"), 65535, nullptr));
    EXPECT_EQ(EventOf(data).Find("us")->value.i32, 65535);
    VelmoEngine_Analytics_CustomEventData_Dispose(data, nullptr);
}

// Data left to its finalizer (as Analytics.CustomEvent leaves it) whose collection never came has its event freed by
// the runtime's shutdown release; the data then reads as disposed, and a later Dispose or finalizer frees nothing.
TEST_F(AnalyticsBindingsTest, TheShutdownReleaseFreesTheEventsOfDataStillAlive)
{
    Data* kept = NewData("kept");
    // The counterpart to kept: its event is already freed when the release runs, so the release
    // must pass it over.
    Data* disposed = NewData("disposed");
    VelmoEngine_Analytics_CustomEventData_Dispose(disposed, nullptr);
    RunRuntimeShutdownReleases();
    // The release also clears the data's native pointer, and the later Add and Dispose calls
    // depend on that to see that the event is gone.
    EXPECT_EQ(ScriptingObjectToNative(&kept->object), nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_CustomEventData_Add_Int32(kept, Str("k"), 1, nullptr); }),
              "NullReferenceException: UserCustomEvent has already been destroyed");
    VelmoEngine_Analytics_CustomEventData_Dispose(kept, nullptr);
    VelmoEngine_Analytics_CustomEventData_Dispose(disposed, nullptr);
    RunRuntimeShutdownReleases();  // nothing is left to free twice
    Data* after = NewData("after");
    EXPECT_TRUE(VelmoEngine_Analytics_CustomEventData_Add_Int32(after, Str("k"), 1, nullptr)) << "new data works as before";
    VelmoEngine_Analytics_CustomEventData_Dispose(after, nullptr);
}

TEST_F(AnalyticsBindingsTest, DisposedDataRaisesOnAddAndOnSend)
{
    Data* data = NewData("gone");
    VelmoEngine_Analytics_CustomEventData_Dispose(data, nullptr);
    EXPECT_EQ(ScriptingObjectToNative(&data->object), nullptr);
    // A second Dispose finds the pointer null and does nothing.
    VelmoEngine_Analytics_CustomEventData_Dispose(data, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_CustomEventData_Add_Int32(data, Str("k"), 1, nullptr); }),
              "NullReferenceException: UserCustomEvent has already been destroyed");
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_CustomEventData_Add_Single(data, Str("k"), 1.0f, nullptr); }),
              "NullReferenceException: UserCustomEvent has already been destroyed");
    // Also through a handler without service: the data is checked first.
    SetAnalyticsBackEnd({&NoService, nullptr});
    // SetUp cleared the cached handler, so this call makes a new one, with the back end set just
    // above.
    VelmoEngine_Analytics_VelmoAnalyticsHandler* handler = VelmoEngine_Analytics_Analytics_GetHandler(nullptr);
    // A send reports disposed data in the same words as a null argument, unlike Add, which says
    // that the event has been destroyed.
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_CustomEventData(handler, data, nullptr); }),
              "NullReferenceException: UserCustomEvent is null");
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_CustomEventData(handler, nullptr, nullptr); }),
              "NullReferenceException: UserCustomEvent is null");
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_String(handler, nullptr, nullptr); }),
              "NullReferenceException: customEventName is null");
}

TEST_F(AnalyticsBindingsTest, TransactionsCheckTheirArgumentsFirstAndSendWithoutAReceiptWhenItIsNull)
{
    // A decimal holds its scale in bits 16 to 23 of flags and its sign in bit 31; the braces zero
    // the other words, so lo alone gives the digits.
    System_Decimal amount{};
    amount.flags = 1 << 16;  // 15 at scale 1: 1.5
    amount.lo = 15;
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_Transaction(Str("gem"), amount, Str("EUR"), nullptr, nullptr, false, nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_Sent);
    ASSERT_EQ(Queue().envelopes.size(), 1u);
    // Refers into the queue's vector, so it must not be used after another envelope is posted,
    // which may move the elements.
    const std::string& sent = Queue().envelopes.back();
    EXPECT_NE(sent.find("\"productid\":\"gem\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("\"amount\":1.5"), std::string::npos) << sent;
    // A null receipt leaves the key out altogether; it is not sent as an empty or null value.
    EXPECT_EQ(sent.find("receipt"), std::string::npos) << sent;

    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_Analytics_Transaction(Str("gem"), amount, nullptr, nullptr, nullptr, false, nullptr); }),
              "NullReferenceException: currency is null");
    // Product and currency are both null here, and the message names the product: it is checked
    // first.
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_Analytics_Transaction(nullptr, amount, nullptr, nullptr, nullptr, false, nullptr); }),
              "NullReferenceException: productId is null");
    // Null raises, but an empty product ID comes back as a result.
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_Transaction(Str(""), amount, Str("EUR"), nullptr, nullptr, false, nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_MissingRequiredValue);
    // Still the first envelope alone: neither the two errors nor the refusal posted anything.
    EXPECT_EQ(Queue().envelopes.size(), 1u);
}

TEST_F(AnalyticsBindingsTest, AHandlerMadeWithoutServiceAnswersNoServiceOrTheOfflineBackEnd)
{
    // Must precede GetHandler, which makes the handler and asks for the service.
    SetAnalyticsBackEnd({&NoService, nullptr});
    VelmoEngine_Analytics_VelmoAnalyticsHandler* handler = VelmoEngine_Analytics_Analytics_GetHandler(nullptr);
    EXPECT_EQ(handler->m_Ptr, 0);
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("a"), nullptr, nullptr), VelmoEngine_Analytics_AnalyticsSendResult_NoService);
    // An empty dictionary instead of null takes the overload's parameter route, which must give
    // the same answer without a service.
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("b"), BindingsTests_AnalyticsParameters_New(nullptr), nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_NoService);
    EXPECT_EQ(VelmoEngine_Analytics_VelmoAnalyticsHandler_Transaction(handler, Str("gem"), 1.0, Str("EUR"), nullptr, nullptr, false, nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_NoService);
    // A service that appears later is not taken: the handler stays as it was made.
    SetAnalyticsBackEnd({&TestService, &RecordOffline});
    // The offline function is looked up at each send, so the existing handler uses it at once, and
    // Sent is RecordOffline's answer.
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("c"), nullptr, nullptr), VelmoEngine_Analytics_AnalyticsSendResult_Sent);
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("d"), BindingsTests_AnalyticsParameters_New(nullptr), nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_Sent);
    EXPECT_EQ(s_Offline, (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(Queue().envelopes.empty());
    // The one question went to NoService when the handler was made; TestService was never called.
    EXPECT_EQ(s_ServiceAsked, 1);
}

TEST_F(AnalyticsBindingsTest, TheServicesRefusalsComeBackAsResultsAndADisposedHandlerHasNoService)
{
    Service().Config().enabled = false;
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("off"), nullptr, nullptr), VelmoEngine_Analytics_AnalyticsSendResult_ServiceDisabled);
    // Puts every setting back to its default, so that the disabled flag does not hide the next
    // refusal.
    Service().Config() = AnalyticsConfig();
    // Two parameters against a limit of one: the whole event is refused, not cut down to the first
    // parameter.
    Service().Config().max_num_of_items = 1;
    Dictionary* parameters = BindingsTests_AnalyticsParameters_New(nullptr);
    BindingsTests_AnalyticsParameters_Put(parameters, Str("a"), &Str("1")->object, nullptr);
    BindingsTests_AnalyticsParameters_Put(parameters, Str("b"), &Str("2")->object, nullptr);
    EXPECT_EQ(VelmoEngine_Analytics_Analytics_CustomEvent(Str("many"), parameters, nullptr), VelmoEngine_Analytics_AnalyticsSendResult_TooManyParameters);
    EXPECT_TRUE(Queue().envelopes.empty());

    VelmoEngine_Analytics_VelmoAnalyticsHandler* handler = VelmoEngine_Analytics_Analytics_GetHandler(nullptr);
    EXPECT_EQ(handler, VelmoEngine_Analytics_Analytics_GetHandler(nullptr)) << "one handler per process";
    EXPECT_NE(handler->m_Ptr, 0);
    // The disposed handler stays in the static cache until TearDown's reset clears it.
    VelmoEngine_Analytics_VelmoAnalyticsHandler_Dispose(handler, nullptr);
    EXPECT_EQ(handler->m_Ptr, 0);
    // With m_Ptr 0 and no offline function in the back end, the handler answers as one made
    // without service.
    EXPECT_EQ(VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_String(handler, Str("late"), nullptr),
              VelmoEngine_Analytics_AnalyticsSendResult_NoService);
}
} // namespace
