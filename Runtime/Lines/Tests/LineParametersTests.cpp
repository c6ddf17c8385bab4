// Line parameters: defaults, the consistency check, colour and width setters, copy on write and the
// conversion of version-1 widths and colours.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Lines/LineParameters.h"

namespace
{
// Exercises a LineParameters record by itself, without a renderer, including states that a test
// forces by hand, such as an empty width curve or a single colour key. Most tests keep the record
// in a Held, which gives its reference back at the end of the scope. The copy on write test
// handles raw pointers instead, because MakeUnique may replace the record and the reference counts
// are what it measures.
struct Held
{
    LineParameters* record = LineParameters::Create(kMemRenderer);
    ~Held() { record->Release(); }
    LineParameters* operator->() { return record; }
};
}  // namespace

TEST(LineParametersTest, DefaultsAreOneWideWhiteAndFacingTheCamera)
{
    Held p;
    EXPECT_EQ(p->widthMultiplier, 1.0f);
    ASSERT_EQ(p->widthCurve.GetKeyCount(), 1u);
    EXPECT_EQ(p->widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(p->widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p->colorGradient.GetNumColorKeys(), 2);
    // Gradient key times are integers, and 65535 is the end of the line.
    EXPECT_EQ(p->colorGradient.GetColorTime(1), 65535);
    EXPECT_EQ(p->numCornerVertices, 0);
    EXPECT_EQ(p->alignment, kLineAlignmentView);
    EXPECT_FALSE(p->generateLightingData);
    EXPECT_EQ(p->GetRefCount(), 1);
}

TEST(LineParametersTest, ValidateClampsWidthAndRoundness)
{
    struct Case
    {
        float width;
        int corners;
        int caps;
        float expectedWidth;
        int expectedCorners;
        int expectedCaps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Widths below 0 become 0 and both vertex counts are held to 0 through 90, with 90 itself kept
    // and 91 cut. NaN must become 0 too, and a test such as width < 0 doesn't catch it, because
    // comparisons with NaN are false.
    const Case cases[] = {{-1.0f, 100, -3, 0.0f, 90, 0}, {nan, 120, 91, 0.0f, 90, 90}, {0.25f, -3, 5, 0.25f, 0, 5}, {0.0f, 0, 90, 0.0f, 0, 90}};
    for (const Case& c : cases)
    {
        Held p;
        p->widthMultiplier = c.width;
        p->numCornerVertices = c.corners;
        p->numCapVertices = c.caps;
        p->Validate();
        EXPECT_EQ(p->widthMultiplier, c.expectedWidth) << c.width;
        EXPECT_EQ(p->numCornerVertices, c.expectedCorners);
        EXPECT_EQ(p->numCapVertices, c.expectedCaps);
    }
}

TEST(LineParametersTest, StartColourIsQuantisedIntoSlotZero)
{
    Held p;
    p->SetStartColor(ColorRGBAf(2.0f, -1.0f, 0.5f, 1.2f));
    const ColorRGBAf& key = p->colorGradient.GetKey(0);
    EXPECT_EQ(key.r, 1.0f);
    EXPECT_EQ(key.g, 0.0f);
    // Colours pass through 8 bits per channel: 0.5 x 255 = 127.5 rounds to 128, so the key reads
    // back as about 0.502.
    EXPECT_FLOAT_EQ(key.b, 128.0f / 255.0f);
    EXPECT_EQ(key.a, 1.0f);
    EXPECT_EQ(p->colorGradient.GetNumColorKeys(), 2);
}

TEST(LineParametersTest, EndColourAddsSecondKeysOrWritesTheLastOfEachKind)
{
    Held one;
    Gradient& g = one->colorGradient;
    // A default gradient already has two colour keys, so the counts are cut by hand to reach the
    // case where SetEndColor adds a key.
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 1;
    one->SetEndColor(ColorRGBAf(0, 1, 0, 0.5f));
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_ColorTime[1], 65535);
    EXPECT_EQ(g.m_AlphaTime[1], 65535);
    EXPECT_EQ(g.m_Keys[1].g, 1.0f);
    EXPECT_FLOAT_EQ(g.m_Keys[1].a, 128.0f / 255.0f);

    // Three colour keys and two alpha keys: colour key 2 and alpha key 1.
    Held three;
    Gradient& h = three->colorGradient;
    const GradientColorKey colors[3] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 0.5f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    h.SetColorKeys(colors, 3);
    // A slot holds colour key i in rgb and alpha key i in a, and the two kinds are counted
    // separately. The last of each can therefore lie in different slots, and writing a whole slot
    // would spoil a key of the other kind. The value 0.75 makes the write to alpha key 1 visible.
    h.m_Keys[1].a = 0.75f;
    const float slot2Alpha = h.m_Keys[2].a;
    three->SetEndColor(ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(h.m_Keys[2].r, 0.0f);
    EXPECT_EQ(h.m_Keys[2].a, slot2Alpha);   // colour key only
    EXPECT_EQ(h.m_Keys[1].a, 0.0f);   // alpha key 1
    EXPECT_EQ(h.m_Keys[1].r, 1.0f);
}

TEST(LineParametersTest, EndWidthsReadAndWriteTheCurveEnds)
{
    Held p;
    p->widthMultiplier = 2.0f;
    EXPECT_EQ(p->GetStartWidth(), 2.0f);
    EXPECT_EQ(p->GetEndWidth(), 2.0f);
    // One key: the end width adds a key at 1.0.
    p->SetEndWidth(0.5f);
    ASSERT_EQ(p->widthCurve.GetKeyCount(), 2u);
    EXPECT_EQ(p->widthCurve.GetKey(1).time, 1.0f);
    // Curve values are widths divided by the multiplier: 0.5 / 2 = 0.25, which GetEndWidth
    // multiplies back to 0.5.
    EXPECT_EQ(p->widthCurve.GetKey(1).value, 0.25f);
    EXPECT_EQ(p->GetEndWidth(), 0.5f);
    p->SetStartWidth(4.0f);
    // 4 / 2 = 2, written over the key at 0 and not added as a third.
    EXPECT_EQ(p->widthCurve.GetKey(0).value, 2.0f);
    EXPECT_EQ(p->widthCurve.GetKeyCount(), 2u);

    // An empty curve answers 0 and takes a key from either setter.
    Held empty;
    empty->widthCurve.GetKeys().clear_elements();
    EXPECT_EQ(empty->GetStartWidth(), 0.0f);
    EXPECT_EQ(empty->GetEndWidth(), 0.0f);
    empty->SetStartWidth(3.0f);
    ASSERT_EQ(empty->widthCurve.GetKeyCount(), 1u);
    EXPECT_EQ(empty->GetStartWidth(), 3.0f);
}

TEST(LineParametersTest, WritingASharedRecordCopiesIt)
{
    LineParameters* owner = LineParameters::Create(kMemRenderer);
    LineParameters* snapshot = owner->Retain();
    EXPECT_EQ(owner->GetRefCount(), 2);
    // The call gives up the caller's reference to the shared record and returns one to the copy,
    // so the old pointer must be replaced by the result. The shared record's count falls from 2 to
    // 1.
    owner = LineParameters::MakeUnique(owner);
    ASSERT_NE(owner, snapshot);
    owner->widthMultiplier = 7.0f;
    // A write to a key as well as to a plain field shows that the curve's keys were copied and are
    // not shared between the records.
    owner->widthCurve.GetKeys()[0].value = 0.5f;
    EXPECT_EQ(owner->GetRefCount(), 1);
    EXPECT_EQ(snapshot->GetRefCount(), 1);
    EXPECT_EQ(snapshot->widthMultiplier, 1.0f);
    EXPECT_EQ(snapshot->widthCurve.GetKey(0).value, 1.0f);
    // Unshared: the same record.
    EXPECT_EQ(LineParameters::MakeUnique(owner), owner);
    snapshot->Release();
    owner->Release();
}

TEST(LineParametersTest, OldWidthsAndColoursBecomeCurveAndGradient)
{
    struct Case
    {
        float start, end, multiplier, startKey, endKey;
    };
    // The multiplier is the larger of the two widths but at least 1, and the keys are the widths
    // divided by it: 0.5 and 2 give a multiplier of 2 with keys 0.25 and 1. Widths of 0.5 and 0.25
    // keep a multiplier of 1 and go into the keys unchanged.
    const Case cases[] = {{0.5f, 0.25f, 1.0f, 0.5f, 0.25f}, {4.0f, 2.0f, 4.0f, 1.0f, 0.5f}, {0.5f, 2.0f, 2.0f, 0.25f, 1.0f}};
    for (const Case& c : cases)
    {
        Held p;
        ConvertOldLineWidthsAndColors(*p.record, c.start, c.end, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 51));
        EXPECT_EQ(p->widthMultiplier, c.multiplier);
        ASSERT_EQ(p->widthCurve.GetKeyCount(), 2u);
        EXPECT_EQ(p->widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(p->widthCurve.GetKey(1).value, c.endKey);
        EXPECT_EQ(p->colorGradient.GetKey(0).r, 1.0f);
        EXPECT_EQ(p->colorGradient.GetKey(1).b, 1.0f);
        // 51 / 255 = 0.2.
        EXPECT_FLOAT_EQ(p->colorGradient.GetKey(1).a, 0.2f);
    }
}
