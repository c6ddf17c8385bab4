// Script objects read from JSON (kind 9) and written as JSON (kind 8): arrays and lists by key, nested objects and
// their arrays, strings, characters, wrapped engine values, engine references from outside text, callbacks.
#include "Runtime/JSONSerialize/Tests/JsonTestSupport.h"
#include "Runtime/JSONSerialize/Tests/JsonPrintedText.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace
{
int32_t IntAt(ScriptingArrayPtr array, size_t index)
{
    return ArrayElement<int32_t>(array, index);
}

// Counts whole entries, so the name must match exactly, class and method together.
size_t TraceCount(const char* entry)
{
    return static_cast<size_t>(std::count(ScriptTrace().begin(), ScriptTrace().end(), std::string(entry)));
}
} // namespace

TEST_F(JsonFieldTest, ArraysAreReusedAtTheSameLengthAndEmptiedByNullOrAWrongNode)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    ASSERT_EQ(Read(holder, "{\"items\":[1,2,3]}"), "");
    ScriptingArrayPtr first = ManagedArray(holder, "items");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(ScriptingArrayLength(first), 3);
    EXPECT_EQ(IntAt(first, 2), 3);
    ASSERT_EQ(Read(holder, "{\"items\":[4,5,6]}"), "");
    // At an equal length the elements are overwritten in place, so the array object stays the same
    // and the earlier pointer sees the new numbers.
    EXPECT_EQ(ManagedArray(holder, "items"), first);
    EXPECT_EQ(IntAt(first, 0), 4);
    // Null in the text does not make the field null: it gives an array of length 0.
    ASSERT_EQ(Read(holder, "{\"items\":null}"), "");
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(holder, "items")), 0);
    // Puts one element back, so that the emptying by the wrong node below can be seen.
    ASSERT_EQ(Read(holder, "{\"items\":[1]}"), "");
    {
        LogCapture log;
        ASSERT_EQ(Read(holder, "{\"items\":5}"), "");
        EXPECT_EQ(log.Count("Unexpected node type."), 1u);
    }
    // The wrong node also leaves an empty array, but unlike null it logs a message.
    ASSERT_NE(ManagedArray(holder, "items"), nullptr);
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(holder, "items")), 0);
    // A list takes the JSON array's length as its count.
    ASSERT_EQ(Read(holder, "{\"ids\":[7,8]}"), "");
    ScriptingObjectPtr ids = ManagedField<ScriptingObjectPtr>(holder, "ids");
    EXPECT_EQ(ListCount(ids), 2);
    EXPECT_EQ(IntAt(ListItems(ids), 1), 8);
}

TEST_F(JsonFieldTest, AnAbsentKeyKeepsItsFieldAndUnknownKeysAreSteppedOver)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    ManagedField<int32_t>(holder, "count") = 4;
    ManagedField<ScriptingStringPtr>(holder, "label") = ScriptingStringFromUtf8("kept");
    // The unknown key holds an object with an array inside, so the whole subtree has to be passed
    // over, not just a single value.
    ASSERT_EQ(Read(holder, "{\"other\":{\"deep\":[1,2]},\"unknown\":3}"), "");
    EXPECT_EQ(ManagedField<int32_t>(holder, "count"), 4);
    EXPECT_EQ(ManagedText(holder, "label"), "kept");
    // An array field whose key is absent stays null, in contrast to the class field below.
    EXPECT_EQ(ManagedArray(holder, "items"), nullptr);
    // A null nested class field gets an instance whether or not its key is there.
    ScriptingObjectPtr point = ManagedField<ScriptingObjectPtr>(holder, "point");
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(Read(holder, "{\"point\":{\"speed\":2.5,\"label\":\"p\"}}"), "");
    // The instance made by the earlier read is filled in place, so references that scripts hold to
    // it stay good.
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "point"), point);
    EXPECT_EQ(ManagedField<float>(point, "speed"), 2.5f);
    EXPECT_EQ(ManagedText(point, "label"), "p");
}

