// The JSON form of scalars and engine values, read through the reader's conversions and written by the writer:
// the scalar table, versioned composites, 64-bit hexadecimal text, former names and the printed shapes.
#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The value read from {"v": <node>} into a T that held `before`.
template<class T>
T ReadAs(const std::string& node, T before = T(), uint32_t metaFlags = 0)
{
    // The node goes in as raw JSON text, so a string node needs its own escaped quotes in the
    // argument.
    const std::string text = "{\"v\":" + node + "}";
    JsonReadTransfer reader(text.c_str(), 0, kMemTempAlloc);
    EXPECT_EQ(reader.ParseErrorCode(), 0) << text;
    // Starting from a chosen value lets a test tell a field that was left alone from one that was
    // overwritten with zero.
    T value = before;
    reader.Transfer(value, "v", metaFlags);
    return value;
}

// Takes the value by copy, so callers can pass temporaries while the writer still gets a variable
// to transfer. The options go to the writer itself, the meta flags to this one field.
template<class T>
std::string WrittenAs(T value, uint32_t metaFlags = 0, uint32_t options = 0)
{
    JsonWriteTransfer writer(options);
    writer.Transfer(value, "v", metaFlags);
    core::string out;
    writer.WriteToString(out, false);
    return out.c_str();
}
} // namespace

