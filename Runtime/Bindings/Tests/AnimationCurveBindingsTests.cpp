// Managed animation curves over their native curves: creation from keys, evaluation, key reads and their refusals,
// and the release that leaves no dangling address.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Math/AnimationCurve.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Adds only a curve factory to the runtime fixture, so the cases build their managed curves
// through the generated constructors instead of filling in wrappers by hand.
class AnimationCurveBindingsTest : public ScriptingRuntimeTest
{
protected:
    // Allocation and construction are separate steps here: the object is made first, then one of
    // two constructors runs on it. With withArray false the keys are ignored and the constructor
    // without keys is used; an empty vector with withArray true would still pass an array, of
    // length zero.
    static VelmoEngine_AnimationCurve* NewCurve(const std::vector<VelmoEngine_Keyframe>& keys, bool withArray = true)
    {
        auto* curve = reinterpret_cast<VelmoEngine_AnimationCurve*>(ScriptingObjectNew(FindEngineClassByName("AnimationCurve")));
        if (!withArray)
        {
            VelmoEngine_AnimationCurve_ctor(curve, nullptr);
            return curve;
        }
        // The element size given here must match the stride used for the copies below, or the keys
        // would land between elements.
        ScriptingArrayPtr array = ScriptingArrayNew(FindEngineClassByName("Keyframe"), sizeof(VelmoEngine_Keyframe),
                                                    static_cast<int64_t>(keys.size()));
        // Copying raw bytes is enough because a keyframe is plain numbers. An element type holding
        // object references would need a reference store instead.
        for (size_t i = 0; i < keys.size(); ++i)
            memcpy(ScriptingArrayElementAddress(array, i, sizeof(VelmoEngine_Keyframe)), &keys[i], sizeof(VelmoEngine_Keyframe));
        VelmoEngine_AnimationCurve_ctor_Keys(curve, reinterpret_cast<ManagedArrayHeader*>(array), nullptr);
        return curve;
    }
};

// Serves only as key input, never as an expected value, since a NaN compares unequal even to
// itself.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(AnimationCurveBindingsTest, KeepsFiniteKeysSortedAndEvaluatesAsTheEngineCurve)
{
    // The keys go in out of order, one with a NaN time and one with an infinite value. Those two
    // are dropped and the rest sorted, leaving times 0, 1 and 2, hence the length of 3 out of 5.
    VelmoEngine_AnimationCurve* curve = NewCurve({{2, 20, 0, 0}, {0, 0, 0, 0}, {kNaN, 1, 0, 0}, {1, 5, 1, 1}, {3, kInfinity, 0, 0}});
    ASSERT_EQ(VelmoEngine_AnimationCurve_get_length(curve, nullptr), 3);
    EXPECT_EQ(VelmoEngine_AnimationCurve_get_Item(curve, 0, nullptr).m_Time, 0.0f);
    // The key with time 2 was given first; finding it at index 2 shows the sort.
    EXPECT_EQ(VelmoEngine_AnimationCurve_get_Item(curve, 2, nullptr).m_Value, 20.0f);

    AnimationCurve engine;
    // The reference curve gets just the three surviving keys, already in time order, so the
    // comparison does not depend on the engine's own assignment sorting or filtering anything.
    const Keyframe keys[] = {Keyframe(0, 0), Keyframe(1, 5, 1, 1), Keyframe(2, 20)};
    engine.AssignKeys(keys, keys + 3);
    // Covers a time before the first key (-1), one inside each segment (0.25 and 1.5), the last
    // key itself (2) and a time past the end (9). The comparison is exact, so the binding may add
    // no arithmetic of its own.
    for (float t : {-1.0f, 0.25f, 1.5f, 2.0f, 9.0f})
        EXPECT_EQ(VelmoEngine_AnimationCurve_Evaluate(curve, t, nullptr), engine.SampleAt(t)) << t;

    // The constructor without keys still makes a native curve: it answers a length of 0 and a
    // value of 0, where a wrapper without a native curve raises.
    VelmoEngine_AnimationCurve* empty = NewCurve({}, false);
    EXPECT_EQ(VelmoEngine_AnimationCurve_get_length(empty, nullptr), 0);
    EXPECT_EQ(VelmoEngine_AnimationCurve_Evaluate(empty, 1.0f, nullptr), 0.0f);
}

TEST_F(AnimationCurveBindingsTest, KeyReadsRefuseBadIndexesAndMissingCurves)
{
    // With a single key, index 1 equals the length and is the first index past the end, the value
    // an off-by-one check would let through.
    VelmoEngine_AnimationCurve* curve = NewCurve({{0, 1, 0, 0}});
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_get_Item(curve, 1, nullptr); }), "IndexOutOfRangeException: GetKey");
    // A negative index is refused even before a null curve is noticed.
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_GetKey_Internal(nullptr, -1, nullptr); }), "IndexOutOfRangeException: GetKey");
    // Index 0 passes the sign check, so here the missing curve decides which exception is raised.
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_GetKey_Internal(nullptr, 0, nullptr); }), "NullReferenceException: GetRef");
    // This form of the call writes its result through a pointer. The sevens are a marker: a
    // refused read has to raise before it writes anything to the caller's record.
    VelmoEngine_Keyframe untouched{7, 7, 7, 7};
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_INTERNAL_CALL_GetKey_Internal(curve, 3, &untouched, nullptr); }),
              "IndexOutOfRangeException: GetKey");
    EXPECT_EQ(untouched.m_Time, 7.0f);
}