TEST_F(JsonFieldTest, NestedArraysKeepTheirElementsAtTheSameLength)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    ASSERT_EQ(Read(holder, "{\"stats\":[{\"speed\":1},{\"speed\":2}]}"), "");
    ScriptingArrayPtr stats = ManagedArray(holder, "stats");
    ASSERT_EQ(ScriptingArrayLength(stats), 2);
    // Kept to compare object identity after the next read.
    ScriptingObjectPtr second = *ScriptingArrayObjectAddress(stats, 1);
    ASSERT_EQ(Read(holder, "{\"stats\":[{\"label\":\"a\"},{\"label\":\"b\"}]}"), "");
    EXPECT_EQ(ManagedArray(holder, "stats"), stats);
    EXPECT_EQ(*ScriptingArrayObjectAddress(stats, 1), second);
    // The second text names just the label, so the speed of 2 from the first read survives. That
    // works because the element object is reused and not created anew.
    EXPECT_EQ(ManagedField<float>(second, "speed"), 2.0f);
    EXPECT_EQ(ManagedText(second, "label"), "b");
    ASSERT_EQ(Read(holder, "{\"stats\":[{},{},{}]}"), "");
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(holder, "stats")), 3);
    {
        LogCapture log;
        ScriptingArrayPtr before = ManagedArray(holder, "stats");
        // An array of objects keeps its elements on a wrong node, where the int array in the test
        // above is emptied. Both log the same message.
        ASSERT_EQ(Read(holder, "{\"stats\":5}"), "");
        EXPECT_EQ(log.Count("Unexpected node type."), 1u);
        EXPECT_EQ(ManagedArray(holder, "stats"), before);
    }
    // Null still empties this kind of array, as it does the int array.
    ASSERT_EQ(Read(holder, "{\"stats\":null}"), "");
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(holder, "stats")), 0);
}

TEST_F(JsonFieldTest, StringsAndCharactersReadAndWriteByTheirRules)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    ASSERT_EQ(Read(holder, "{\"label\":null,\"names\":[null,\"a\",12],\"letter\":65,\"flag\":true}"), "");
    EXPECT_EQ(ManagedText(holder, "label"), "");
    // A null in the text becomes an empty string object, so the field itself is not null.
    EXPECT_NE(ManagedField<ScriptingStringPtr>(holder, "label"), nullptr);
    ScriptingArrayPtr names = ManagedArray(holder, "names");
    ASSERT_EQ(ScriptingArrayLength(names), 3);
    // The number 12 in a string array is converted to its text. The element slots hold object
    // pointers, so the string has to be cast back.
    EXPECT_EQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayObjectAddress(names, 2))), "12");
    EXPECT_EQ(ManagedField<uint16_t>(holder, "letter"), 'A');
    EXPECT_EQ(ManagedField<uint8_t>(holder, "flag"), 1);

    ScriptingObjectPtr other = New("JsonHolder");
    // The length of 4 passed below puts the NUL inside the string. Writing stops at it, so the
    // text holds "ab" without the c.
    const char16_t cut[] = {u'a', u'b', 0, u'c'};
    ManagedField<ScriptingStringPtr>(other, "label") = reinterpret_cast<ScriptingStringPtr>(corvan::vm::NewStringFromUtf16(cut, 4));
    ManagedField<uint16_t>(other, "letter") = 'A';
    const std::string text = Write(other);
    EXPECT_NE(text.find("\"label\":\"ab\""), std::string::npos) << text;
    // A character is written as its code, 65, and not as a one-letter string; reading above takes
    // the same form.
    EXPECT_NE(text.find("\"letter\":65"), std::string::npos) << text;
    EXPECT_NE(text.find("\"flag\":false"), std::string::npos) << text;
    // Null arrays, strings and references have their fixed forms; the field stays null.
    EXPECT_NE(text.find("\"items\":[],\"ids\":[]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"names\":[]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"target\":{\"m_FileID\":0,\"m_PathID\":0}"), std::string::npos) << text;
    // Writing "[]" for a null array must not create an array in the object: a write leaves the
    // fields as they were.
    EXPECT_EQ(ManagedArray(other, "items"), nullptr);
}