TEST(JsonEngineForms, IntegerFieldsFollowTheScalarTable)
{
    EXPECT_EQ(ReadAs<int32_t>("3.7"), 3);
    // A negative fraction gives 0 and not the truncated -3, although the negative integer -5 below
    // is kept.
    EXPECT_EQ(ReadAs<int32_t>("-3.7"), 0);
    EXPECT_EQ(ReadAs<int32_t>("-5"), -5);
    // A string is read as far as it looks like an integer: leading spaces and a sign are taken,
    // and trailing letters are ignored.
    EXPECT_EQ(ReadAs<int32_t>("\"42abc\""), 42);
    EXPECT_EQ(ReadAs<int32_t>("\"  -17x\""), -17);
    // The starting 9 makes the rule visible: a string without digits, a bool, null or an array
    // overwrites the field with 0 and does not leave it alone.
    EXPECT_EQ(ReadAs<int32_t>("\"abc\"", 9), 0);
    EXPECT_EQ(ReadAs<int32_t>("true", 9), 0);
    EXPECT_EQ(ReadAs<int32_t>("null", 9), 0);
    EXPECT_EQ(ReadAs<int32_t>("[1]", 9), 0);
    // One past INT32_MAX is 0x80000000, which wraps to the lowest int32_t.
    EXPECT_EQ(ReadAs<int32_t>("2147483648"), INT32_MIN);
    // This fits a clamp to the unsigned 32-bit range: 1e300 becomes 4294967295, whose bits read as
    // int32_t are -1.
    EXPECT_EQ(ReadAs<int32_t>("1e300"), -1);
    EXPECT_EQ(ReadAs<int32_t>("NaN", 9), 0);
    EXPECT_EQ(ReadAs<int32_t>("-Infinity", 9), 0);
    // 300 nines still fit a double, so the text parses, unlike the 400 nines that are refused as
    // too big. The value then ends like 1e300.
    EXPECT_EQ(ReadAs<int32_t>(std::string(300, '9'), 9), -1);
    // Narrow fields keep the low bits: 70000 - 65536 = 4464 here, and 256 leaves 0 in a byte.
    EXPECT_EQ(ReadAs<int16_t>("70000"), static_cast<int16_t>(70000));
    EXPECT_EQ(ReadAs<uint8_t>("256"), 0);
    // A negative number gives 0 in an unsigned byte, not the 255 that keeping the low bits of -1
    // would give.
    EXPECT_EQ(ReadAs<uint8_t>("-1"), 0);
    EXPECT_EQ(ReadAs<uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(ReadAs<uint32_t>("5e9"), 4294967295u);
    // With 0x100 a byte field reads true as 1. Without it true counts as a wrong node and gives 0,
    // as it does for int32_t.
    EXPECT_EQ(ReadAs<uint8_t>("true", 0, 0x100), 1);
    EXPECT_EQ(ReadAs<uint8_t>("true", 7, 0), 0);
    EXPECT_EQ(ReadAs<uint8_t>("false", 7, 0x100), 0);
}

TEST(JsonEngineForms, SixtyFourBitFieldsTakeIntegersOrExactlySixteenHexDigits)
{
    EXPECT_EQ(ReadAs<int64_t>("-9223372036854775808"), INT64_MIN);
    // The largest unsigned value has all 64 bits set, which is -1 when kept in a signed field.
    EXPECT_EQ(ReadAs<int64_t>("18446744073709551615"), -1);
    EXPECT_EQ(ReadAs<uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ReadAs<int64_t>("NaN", 5), 0);
    // A signed 64-bit field clamps to its own maximum, where the 32-bit one above ended at -1.
    EXPECT_EQ(ReadAs<int64_t>("1e300", 5), INT64_MAX);
    // Bytes in memory order, the lowest-addressed first.
    EXPECT_EQ(ReadAs<uint64_t>("\"0100000000000000\"", 0, 0x1000000), 1u);
    // The first pair, ff, is the lowest byte of the number and the last pair, 88, the highest.
    // Digits are accepted in either case.
    EXPECT_EQ(ReadAs<uint64_t>("\"ffEEddccbbaa9988\"", 0, 0x1000000), 0x8899aabbccddeeffull);
    // 15 digits, 17 digits, a letter that is no hex digit and null all leave the 5 in place,
    // unlike the decimal fields, where null gives 0.
    EXPECT_EQ(ReadAs<uint64_t>("\"010000000000000\"", 5, 0x1000000), 5u);
    EXPECT_EQ(ReadAs<uint64_t>("\"01000000000000000\"", 5, 0x1000000), 5u);
    EXPECT_EQ(ReadAs<uint64_t>("\"01000000000000zz\"", 5, 0x1000000), 5u);
    EXPECT_EQ(ReadAs<uint64_t>("null", 5, 0x1000000), 5u);
    // Written digits are lower case, in the same byte order as they are read. Without the flag the
    // value is a plain JSON number, as in the next line.
    EXPECT_EQ(WrittenAs<uint64_t>(0x8899aabbccddeeffull, 0x1000000), "{\"v\":\"ffeeddccbbaa9988\"}");
    EXPECT_EQ(WrittenAs<int64_t>(-2), "{\"v\":-2}");
}

TEST(JsonEngineForms, FloatsStringsAndBoolsFollowTheScalarTable)
{
    EXPECT_EQ(ReadAs<float>("\"1.5\""), 1.5f);
    // The conversion from a string stops at the e, so an exponent inside quotes is ignored, though
    // an unquoted number may have one.
    EXPECT_EQ(ReadAs<float>("\"1e3\""), 1.0f);
    EXPECT_EQ(ReadAs<float>("null", 4.0f), 0.0f);
    EXPECT_EQ(ReadAs<float>("7"), 7.0f);
    EXPECT_TRUE(std::isnan(ReadAs<float>("NaN")));
    EXPECT_EQ(ReadAs<double>("0.1"), 0.1);
    // A string read into a double passes through float precision, so the result is the widened
    // 0.1f and not the 0.1 that the bare number gives.
    EXPECT_EQ(ReadAs<double>("\"0.1\""), static_cast<double>(0.1f));
    EXPECT_STREQ(ReadAs<core::string>("12").c_str(), "12");
    EXPECT_STREQ(ReadAs<core::string>("-12").c_str(), "-12");
    EXPECT_STREQ(ReadAs<core::string>("3000000000").c_str(), "3000000000");
    EXPECT_STREQ(ReadAs<core::string>("-3000000000").c_str(), "-3000000000");
    EXPECT_STREQ(ReadAs<core::string>("18446744073709551615").c_str(), "18446744073709551615");
    // A number with a fraction becomes text with six decimals, while integers keep their exact
    // digits over the whole unsigned 64-bit range.
    EXPECT_STREQ(ReadAs<core::string>("1.5").c_str(), "1.500000");
    EXPECT_STREQ(ReadAs<core::string>("null", core::string("x")).c_str(), "");
    EXPECT_STREQ(ReadAs<core::string>("true").c_str(), "true");
    EXPECT_STREQ(ReadAs<core::string>("\"a\\u0000b\"").c_str(), "a");
    EXPECT_TRUE(ReadAs<bool>("\"TRUE\""));
    EXPECT_TRUE(ReadAs<bool>("2"));
    // A string that is not a word for true, or an object, stores false over the earlier true; it
    // does not keep the old value.
    EXPECT_FALSE(ReadAs<bool>("\"yes\"", true));
    EXPECT_FALSE(ReadAs<bool>("{}", true));
}

TEST(JsonEngineForms, AMissingKeyOrANodeThatIsNoObjectLeavesTheValue)
{
    JsonReadTransfer reader("{\"a\":1,\"a\":2,\"n\":5}", 0, kMemTempAlloc);
    int32_t value = 9;
    reader.Transfer(value, "b");
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(reader.DidReadLastField());
    // With a repeated key the first member wins, so 1 is read and not 2.
    reader.Transfer(value, "a");
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(reader.DidReadLastField());
    JsonVector3 vector{1, 2, 3};
    // "n" exists but is a number. The vector finds no members in it and keeps its components,
    // where a scalar field given a wrong node would be zeroed.
    reader.Transfer(vector, "n");
    EXPECT_EQ(vector.x, 1.0f);
    EXPECT_EQ(vector.z, 3.0f);
    // A skippable field is read unless option bit 1 says to skip it.
    JsonReadTransfer skipping("{\"a\":1}", 2, kMemTempAlloc);
    value = 9;
    skipping.Transfer(value, "a", 0x80000);
    EXPECT_EQ(value, 9);
    // The same reader still takes the field once the skippable flag is gone, so the option alone
    // does not stop a read.
    skipping.Transfer(value, "a", 0);
    EXPECT_EQ(value, 1);
}

TEST(JsonEngineForms, FormerNamesOfTheCurrentTypeAreTriedInOrder)
{
    // The entry belongs to a type name, so it applies while the reader is inside a Vector3f. There
    // "y" is absent, and the value is taken from "oldY".
    RegisterRenamedField("Vector3f", "oldY", "y");
    JsonReadTransfer reader("{\"v\":{\"x\":1,\"oldY\":2,\"z\":3}}", 0, kMemTempAlloc);
    JsonVector3 vector;
    reader.Transfer(vector, "v");
    EXPECT_EQ(vector.y, 2.0f);
}

TEST(JsonEngineForms, LayerMasksWithoutAVersionCopyLayerFiveIntoTheUpperHalf)
{
    EXPECT_EQ(ReadAs<JsonLayerMask>("{\"serializedVersion\":2,\"m_Bits\":32}").bits, 32u);
    // Without a version, layer five (bit value 32) also sets the upper 16 bits: 0x20 | 0xFFFF0000
    // = 0xFFFF0020. With version 2 above, the bits are taken as they stand.
    EXPECT_EQ(ReadAs<JsonLayerMask>("{\"m_Bits\":32}").bits, 0xFFFF0020u);
    EXPECT_EQ(ReadAs<JsonLayerMask>("{\"m_Bits\":1}").bits, 1u);
    // The writer gives the version as the string "2", while the reader above also accepted the
    // number 2.
    EXPECT_EQ(WrittenAs(JsonLayerMask{5}), "{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":5}}");
}

