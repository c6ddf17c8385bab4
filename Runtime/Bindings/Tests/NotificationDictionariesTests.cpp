// Notification user information between platform values and managed collections, over the core library's Hashtable,
// ArrayList and DateTime.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Runtime/Bindings/Player/NotificationDictionaries.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include <cstring>
#include <string>

namespace
{
using NotificationDictionariesTest = ScriptingRuntimeTest;

// A managed string is passed on as a plain object, the form in which call arguments, keys and
// values are handed around here.
ScriptingObjectPtr Text(const char* text)
{
    return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8(text));
}

// Asks through the collection's own get_Count, so one helper serves Hashtable and ArrayList alike.
// A call that returns nothing gives -1, which cannot be mistaken for an empty collection's 0.
int32_t Count(ScriptingObjectPtr collection)
{
    ScriptingObjectPtr count = ScriptingMethodCall::ByName(collection, "get_Count").Invoke(nullptr);
    return count != nullptr ? *static_cast<int32_t*>(ScriptingUnbox(count)) : -1;
}

// The key is a newly made string each time, so the lookup works by the string's content, not its
// identity. Hashtable's indexer answers null for a missing key, which the tests use to show that
// an entry was left out.
ScriptingObjectPtr Item(ScriptingObjectPtr table, const char* key)
{
    ScriptingMethodCall get = ScriptingMethodCall::ByName(table, "get_Item");
    get.AddObject(Text(key));
    return get.Invoke(nullptr);
}

void Add(ScriptingObjectPtr table, ScriptingObjectPtr key, ScriptingObjectPtr value)
{
    ScriptingMethodCall add = ScriptingMethodCall::ByName(table, "Add");
    add.AddObject(key);
    add.AddObject(value);
    add.Invoke(nullptr);
}

// Null becomes the word "null", so a missing entry shows up as a readable mismatch in the
// expectation.
std::string ClassOf(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingClassName(ScriptingObjectGetClass(object)) : "null";
}

// Copies sizeof(T) bytes out of the boxed value. Nothing compares T with the boxed class, so the
// caller must name a type of the same size; where the class matters, the tests check ClassOf as
// well.
template<class T>
T Value(ScriptingObjectPtr boxed)
{
    T value;
    std::memcpy(&value, ScriptingUnbox(boxed), sizeof(T));
    return value;
}

// Hashtable and ArrayList set up their storage in the constructor, so a bare allocation would not
// do for the Add calls that follow.
ScriptingObjectPtr NewCorlib(const char* namespaze, const char* name)
{
    ScriptingObjectPtr exception = nullptr;
    return ScriptingObjectNewConstructed(ScriptingClassFromName(ScriptingCorlibImage(), namespaze, name), &exception);
}

// The bytes travel in the text field. As a std::string carries its own length, zero bytes and
// bytes above 127 are held like the rest.
HostPropertyValue Data(const std::string& bytes)
{
    HostPropertyValue data;
    data.kind = HostPropertyValue::kData;
    data.text = bytes;
    return data;
}

// Seconds count from the platform's reference date; a negative number is a moment before it.
HostPropertyValue Date(double seconds)
{
    HostPropertyValue date;
    date.kind = HostPropertyValue::kDate;
    date.number = seconds;
    return date;
}
}  // namespace

TEST_F(NotificationDictionariesTest, APayloadWithOnlyApsGivesAnEmptyTableAndAStringAlertKeepsTheAction)
{
    HostPropertyValue aps = HostPropertyValue::Dictionary();
    aps.dictionary["alert"] = HostPropertyValue::String("Your tiles are waiting");
    HostPropertyValue payload = HostPropertyValue::Dictionary();
    payload.dictionary["aps"] = aps;
    const RemoteNotificationRecord record = ParseRemoteNotification(payload);
    EXPECT_EQ(record.alertBody, "Your tiles are waiting");
    EXPECT_EQ(record.hasAction, 1);

    // The aps entry is read into the record's own fields and does not reappear in the user
    // information, so the count is 0 although the payload had one key.
    ScriptingObjectPtr userInfo = RemoteNotificationUserInfo(record);
    EXPECT_EQ(ClassOf(userInfo), "Hashtable");
    EXPECT_EQ(Count(userInfo), 0);
}