TEST_F(JsonFieldTest, ANullCurveStaysNullWhenWrittenAndIsMadeOnlyForAPresentKey)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    const std::string text = Write(holder);
    // The written form of a null curve is a complete curve object with no keys, yet the field is
    // still null afterwards.
    EXPECT_NE(text.find("\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[]"), std::string::npos) << text;
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "curve"), nullptr);
    // Without the key no curve is made, unlike the nested class field, which gets an instance even
    // from a text that does not name it.
    ASSERT_EQ(Read(holder, "{}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "curve"), nullptr);
    ASSERT_EQ(Read(holder, "{\"curve\":{\"m_Curve\":[{\"time\":0,\"value\":1},{\"time\":1,\"value\":3}]}}"), "");
    ScriptingObjectPtr curve = ManagedField<ScriptingObjectPtr>(holder, "curve");
    ASSERT_NE(curve, nullptr);
    // The script object wraps a native curve, and the keys are checked there.
    const AnimationCurve* native = static_cast<const AnimationCurve*>(ScriptingObjectToNative(curve));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetKeyCount(), 2u);
    EXPECT_EQ(native->GetKey(1).value, 3.0f);
    // A number in place of the whole curve empties it. The count is read through the pointer taken
    // earlier, so the same native curve was changed, not a new one.
    ASSERT_EQ(Read(holder, "{\"curve\":7}"), "");
    EXPECT_EQ(native->GetKeyCount(), 0u);
}