TEST(JsonEngineForms, GradientsBeforeVersionTwoReadTheirKeysAsBytes)
{
    Gradient gradient;
    // The form holds a pointer to the gradient, so what the reader transfers lands in the gradient
    // itself, which must outlive the form.
    JsonGradient form{&gradient};
    // No serializedVersion marks the old layout, whose channels run from 0 to 255 and are scaled
    // down: 255 becomes 1.0.
    JsonReadTransfer old("{\"v\":{\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255},\"m_NumColorKeys\":0}}", 0, kMemTempAlloc);
    old.Transfer(form, "v");
    EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
    EXPECT_EQ(gradient.m_Keys[0].g, 0.0f);
    EXPECT_EQ(gradient.m_Keys[0].a, 1.0f);
    // A count of 0 is raised to 2. The added second key repeats the first key's colour and stands
    // at the far end, time 65535.
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.m_Keys[1].r, 1.0f);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);

    Gradient current;
    JsonGradient currentForm{&current};
    JsonReadTransfer versioned("{\"v\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255}}}", 0, kMemTempAlloc);
    versioned.Transfer(currentForm, "v");
    // With version "2" the channels are already floats, so 255 is stored unscaled and not brought
    // down to 1.
    EXPECT_EQ(current.m_Keys[0].r, 255.0f);
    EXPECT_EQ(current.m_Keys[0].a, 255.0f);
    // Counts from outside text stay within the key arrays.
    JsonReadTransfer many("{\"v\":{\"m_NumColorKeys\":200,\"m_NumAlphaKeys\":9}}", 0, kMemTempAlloc);
    many.Transfer(currentForm, "v");
    // Both counts end at 8, the first from 200 and the second from 9, so even one past the arrays
    // is brought back.
    EXPECT_EQ(current.GetNumColorKeys(), 8);
    EXPECT_EQ(current.GetNumAlphaKeys(), 8);
}

