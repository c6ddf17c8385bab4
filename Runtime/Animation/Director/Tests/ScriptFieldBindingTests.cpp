/*
 * Checks how a dotted field path becomes an offset and a type code, how a float is written there,
 * and how an evaluator samples a list of curves into an object's fields. FieldTable provides a
 * small class hierarchy and installs itself as the global field queries, so each test that
 * resolves paths builds one first and keeps it alive. The script objects are plain byte buffers,
 * read back at the offsets the table declares.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Animation/Director/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Director/ScriptFieldBinding.h"

namespace
{
struct FakeFieldClass
{
    FakeFieldClass* parent = nullptr;
    bool stop = false;
    std::vector<ScriptFieldInfo> fields;
};

// Classes: Stop (PlayableBehaviour, with a field of its own) <- Base (float "inherited" at 24) <- Behaviour
// (float "speed" at 16, int "count" at 20, bool "on" at 28, double "wide" at 32, struct "pose" at 40);
// Pose (value type: float "x" at 16, float "y" at 20).
struct FieldTable final : ScriptFieldQueries
{
    // The classes point at one another inside this object, so a copy of the table would still
    // refer to the original's members.
    FakeFieldClass stop, base, behaviour, pose;
    FieldTable()
    {
        // The search ends at this class without reading its fields, which is why "hidden" is
        // expected not to resolve.
        stop.stop = true;
        stop.fields = {{"hidden", 8, kScriptFieldSingle, nullptr}};
        base.parent = &stop;
        base.fields = {{"inherited", 24, kScriptFieldSingle, nullptr}};
        behaviour.parent = &base;
        pose.fields = {{"x", 16, kScriptFieldSingle, nullptr}, {"y", 20, kScriptFieldSingle, nullptr}};
        // The last member names the class of a nested struct. It is null for plain values, so a
        // path such as "speed.x" has nowhere to continue.
        behaviour.fields = {{"speed", 16, kScriptFieldSingle, nullptr}, {"count", 20, 8, nullptr}, {"on", 28, kScriptFieldBoolean, nullptr},
                            {"wide", 32, kScriptFieldDouble, nullptr}, {"pose", 40, 17, &pose}};
        SetScriptFieldQueries(this);
    }
    ~FieldTable() { SetScriptFieldQueries(nullptr); }
    ScriptClass ParentOf(ScriptClass klass) override { return static_cast<FakeFieldClass*>(klass)->parent; }
    bool IsSearchStop(ScriptClass klass) override { return static_cast<FakeFieldClass*>(klass)->stop; }
    int32_t FieldCount(ScriptClass klass) override { return int32_t(static_cast<FakeFieldClass*>(klass)->fields.size()); }
    // The index is not checked and must lie below FieldCount.
    ScriptFieldInfo FieldAt(ScriptClass klass, int32_t index) override { return static_cast<FakeFieldClass*>(klass)->fields[size_t(index)]; }
};

TEST(ScriptFieldBindingTest, PathsResolveToOffsetsAndOnlyWritableTypesSucceed)
{
    FieldTable table;
    struct Case { const char* path; bool ok; int32_t offset; int32_t type; };
    const Case cases[] = {
        {"speed", true, 16, kScriptFieldSingle},
        {"pose.y", true, 40 + 20 - 16, kScriptFieldSingle},  // struct fields count the header the unboxed value lacks
        {"..pose..x.", true, 40, kScriptFieldSingle},       // empty pieces are skipped
        {"inherited", true, 24, kScriptFieldSingle},
        {"wide", true, 32, kScriptFieldDouble},
        {"on", true, 28, kScriptFieldBoolean},
        {"count", false, 20, 8},                             // an int field resolves but is not written
        {"hidden", false, 0, 0},                             // declared on the stop class
        {"missing", false, 0, 0},
        {"speed.x", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        ScriptFieldBinding binding;
        EXPECT_EQ(ScriptFieldBinding::Resolve(c.path, &table.behaviour, binding), c.ok) << c.path;
        // A type of 0 marks rows where no field is found. "count" has a type, so its offset and
        // type code are checked although Resolve returns false.
        if (c.type != 0)
        {
            EXPECT_EQ(binding.offset, c.offset) << c.path;
            EXPECT_EQ(binding.typeCode, c.type) << c.path;
        }
    }
}

TEST(ScriptFieldBindingTest, WritesFloatsDoublesAndThresholdedBooleans)
{
    // Aligned to 8 for the double at offset 32.
    alignas(8) unsigned char object[64] = {};
    ScriptFieldBinding::Write({kScriptFieldSingle, 16, 0}, object, 2.5f);
    ScriptFieldBinding::Write({kScriptFieldDouble, 32, 0}, object, 0.25f);
    float f = 0;
    double d = 0;
    std::memcpy(&f, object + 16, 4);
    std::memcpy(&d, object + 32, 8);
    EXPECT_EQ(f, 2.5f);
    // An exact comparison works because 0.25 has the same value as a float and as a double.
    EXPECT_EQ(d, 0.25);
    struct Case { float value; unsigned char stored; };
    // The rows put the threshold between 0.0009 and 0.002 and show that it applies to the
    // magnitude: -0.002 stores 1, while -0.0009 stores 0.
    for (const Case& c : {Case{0.0005f, 0}, Case{-0.002f, 1}, Case{0.002f, 1}, Case{-0.0009f, 0}, Case{1.0f, 1}})
    {
        ScriptFieldBinding::Write({kScriptFieldBoolean, 28, 0}, object, c.value);
        EXPECT_EQ(object[28], c.stored) << c.value;
    }
    ScriptFieldBinding::Write({kScriptFieldSingle, 16, 0}, nullptr, 1.0f);  // no object: nothing
}

// Only time and value are set and the other key members keep their defaults, so tests should not
// count on an exact value between two keys.
AnimationCurve CurveOf(std::vector<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (auto [t, v] : keys)
    {
        Keyframe key;
        key.time = t;
        key.value = v;
        curve.InsertKeyframe(key);
    }
    return curve;
}

TEST(AnimatedPropertyEvaluatorTest, KeepsOnlyCurvesOfWritableFieldsAndWritesThemInOrder)
{
    FieldTable table;
    dynamic_array<FloatCurveRecord> source(kMemTempAlloc);
    source.push_back(FloatCurveRecord{"speed", CurveOf({{0, 0}, {1, 10}})});
    source.push_back(FloatCurveRecord{"count", CurveOf({{0, 5}})});
    source.push_back(FloatCurveRecord{"missing", CurveOf({{0, 5}})});
    source.push_back(FloatCurveRecord{"on", CurveOf({{0, 3}})});       // one key: that value at every time
    source.push_back(FloatCurveRecord{"wide", AnimationCurve()});      // no keys: 0
    source.push_back(FloatCurveRecord{"pose.x", CurveOf({{0, 1}})});
    source.push_back(FloatCurveRecord{"pose.x", CurveOf({{0, 2}})});   // the later one writes last
    AnimatedPropertyEvaluator* evaluator = AnimatedPropertyEvaluator::Create(&source, &table.behaviour);
    ASSERT_NE(evaluator, nullptr);
    // Of the seven records, "count" and "missing" are dropped. Both "pose.x" records stay, because
    // duplicates are not merged.
    EXPECT_EQ(evaluator->EntryCount(), 5u);
    alignas(8) unsigned char object[64];
    // The buffer starts filled with a nonzero pattern, so the 0.0 read from "wide" proves that a
    // curve without keys still writes its field.
    std::memset(object, 0x7F, sizeof(object));
    evaluator->Evaluate(object, 0.5f);
    float speed = 0, x = 0;
    double wide = 1;
    std::memcpy(&speed, object + 16, 4);
    std::memcpy(&x, object + 40, 4);
    std::memcpy(&wide, object + 32, 8);
    // Halfway between the keys 0 and 10 only the range is checked, as the exact value depends on
    // the tangents.
    EXPECT_GT(speed, 0.0f);
    EXPECT_LT(speed, 10.0f);
    // The curve gives 3, but a boolean field stores 1.
    EXPECT_EQ(object[28], 1);
    EXPECT_EQ(wide, 0.0);
    // Both "pose.x" curves write to offset 40, first 1 and then 2.
    EXPECT_EQ(x, 2.0f);
    // Without an object the call must return without writing.
    evaluator->Evaluate(nullptr, 0.5f);
    VELMO_DELETE(evaluator, kMemAnimation);

    // No curve list gives no evaluator, while a null class gives an empty one that the caller
    // still has to delete.
    EXPECT_EQ(AnimatedPropertyEvaluator::Create(nullptr, &table.behaviour), nullptr);
    AnimatedPropertyEvaluator* empty = AnimatedPropertyEvaluator::Create(&source, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->EntryCount(), 0u);
    VELMO_DELETE(empty, kMemAnimation);
}
}  // namespace
