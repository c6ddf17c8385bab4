/*
 * Checks the attenuation functions against values worked by hand, then the curves a source holds.
 * The function tests need no fixture: each builds its inputs and calls one free function. The
 * curve tests run on the audio fixture, some of them changing keys in place and letting
 * CheckConsistency bring the source back into its limits. For storage, one source is written to a
 * byte buffer and read into a second one, and the older forms come from setting a version on the
 * type tree that describes those same bytes.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioSourceAttenuation.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
// A straight line over times 0 to 1: the keys are one unit apart, so the rise v1 - v0 is also the
// slope at both ends. Line(0, 1) reads 0.25 at time 0.25. The keys go straight into the key array,
// so the caches are reset afterwards.
AnimationCurve Line(float v0, float v1)
{
    AnimationCurve curve;
    curve.GetKeys().push_back(Keyframe(0.0f, v0, v1 - v0, v1 - v0));
    curve.GetKeys().push_back(Keyframe(1.0f, v1, v1 - v0, v1 - v0));
    curve.ResetCaches();
    return curve;
}

TEST(AudioSourceAttenuation, RolloffByMode)
{
    // Flat at 0.5, so mode 2 gives 0.5 at whatever ratio it reads, and a result of 1 shows that
    // the curve was not used.
    AnimationCurve half = Line(0.5f, 0.5f);
    struct Case
    {
        int32_t mode;
        float minDistance, maxDistance, scale, distance, expected;
    };
    // Mode 0 is min / (min + scale * (distance - min)), at most 1: min 1, scale 2, distance 4 give
    // 1 / (1 + 2 * 3) = 1/7. Mode 1 falls in a line from min to max, (10 - 2.5) / 10 = 0.75, and
    // stays at 0 beyond max. Mode 2 reads the curve, and the unknown mode 7 leaves the sound at 1.
    const Case cases[] = {
        {0, 1.0f, 500.0f, 1.0f, 0.0f, 1.0f},     // no listener: min / 1e-6, clamped
        {0, 1.0f, 500.0f, 1.0f, 4.0f, 0.25f},
        {0, 1.0f, 500.0f, 2.0f, 4.0f, 1.0f / 7.0f},  // the scale stretches the distance past min
        {0, 0.0f, 500.0f, 1.0f, 3.0f, 0.0f},     // min 0: silent at every distance
        {1, 0.0f, 10.0f, 1.0f, 2.5f, 0.75f},
        {1, 0.0f, 10.0f, 1.0f, 0.0f, 1.0f},
        {1, 5.0f, 5.0f, 1.0f, 3.0f, 1.0f},       // no span: 1
        {1, 0.0f, 10.0f, 1.0f, 20.0f, 0.0f},
        {2, 1.0f, 10.0f, 1.0f, 5.0f, 0.5f},
        {2, 1.0f, 0.0f, 1.0f, 5.0f, 1.0f},       // max 0: 1
        {7, 1.0f, 10.0f, 1.0f, 5.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        AudioRolloffSettings settings{c.mode, c.minDistance, c.maxDistance, c.scale, &half};
        EXPECT_NEAR(CalculateRolloff(settings, c.distance), c.expected, 1e-6f) << c.mode << " at " << c.distance;
    }
}

TEST(AudioSourceAttenuation, DistanceCurvesReadTheirFirstKeyWhenConstantOrWithoutMaxDistance)
{
    // The curve is read at distance / max distance, here 25 / 100 = 0.25. A max distance of 0
    // allows no ratio, so the first key's value 0 is the answer.
    AnimationCurve line = Line(0.0f, 1.0f);
    EXPECT_NEAR(ReadDistanceCurve(line, 25.0f, 100.0f), 0.25f, 1e-6f);
    EXPECT_EQ(ReadDistanceCurve(line, 25.0f, 0.0f), 0.0f);
    // With one key its time does not matter: the key lies at 0.7 and the read at 0.99, and the
    // value comes back exactly. A curve without keys reads 0.
    AnimationCurve single;
    single.GetKeys().push_back(Keyframe(0.7f, 0.3f));
    EXPECT_EQ(ReadDistanceCurve(single, 99.0f, 100.0f), 0.3f);
    EXPECT_EQ(ReadDistanceCurve(AnimationCurve(), 1.0f, 100.0f), 0.0f);
}

TEST(AudioSourceAttenuation, ReverbRoomLevels)
{
    struct Case
    {
        float mix;
        int32_t previous, expected;
    };
    // A mix of 0 or less has no logarithm and keeps the previous level. Up to 1 the level is 2000
    // * log10(mix), so 0.5 gives -602; above 1 it rises in a line, 0.0625 * 10000 = 625, and stops
    // at 1000. The last case shows that a mix of 1 replaces the previous 9 with 0.
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.0f, 77, 77}, Case{-1.0f, 5, 5}, Case{0.5f, 0, -602}, Case{1.0625f, 0, 625},
                          Case{1.1f, 0, 1000}, Case{3.0f, 0, 1000}, Case{1.0f, 9, 0}})
        EXPECT_EQ(ReverbRoomLevel(c.mix, c.previous), c.expected) << c.mix;
}

TEST(AudioSourceAttenuation, DopplerPitch)
{
    // The direction's length of 5 plays no part; the speed of 34 along it lowers the pitch by 34 /
    // 340, to 0.9.
    AudioDopplerInput away;
    away.direction[2] = 5.0f;
    away.relativeVelocity[2] = 34.0f;
    EXPECT_NEAR(DopplerPitch(away), 0.9f, 1e-6f);
    // The blend scales the shift and not the pitch: half of the 0.1 drop leaves 0.95.
    AudioDopplerInput half = away;
    half.spatialBlend = 0.5f;
    EXPECT_NEAR(DopplerPitch(half), 0.95f, 1e-6f);
    AudioDopplerInput off = away;
    off.dopplerLevel = 0.0f;
    EXPECT_EQ(DopplerPitch(off), 1.0f);
    AudioDopplerInput still;
    EXPECT_EQ(DopplerPitch(still), 1.0f);
    // At this speed the formula would go far below zero; the result is held at a small positive
    // pitch instead.
    AudioDopplerInput fast = away;
    fast.relativeVelocity[2] = 1e6f;
    EXPECT_EQ(DopplerPitch(fast), 0.000001f);
}

using AudioSourceCurveTest = AudioTest;

TEST_F(AudioSourceCurveTest, ConstructedAndResetSourcesDiffer)
{
    // Produced directly and not through NewSource, so that the test itself decides when
    // RestoreDefaults runs and can look at the curves before it.
    AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(source);
    source->CheckConsistency();
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 1.0f);
    ASSERT_EQ(source->GetCustomRolloffCurve().GetKeyCount(), 2u);
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKey(1).time, 1.0f);
    source->RestoreDefaults();
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 0.0f);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 0.0f);
    EXPECT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, 1.0f);
    // Writing into the key array goes past any setter, so the values stay out of range until
    // CheckConsistency limits them: 7 becomes 1.1 and -2 becomes 0.
    source->GetReverbZoneMixCurve().GetKeys()[0].value = 7.0f;
    source->GetSpatialBlendCurve().GetKeys()[0].value = -2.0f;
    source->CheckConsistency();
    EXPECT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, 1.1f);
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 0.0f);
}

TEST_F(AudioSourceCurveTest, CurvesSurviveTheStoredForm)
{
    AudioSource* written = NewSource(nullptr);
    written->GetSpreadCurve() = Line(0.25f, 0.75f);
    written->SetRolloffMode(AudioSource::kCustomRolloff);
    written->CheckConsistency();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    AudioSource* read = NewSource(nullptr);
    MemoryCacheReader reader(bytes);
    // No type tree is passed here, so the bytes have to be in the current layout, written with the
    // same transfer flags.
    ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
    ASSERT_EQ(read->GetSpreadCurve().GetKeyCount(), 2u);
    EXPECT_EQ(read->GetSpreadCurve().GetKey(1).value, 0.75f);
    EXPECT_EQ(read->GetCustomRolloffCurve().GetKeyCount(), 2u);
    EXPECT_EQ(read->GetRolloffMode(), AudioSource::kCustomRolloff);
}

// The second form's curves were over distances: read back they end at 1, slopes scaled up. The first form's rolloff
// curve is built over distances from its volume limits and normalised the same way.
TEST_F(AudioSourceCurveTest, OlderFormsEndWithNormalisedCurves)
{
    AudioSource* written = NewSource(nullptr);
    // The max distance matches the time of the last key below, so as a distance ratio that key
    // lands on 50 / 50 = 1.
    written->SetMinMaxDistance(1.0f, 50.0f);
    AnimationCurve overDistance;
    overDistance.GetKeys().push_back(Keyframe(0.0f, 1.0f, -0.02f, -0.02f));
    overDistance.GetKeys().push_back(Keyframe(50.0f, 0.0f, -0.02f, -0.02f));
    written->GetCustomRolloffCurve() = overDistance;
    written->GetSpreadCurve() = overDistance;
    written->GetReverbZoneMixCurve() = overDistance;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    // The same bytes serve all three passes; the version on the tree's root alone selects the
    // conversion. Version 4 is the counter-check: its curve must keep its end at 50.
    for (int16_t version : {int16_t(1), int16_t(2), int16_t(4)})
    {
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
        tree.GetNode(tree.Root()).m_Version = version;
        AudioSource* read = NewSource(nullptr);
        MemoryCacheReader reader(bytes);
        ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        read->CheckConsistency();
        const AnimationCurve& rolloff = read->GetCustomRolloffCurve();
        ASSERT_GE(rolloff.GetKeyCount(), 2u) << version;
        EXPECT_EQ(rolloff.GetKey(0).time, 0.0f) << version;
        EXPECT_NEAR(rolloff.GetKey(rolloff.GetKeyCount() - 1).time, version == 4 ? 50.0f : 1.0f, 1e-6f) << version;
        if (version == 2)
        {
            // Times shrink by a factor of 50, so slopes must grow by it for the curve to keep its
            // shape: -0.02 * 50 = -1.
            EXPECT_NEAR(read->GetSpreadCurve().GetKey(1).time, 1.0f, 1e-6f);
            EXPECT_NEAR(read->GetSpreadCurve().GetKey(1).inSlope, -1.0f, 1e-6f);
            // The reverb zone mix is not a distance ratio in that form: it stays as stored.
            EXPECT_EQ(read->GetReverbZoneMixCurve().GetKey(1).time, 50.0f);
        }
        if (version == 1)
        {
            // Volume 1 at the listener, 1 / (d - 1 + 1) further out: 1/500 at the default max distance of 500.
            EXPECT_EQ(rolloff.GetKey(0).value, 1.0f);
            EXPECT_NEAR(rolloff.GetKey(rolloff.GetKeyCount() - 1).value, 1.0f / 500.0f, 1e-6f);
            EXPECT_EQ(read->GetRolloffMode(), AudioSource::kCustomRolloff);
        }
    }
}

TEST_F(AudioSourceCurveTest, CutAndFlippedSourcesStayUsable)
{
    AudioSource* written = NewSource(nullptr);
    written->GetSpreadCurve() = Line(0.0f, 1.0f);
    written->CheckConsistency();
    AudioSource* read = NewSource(nullptr);
    // The checks ask for no particular values, just for what later code relies on: curves that
    // still have a key to read, and levels in range after a parameter update.
    FuzzReads(*written, *read, 62, [&] {
        EXPECT_GE(read->GetCustomRolloffCurve().GetKeyCount(), 1u);
        EXPECT_GE(read->GetSpatialBlendCurve().GetKeyCount(), 1u);
        EXPECT_GE(read->GetReverbZoneMixCurve().GetKeyCount(), 1u);
        read->UpdateParameters();
        const AudioSourceParameterCache& c = read->GetParameterCache();
        // Both comparisons are false for NaN, so this also fails on a level that is not a number.
        EXPECT_TRUE(c.attenuation >= 0.0f && c.attenuation <= 1.0f);
        EXPECT_TRUE(c.spatialBlendLevel >= 0.0f && c.spatialBlendLevel <= 1.0f);
    });
}
}  // namespace