TEST(JsonEngineForms, CurvesReadTheirKeysAndLogAWrongNode)
{
    AnimationCurve curve;
    JsonAnimationCurve form{&curve};
    JsonReadTransfer reader("{\"v\":{\"m_Curve\":[{\"time\":1,\"value\":2},{\"time\":3,\"value\":4}],\"m_PreInfinity\":1}}",
                            0, kMemTempAlloc);
    reader.Transfer(form, "v");
    ASSERT_EQ(curve.GetKeyCount(), 2u);
    EXPECT_EQ(curve.GetKey(1).value, 4.0f);
    EXPECT_EQ(curve.GetPreInfinity(), 1);
    LogCapture log;
    JsonReadTransfer wrong("{\"v\":{\"m_Curve\":5}}", 0, kMemTempAlloc);
    // A number where the key array belongs logs one message and leaves the two keys in place;
    // null, below, clears them without being a wrong node.
    wrong.Transfer(form, "v");
    EXPECT_EQ(log.Count("Unexpected node type."), 1u);
    EXPECT_EQ(curve.GetKeyCount(), 2u);
    JsonReadTransfer cleared("{\"v\":{\"m_Curve\":null}}", 0, kMemTempAlloc);
    cleared.Transfer(form, "v");
    EXPECT_EQ(curve.GetKeyCount(), 0u);
    // m_PreInfinity is still 1 from the first read, because the later texts do not name it. The
    // other two settings are taken from the curve, so this test does not fix their defaults.
    const std::string written = WrittenAs(JsonAnimationCurve{&curve});
    EXPECT_EQ(written, "{\"v\":{\"serializedVersion\":\"2\",\"m_Curve\":[],\"m_PreInfinity\":1,\"m_PostInfinity\":"
                       + std::to_string(curve.GetPostInfinity()) + ",\"m_RotationOrder\":" + std::to_string(curve.GetRotationOrder()) + "}}");
}