TEST_F(NotificationDictionariesTest, EachPlatformKindBecomesItsManagedValueAndUnsignedNumbersAreDropped)
{
    HostPropertyValue nested = HostPropertyValue::Dictionary();
    // The first argument is the number's type code, which decides the managed type: "c" gives
    // Boolean, "i" Int32, "q" Int64, "f" Single and "d" Double, while "I" and "Q" have no
    // counterpart.
    nested.dictionary["level"] = HostPropertyValue::Number("i", 12);
    HostPropertyValue list;
    list.kind = HostPropertyValue::kArray;
    list.array = {HostPropertyValue::String("a"), HostPropertyValue::Number("I", 3), HostPropertyValue::Number("q", 5)};
    HostPropertyValue info = HostPropertyValue::Dictionary();
    info.dictionary["text"] = HostPropertyValue::String("hello");
    info.dictionary["flag"] = HostPropertyValue::Number("c", 1);
    info.dictionary["int"] = HostPropertyValue::Number("i", -7);
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold, so a conversion that passed
    // through a 32-bit integer would not give it back.
    info.dictionary["long"] = HostPropertyValue::Number("q", 4294967296.0);
    info.dictionary["float"] = HostPropertyValue::Number("f", 0.5);
    info.dictionary["double"] = HostPropertyValue::Number("d", 2.25);
    info.dictionary["unsigned"] = HostPropertyValue::Number("I", 9);
    info.dictionary["unsigned long"] = HostPropertyValue::Number("Q", 9);
    info.dictionary["nested"] = nested;
    info.dictionary["list"] = list;
    // The explicit length makes this two bytes whatever they are. 0xff checks that the element
    // comes out as an unsigned 255.
    info.dictionary["data"] = Data(std::string("\x01\xff", 2));
    info.dictionary["date"] = Date(0.0);

    ScriptingObjectPtr table = ToManagedDictionary(&info);
    EXPECT_EQ(Count(table), 10) << "the two unsigned numbers are left out";
    EXPECT_EQ(Item(table, "unsigned"), nullptr);
    EXPECT_EQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(Item(table, "text"))), "hello");
    EXPECT_EQ(ClassOf(Item(table, "flag")), "Boolean");
    EXPECT_TRUE(Value<bool>(Item(table, "flag")));
    EXPECT_EQ(Value<int32_t>(Item(table, "int")), -7);
    EXPECT_EQ(ClassOf(Item(table, "long")), "Int64");
    EXPECT_EQ(Value<int64_t>(Item(table, "long")), 4294967296LL);
    EXPECT_EQ(Value<float>(Item(table, "float")), 0.5f);
    EXPECT_EQ(Value<double>(Item(table, "double")), 2.25);
    EXPECT_EQ(ClassOf(Item(table, "nested")), "Hashtable");
    EXPECT_EQ(Value<int32_t>(Item(Item(table, "nested"), "level")), 12);
    EXPECT_EQ(ClassOf(Item(table, "list")), "ArrayList");
    EXPECT_EQ(Count(Item(table, "list")), 2) << "the unsigned element is skipped";
    ScriptingObjectPtr data = Item(table, "data");
    // The count must hold before index 1 is read, because the list's indexer raises for an index
    // past its end.
    ASSERT_EQ(Count(data), 2);
    ScriptingMethodCall second = ScriptingMethodCall::ByName(data, "get_Item");
    second.AddInt(1);
    ScriptingObjectPtr byte = second.Invoke(nullptr);
    EXPECT_EQ(ClassOf(byte), "Byte");
    EXPECT_EQ(Value<uint8_t>(byte), 0xff);
    // The platform's reference date, 1 January 2001, in DateTime ticks.
    EXPECT_EQ(ClassOf(Item(table, "date")), "DateTime");
    // A tick is 100 nanoseconds counted from 1 January of year 1. The reference date lies 730485
    // days later, and 730485 times 864000000000 ticks a day gives this number.
    EXPECT_EQ(Value<int64_t>(Item(table, "date")), 631139040000000000LL);
}