TEST_F(JsonFieldTest, ReferencesFromOutsideTextResolveOnlyIntoFieldsTheirObjectFits)
{
    GameObject* go = Node("referenced");
    // The cast relies on the node's first component being its Transform; the check below rules out
    // just a null.
    auto* transform = static_cast<Transform*>(go->GetComponentAtIndex(0));
    ASSERT_NE(transform, nullptr);
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(transform);
    ASSERT_NE(wrapper, nullptr);
    ScriptingObjectPtr holder = New("JsonHolder");
    // The references in the texts carry the instance ID in m_FileID, so these numbers are known
    // only at run time and have to be joined into the JSON.
    const std::string id = std::to_string(transform->GetInstanceID());
    const std::string goID = std::to_string(go->GetInstanceID());
    // The second reference leaves out m_PathID and must still resolve.
    ASSERT_EQ(Read(holder, "{\"target\":{\"m_FileID\":" + id + ",\"m_PathID\":0},\"anything\":{\"m_FileID\":" + goID + "}}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "target"), wrapper);
    EXPECT_NE(ManagedField<ScriptingObjectPtr>(holder, "anything"), nullptr);
    // The written reference reads back to the same object while the program runs.
    const std::string text = Write(holder);
    EXPECT_NE(text.find("\"target\":{\"m_FileID\":" + id + ",\"m_PathID\":0}"), std::string::npos) << text;
    // A game object does not fit a Transform field; an id naming nothing and a null node give null.
    ASSERT_EQ(Read(holder, "{\"target\":{\"m_FileID\":" + goID + "}}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "target"), nullptr);
    ASSERT_EQ(Read(holder, "{\"anything\":{\"m_FileID\":987654321}}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "anything"), nullptr);
    // Sets the field again so the next two reads differ visibly: an absent key keeps the
    // reference, an explicit null clears it.
    ManagedField<ScriptingObjectPtr>(holder, "target") = wrapper;
    ASSERT_EQ(Read(holder, "{}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "target"), wrapper);
    ASSERT_EQ(Read(holder, "{\"target\":null}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "target"), nullptr);
}

TEST_F(JsonFieldTest, CallbacksRunUnlessOptionBitSevenIsSet)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    // The trace is shared, so entries from making the holder or from earlier tests would upset the
    // counts.
    ScriptTrace().clear();
    ASSERT_EQ(Read(holder, "{}"), "");
    EXPECT_EQ(TraceCount("JsonHolder.OnAfterDeserialize"), 1u);
    // 0x80 is bit seven. The count stays at 1, so the callback was not run for this read.
    ASSERT_EQ(Read(holder, "{}", 0x80), "");
    EXPECT_EQ(TraceCount("JsonHolder.OnAfterDeserialize"), 1u);
    // The write runs its own callback once and must not touch the count for the other one, which
    // the last line checks.
    Write(holder);
    EXPECT_EQ(TraceCount("JsonHolder.OnBeforeSerialize"), 1u);
    Write(holder, false, 0x80);
    EXPECT_EQ(TraceCount("JsonHolder.OnBeforeSerialize"), 1u);
    EXPECT_EQ(TraceCount("JsonHolder.OnAfterDeserialize"), 1u);
}

TEST_F(JsonFieldTest, EveryValueKindRoundTripsThroughItsText)
{
    ZiviDozavadod* source = Behaviour("FieldAllKinds");
    ScriptingObjectPtr object = source->Instance();
    // The values sit at edges: the lowest 64-bit integer, a double that float precision would
    // change, and a character outside ASCII.
    ManagedField<int32_t>(object, "fInt") = -12;
    ManagedField<int64_t>(object, "fLong") = INT64_MIN;
    ManagedField<double>(object, "fDouble") = 0.1;
    ManagedField<uint16_t>(object, "fChar") = 0x263A;
    // The aULong element is the largest unsigned 64-bit number, which neither a signed integer nor
    // a double could hold exactly.
    ASSERT_EQ(Read(object, "{\"aInt\":[1,2],\"lText\":[\"a\",null],\"aV3\":[{\"x\":1,\"y\":2,\"z\":3}],"
                           "\"lMask\":[{\"serializedVersion\":\"2\",\"m_Bits\":7}],\"points\":[{\"x\":1,\"flag\":2}],"
                           "\"innerList\":[{\"speed\":1.5,\"label\":\"q\"}],\"aBool\":[true,false],\"aULong\":[18446744073709551615]}"),
              "");
    const std::string text = Write(object);
    EXPECT_NE(text.find("\"aBool\":[true,false]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"innerList\":[{\"speed\":1.5,\"label\":\"q\"}]"), std::string::npos) << text;
    ZiviDozavadod* copy = Behaviour("FieldAllKinds");
    ASSERT_EQ(Read(copy->Instance(), text), "");
    // Comparing the texts covers every written field at once, so a kind that loses something in
    // reading or writing shows as a difference.
    EXPECT_EQ(Write(copy->Instance()), text);
    // Equal texts could still hide a value written wrongly twice, so two of the edge values are
    // also checked in the object.
    EXPECT_EQ(ManagedField<int64_t>(copy->Instance(), "fLong"), INT64_MIN);
    EXPECT_EQ(ManagedField<uint16_t>(copy->Instance(), "fChar"), 0x263A);
    // Pretty text reads the same.
    ZiviDozavadod* again = Behaviour("FieldAllKinds");
    ASSERT_EQ(Read(again->Instance(), Write(object, true)), "");
    EXPECT_EQ(Write(again->Instance()), text);
}

TEST_F(JsonFieldTest, AFixedBufferTakesAsManyElementsAsItHolds)
{
    ZiviDozavadod* behaviour = Behaviour("FieldAllKinds");
    ScriptingObjectPtr object = behaviour->Instance();
    // Takes the address of the first element, which lies inside the object itself, so the later
    // reads can be followed through the same pointer.
    const int32_t* buffer = &ManagedField<int32_t>(object, "buffer");
    // Six values for a buffer of four: the first four are stored and the rest dropped, with no
    // error returned.
    ASSERT_EQ(Read(object, "{\"buffer\":{\"values\":[1,2,3,4,5,6]}}"), "");
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
    // A shorter array changes as many elements as it has. The others keep their values, so the
    // buffer then holds 9, 2, 3, 4.
    ASSERT_EQ(Read(object, "{\"buffer\":{\"values\":[9]}}"), "");
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[1], 2);
    const std::string text = Write(object);
    EXPECT_NE(text.find("\"buffer\":{\"values\":[9,2,3,4]}"), std::string::npos) << text;
}

// The texts of every field kind, pinned byte for byte: ToJson's output is what saves hold, and pretty text is the
// document printer's indenting of the compact text.
TEST_F(JsonFieldTest, TheWrittenTextsOfEveryKindKeepTheirBytesInBothForms)
{
    ZiviDozavadod* kinds = Behaviour("FieldAllKinds");
    ScriptingObjectPtr object = kinds->Instance();
    // These values and the text read below must agree with the pinned file; changing one means
    // changing the other.
    ManagedField<int32_t>(object, "fInt") = -12;
    ManagedField<int64_t>(object, "fLong") = INT64_MIN;
    ManagedField<double>(object, "fDouble") = 0.1;
    ManagedField<uint16_t>(object, "fChar") = 0x263A;
    ASSERT_EQ(Read(object, "{\"aInt\":[1,2],\"lText\":[\"a\",null],\"aV3\":[{\"x\":1,\"y\":2,\"z\":3}],"
                           "\"lMask\":[{\"serializedVersion\":\"2\",\"m_Bits\":7}],\"points\":[{\"x\":1,\"flag\":2}],"
                           "\"innerList\":[{\"speed\":1.5,\"label\":\"q\"}],\"aBool\":[true,false],\"aULong\":[18446744073709551615]}"),
              "");
    // Binary mode keeps the platform from translating line ends, which a byte comparison would
    // notice.
    std::ifstream in(velmo_test_paths::TestPath("JSON_WRITTEN_ALL_KINDS"), std::ios::binary);
    const std::string pinned((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives an empty string, so the test stops here and does not
    // report a confusing difference later.
    ASSERT_FALSE(pinned.empty());

    ScriptingObjectPtr holder = New("JsonHolder");
    // Covers the short escapes, a bare slash, control characters on both ends of the range, DEL,
    // characters of two and three UTF-8 bytes, a surrogate pair and a high surrogate without its
    // partner. The length of 14 passed below must match this list.
    const char16_t label[] = {u'a', u'\t', u'"', u'\\', u'/', 0x01, 0x1F, 0x7F, 0xE9, 0x263A, 0xD83D, 0xDE00, 0xD800, u'z'};
    ManagedField<ScriptingStringPtr>(holder, "label") = reinterpret_cast<ScriptingStringPtr>(corvan::vm::NewStringFromUtf16(label, 14));
    // Chosen for values whose text differs from the input: null in names is written as "", -0.0 as
    // 0.0, and 0.1 and 1e30 with the digits of the float they were stored in.
    ASSERT_EQ(Read(holder, "{\"items\":[1,-2,2147483647],\"names\":[\"x\",null,\"\"],\"stats\":[{\"speed\":0.1},{\"speed\":-0.0},"
                           "{\"speed\":1e30}],\"place\":{\"x\":NaN,\"y\":Infinity,\"z\":-Infinity},\"curve\":{\"m_Curve\":[{\"time\":0,\"value\":1}]}}"),
              "");
    // DEL stays a raw byte, the pair becomes the four bytes F0 9F 98 80, and the lone 0xD800
    // becomes EF BF BD, the replacement character. Fields that the text did not name appear too,
    // with their empty forms, in the order of this string.
    const std::string holderText =
        "{\"items\":[1,-2,2147483647],\"ids\":[],\"label\":\"a\\t\\\"\\\\/\\u0001\\u001F\x7F\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80\xEF\xBF\xBDz\","
        "\"names\":[\"x\",\"\",\"\"],\"point\":{\"speed\":0.0,\"label\":\"\"},\"stats\":[{\"speed\":0.10000000149011612,\"label\":\"\"},"
        "{\"speed\":0.0,\"label\":\"\"},{\"speed\":1.0000000150474662e30,\"label\":\"\"}],\"letter\":0,\"flag\":false,"
        "\"place\":{\"x\":NaN,\"y\":Infinity,\"z\":-Infinity},\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"2\","
        "\"time\":0.0,\"value\":1.0,\"inSlope\":0.0,\"outSlope\":0.0}],\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":4},"
        "\"target\":{\"m_FileID\":0,\"m_PathID\":0},\"anything\":{\"m_FileID\":0,\"m_PathID\":0},\"count\":0}";

    const std::pair<ScriptingObjectPtr, std::string> cases[] = {{object, pinned}, {holder, holderText}};
    for (const auto& [target, text] : cases)
    {
        EXPECT_EQ(Write(target), text);
        // The expected indented text is made by parsing the compact one and printing it through
        // the document printer, so a single pinned text per object covers both forms.
        EXPECT_EQ(Write(target, true), DocumentPrinted(text, true));
    }
}