TEST(JsonEngineForms, ValuesWriteTheirShapes)
{
    EXPECT_EQ(WrittenAs(JsonRect{0, 0, 1, 1}),
              "{\"v\":{\"serializedVersion\":\"2\",\"x\":0.0,\"y\":0.0,\"width\":1.0,\"height\":1.0}}");
    JsonMatrix identity;
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    // The array runs column by column, so index 12 = 3 * 4 + 0, while the names put the row first:
    // the 7 must appear as e03 and not as e30.
    identity.m[12] = 7.0f;  // row 0, column 3
    const std::string matrix = WrittenAs(identity);
    EXPECT_NE(matrix.find("\"e00\":1.0,\"e01\":0.0,\"e02\":0.0,\"e03\":7.0,\"e10\":0.0,\"e11\":1.0"), std::string::npos) << matrix;
    EXPECT_EQ(WrittenAs(JsonColor32{1, 2, 3, 255}), "{\"v\":{\"r\":1,\"g\":2,\"b\":3,\"a\":255}}");
    // A byte with the bool flag writes true for any nonzero value, here 2; without the flag the
    // number itself is written.
    EXPECT_EQ(WrittenAs<uint8_t>(2, 0x100), "{\"v\":true}");
    EXPECT_EQ(WrittenAs<uint8_t>(2, 0), "{\"v\":2}");
    EXPECT_EQ(WrittenAs<uint16_t>('A'), "{\"v\":65}");
    EXPECT_EQ(WrittenAs(JsonObjectReference{0, 0}), "{\"v\":{\"m_FileID\":0,\"m_PathID\":0}}");
    EXPECT_EQ(WrittenAs(core::string("a\tb")), "{\"v\":\"a\\tb\"}");
    EXPECT_EQ(WrittenAs<int32_t>(5, 0x80000, 0), "{\"v\":5}");
    // Option bit 1 works for the writer as for the reader: a skippable field is left out together
    // with its key.
    EXPECT_EQ(WrittenAs<int32_t>(5, 0x80000, 2), "{}");
    // The reader takes back what the writer wrote.
    JsonBounds bounds{{1, 2, 3}, {4, 5, 6}};
    const std::string text = WrittenAs(bounds);
    JsonReadTransfer reader(text.c_str(), 0, kMemTempAlloc);
    JsonBounds back;
    reader.Transfer(back, "v");
    EXPECT_EQ(back.extent.y, 5.0f);
    EXPECT_EQ(back.center.z, 3.0f);
}

TEST(JsonEngineForms, EngineContainersFollowTheArrayRules)
{
    JsonReadTransfer reader("{\"a\":[1,2,3],\"n\":null,\"x\":5}", 0, kMemTempAlloc);
    dynamic_array<int32_t> values(kMemTempAlloc);
    reader.TransferArray(values, "a");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2], 3);
    LogCapture log;
    // The key is present, so the field counts as read although its node is wrong. The array keeps
    // its three elements and one message is logged.
    reader.TransferArray(values, "x");
    EXPECT_TRUE(reader.DidReadLastField());
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(log.Count("Unexpected node type."), 1u);
    // Null is an accepted node for an array and means empty, unlike the 5 above.
    reader.TransferArray(values, "n");
    EXPECT_TRUE(values.empty());
    JsonWriteTransfer writer(0);
    dynamic_array<uint8_t> flags(kMemTempAlloc);
    flags.push_back(1);
    flags.push_back(0);
    // The meta flags reach the elements: the same bytes are written as bools with 0x100 and as
    // numbers without it.
    writer.TransferArray(flags, "b", 0x100);
    writer.TransferArray(flags, "n", 0);
    core::string out;
    writer.WriteToString(out, false);
    EXPECT_STREQ(out.c_str(), "{\"b\":[true,false],\"n\":[1,0]}");
}

TEST(JsonEngineForms, TheAnalyticsReaderSeesAFailedParseAndFindsNothing)
{
    JsonReadTransfer reader("{\"a\":", 0, kMemTempAlloc);
    // The constructor does not report the failure by itself; a caller has to ask for the code.
    // Lookups on such a reader find nothing, and transfers leave their values alone.
    EXPECT_NE(reader.ParseErrorCode(), 0);
    EXPECT_EQ(reader.FindChild("a"), nullptr);
    int32_t value = 3;
    reader.Transfer(value, "a");
    EXPECT_EQ(value, 3);
    JsonReadTransfer good("{\"a\":{\"b\":7}}", 0, kMemTempAlloc);
    const JsonValue* a = good.FindChild("a");
    ASSERT_NE(a, nullptr);
    // FindChild searches from the root, FindField inside the node it is given, so a nested member
    // is reached by using one after the other.
    EXPECT_EQ(good.FindField(a, "b")->GetInt(), 7);
}