TEST_F(NotificationDictionariesTest, ADateTimeRoundTripKeepsItsTicks)
{
    // The values cover the reference date itself, a fraction, a large time with more digits than a
    // tick resolves, and a time before the reference: -978307200 is 1 January 1970. Near 598752000
    // neighbouring doubles are about 0.00000012 seconds apart, slightly more than one tick.
    for (const double seconds : {0.0, 1.5, 598752000.1234567, -978307200.0})
    {
        HostPropertyValue info = HostPropertyValue::Dictionary();
        info.dictionary["when"] = Date(seconds);
        ScriptingObjectPtr table = ToManagedDictionary(&info);
        const int64_t ticks = Value<int64_t>(Item(table, "when"));
        const HostPropertyValue back = ToPlatformDictionary(table);
        const HostPropertyValue* when = back.Find("when");
        ASSERT_NE(when, nullptr) << seconds;
        ASSERT_EQ(when->kind, HostPropertyValue::kDate);
        // Within the double seconds value's precision: a tick or two far from the reference date.
        EXPECT_NEAR(double(DateTimeTicksFromPlatformSeconds(when->number) - ticks), 0.0, 2.0) << seconds;
        // A second conversion from the platform value must land on exactly the same ticks, so
        // repeated trips do not drift.
        EXPECT_EQ(Value<int64_t>(Item(ToManagedDictionary(&back), "when")), ticks) << seconds;
    }
}

TEST_F(NotificationDictionariesTest, ManagedTablesBecomePlatformDictionaries)
{
    // A list whose elements are boxed Byte values is what turns into platform data. 200 is
    // included because it needs the full unsigned range; it comes back as 0xc8.
    ScriptingObjectPtr bytes = NewCorlib("System.Collections", "ArrayList");
    for (uint8_t b : {uint8_t(7), uint8_t(200)})
    {
        ScriptingMethodCall add = ScriptingMethodCall::ByName(bytes, "Add");
        add.AddObject(ScriptingBox(ScriptingClassFromName(ScriptingCorlibImage(), "System", "Byte"), &b));
        add.Invoke(nullptr);
    }
    ScriptingObjectPtr table = NewCorlib("System.Collections", "Hashtable");
    Add(table, Text("bytes"), bytes);
    Add(table, Text("empty"), NewCorlib("System.Collections", "ArrayList"));
    Add(table, Text("name"), Text("tile"));
    int32_t seven = 7;
    Add(table, Text("seven"), ScriptingBox(ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32"), &seven));

    const HostPropertyValue platform = ToPlatformDictionary(table);
    ASSERT_EQ(platform.dictionary.size(), 4u);
    EXPECT_EQ(platform.dictionary.at("bytes").kind, HostPropertyValue::kData);
    EXPECT_EQ(platform.dictionary.at("bytes").text, std::string("\x07\xc8", 2));
    EXPECT_EQ(platform.dictionary.at("empty").kind, HostPropertyValue::kArray) << "an empty list is an empty array, not data";
    EXPECT_TRUE(platform.dictionary.at("empty").array.empty());
    EXPECT_EQ(platform.dictionary.at("name").text, "tile");
    EXPECT_EQ(platform.dictionary.at("seven").typeCode, "i");
    EXPECT_EQ(platform.dictionary.at("seven").number, 7.0);
    // A null table is accepted and gives an empty dictionary instead of raising.
    EXPECT_TRUE(ToPlatformDictionary(nullptr).dictionary.empty());
}

// Unlike unsigned numbers, which are silently dropped, a key or value of a kind with no conversion
// stops the whole conversion, in either direction and with the same message.
TEST_F(NotificationDictionariesTest, KeysAndValuesOfNoConvertibleKindRaise)
{
    ScriptingObjectPtr table = NewCorlib("System.Collections", "Hashtable");
    // The value is a valid string, so the integer key alone must cause the exception.
    int32_t key = 1;
    Add(table, ScriptingBox(ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32"), &key), Text("value"));
    EXPECT_EQ(Raised([&] { ToPlatformDictionary(table); }), "VelmoException: Invalid key/value type.");

    ScriptingObjectPtr odd = NewCorlib("System.Collections", "Hashtable");
    Add(odd, Text("thing"), NewCorlib("System", "Object"));
    EXPECT_EQ(Raised([&] { ToPlatformDictionary(odd); }), "VelmoException: Invalid key/value type.");

    HostPropertyValue info = HostPropertyValue::Dictionary();
    // A default-made value has had no kind chosen for it, and the conversion to managed raises on
    // it.
    info.dictionary["other"] = HostPropertyValue{};
    EXPECT_EQ(Raised([&] { ToManagedDictionary(&info); }), "VelmoException: Invalid key/value type.");
}