TEST_F(AnimationCurveBindingsTest, ReleasedCurvesRaiseInsteadOfReadingFreedMemory)
{
    VelmoEngine_AnimationCurve* curve = NewCurve({{0, 1, 0, 0}, {1, 2, 0, 0}});
    // Taken only to show that the constructor made a native curve. It is not compared with the
    // address after Init, since an allocator may hand the same address out again.
    const intptr_t first = curve->m_Ptr;
    ASSERT_NE(first, 0);
    // Init again replaces (and frees) the curve it had.
    VelmoEngine_AnimationCurve_Init(curve, nullptr, nullptr);
    // A null key array yields a new, empty native curve, not a wrapper without one.
    EXPECT_NE(curve->m_Ptr, 0);
    EXPECT_EQ(VelmoEngine_AnimationCurve_get_length(curve, nullptr), 0);

    VelmoEngine_AnimationCurve_Cleanup(curve, nullptr);
    // The zeroed address is what the later calls test: it turns a use after release into an
    // exception instead of a read through a stale pointer.
    EXPECT_EQ(curve->m_Ptr, 0);
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_Evaluate(curve, 0.0f, nullptr); }), "NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationCurve_get_length(curve, nullptr); }), "NullReferenceException: GetRef");
    // The address is already 0, so a second release must neither raise nor free anything twice.
    VelmoEngine_AnimationCurve_Cleanup(curve, nullptr);

    // The finalizer releases through Cleanup.
    VelmoEngine_AnimationCurve* collected = NewCurve({{0, 1, 0, 0}});
    // Called directly, so the result does not depend on when a collection happens to run.
    VelmoEngine_AnimationCurve_Finalize(collected, nullptr);
    EXPECT_EQ(collected->m_Ptr, 0);
}

// An animation's event record: names start empty, the source-dependent reads log and still answer, the hash mixes the
// method name with the time's bits.
TEST_F(ScriptingRuntimeTest, AnAnimationEventStartsEmptyAndChecksItsSource)
{
    auto* event = reinterpret_cast<VelmoEngine_AnimationEvent*>(ScriptingObjectNew(FindEngineClassByName("AnimationEvent")));
    VelmoEngine_AnimationEvent_ctor(event, nullptr);
    // An assertion, not an expectation, because the lines below read through this string.
    ASSERT_NE(event->methodName, nullptr);
    EXPECT_EQ(event->methodName->length, 0);
    EXPECT_EQ(VelmoEngine_AnimationEvent_get_stringArgument(event, nullptr)->length, 0);

    // The expected value starts from the hash the managed string itself gives, so the case stays
    // right if the string hash changes.
    const int32_t emptyHash = System_String_GetHashCode(reinterpret_cast<System_String*>(event->methodName), nullptr);
    VelmoEngine_AnimationEvent_set_eventTime(event, 1.0f, nullptr);
    // 0x3F800000 is the bit pattern of 1.0f. The sum is hash * 33 + bits: a name hash of 2 would
    // give 66 + 0x3F800000 = 0x3F800042. The arithmetic is unsigned because it may wrap, and
    // signed overflow is undefined in C++.
    EXPECT_EQ(VelmoEngine_AnimationEvent_EventHash(event, nullptr),
              static_cast<int32_t>(static_cast<uint32_t>(emptyHash) * 33u + 0x3F800000u));

    {
        // Each of the three reads adds one entry. The capture ends with this block, so these
        // entries cannot show up in the empty check further down.
        CapturedLog log;
        EXPECT_EQ(VelmoEngine_AnimationEvent_get_stateSender(event, nullptr), nullptr);
        VelmoEngine_AnimationEvent_get_stateInfo(event, nullptr);
        VelmoEngine_AnimationEvent_get_clipInfo(event, nullptr);
        ASSERT_EQ(log.entries.size(), 3u);
        EXPECT_EQ(log.entries[0].type, LogType_Error);
    }
    // Fired by an animator, its records are read without a word.
    event->eventSource = 2;
    // Written straight into the field, so that the read below proves it returns the stored record
    // and not a blank one.
    event->clipInfo.m_Weight = 0.5f;
    {
        CapturedLog log;
        EXPECT_EQ(VelmoEngine_AnimationEvent_get_clipInfo(event, nullptr).m_Weight, 0.5f);
        EXPECT_TRUE(VelmoEngine_AnimationEvent_get_firedByAnimator(event, nullptr));
        EXPECT_FALSE(VelmoEngine_AnimationEvent_get_firedByLegacyAnimation(event, nullptr));
        EXPECT_TRUE(log.entries.empty());
    }

    VelmoEngine_AnimationEvent_set_methodName(event, nullptr, nullptr);
    // The setter accepts null, and the hash raises later when it needs the string. A result of 0
    // from rfind with position 0 means the text begins with the exception's name; the rest of the
    // message is left open.
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimationEvent_EventHash(event, nullptr); }).rfind("NullReferenceException", 0), 0u);
}
} // namespace
