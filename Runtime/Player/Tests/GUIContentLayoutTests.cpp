// A GUI content's text beside its image: the width the text module is given, and when nothing is
// laid out.
#include <gtest/gtest.h>
#include "Runtime/Player/GUIContentLayout.h"

namespace
{
// Keeps the arguments of the latest text call and a running count of calls.
struct TextCallRecord
{
    int calls = 0;
    float width = 0.0f;
    int32_t anchor = 0, richText = 0;
    float tabSize = 0.0f, lineSpacing = 0.0f;
};
TextCallRecord s_Call;
int s_LaidOut = 0;

// Returns the address of s_LaidOut as a marker: the tests compare the pointer to see that the text
// call's result is handed back, and never read through it.
void* RecordTextCall(const GUIContentRecord&, Font*, float width, int32_t anchor, int32_t richText, float tabSize, float lineSpacing)
{
    s_Call = TextCallRecord{s_Call.calls + 1, width, anchor, richText, tabSize, lineSpacing};
    return &s_LaidOut;
}

class GUIContentLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Call = {};
        SetGUIContentTextCall(&RecordTextCall);
    }
    void TearDown() override
    {
        SetGUIContentTextCall(nullptr);
        // Width 0 means that the image's own scaled width is used, so this undoes the 50 one case
        // sets.
        SetGUIContentImageWidth(0.0f);
    }
};

GUIContentRecord WithImage(float width, float height)
{
    GUIContentRecord content;
    content.hasImage = true;
    content.imageWidth = width;
    content.imageHeight = height;
    return content;
}
}  // namespace

// The image is scaled by the smallest of rect width / image width, rect height / image height and
// 1. A 64 x 64 image in 200 x 32 gets 0.5, is 32 wide and leaves 168; a 100 x 20 image in 50 x 400
// also gets 0.5 and leaves 0. A 25 x 20 image in 100 x 10 comes to 12.5, counted as 13, which
// leaves 87. A global width of 50 replaces the computed one.
TEST_F(GUIContentLayoutTest, TheTextGetsTheWidthTheImageLeaves)
{
    struct Case
    {
        const char* what;
        float rect[4];
        GUIContentRecord content;
        int32_t flags, imagePosition;
        float globalImageWidth, textWidth;
    };
    const Case cases[] = {
        {"no image", {0, 0, 200, 40}, GUIContentRecord{}, 1, 0, 0, 200},
        {"image scaled to the rect's height", {0, 0, 200, 32}, WithImage(64, 64), 1, 0, 0, 168},
        {"image scaled to the rect's width", {0, 0, 50, 400}, WithImage(100, 20), 1, 0, 0, 0},
        {"a small image keeps its size (s at most 1)", {0, 0, 200, 100}, WithImage(20, 10), 1, 0, 0, 180},
        {"rounded to the nearest pixel", {0, 0, 100, 10}, WithImage(25, 20), 1, 0, 0, 87},
        {"the GUI's own image width", {0, 0, 200, 32}, WithImage(64, 64), 1, 0, 50, 150},
        {"image above the text", {0, 0, 200, 32}, WithImage(64, 64), 1, 1, 0, 200},
        {"flags without the image", {0, 0, 200, 32}, WithImage(64, 64), 0, 0, 0, 200},
        {"an image of no size takes no room", {0, 0, 200, 32}, WithImage(0, 0), 1, 0, 0, 200},
    };
    for (const Case& c : cases)
    {
        SetGUIContentImageWidth(c.globalImageWidth);
        const int before = s_Call.calls;
        EXPECT_EQ(LayoutContentText(c.rect, c.content, nullptr, c.flags, c.imagePosition), &s_LaidOut) << c.what;
        EXPECT_EQ(s_Call.calls, before + 1) << c.what;
        EXPECT_FLOAT_EQ(s_Call.width, c.textWidth) << c.what;
    }
    // These values are from the last case's call, since each call overwrites the record.
    EXPECT_EQ(s_Call.anchor, 3);
    EXPECT_EQ(s_Call.richText, 1);
    EXPECT_FLOAT_EQ(s_Call.tabSize, 16.0f);
    EXPECT_FLOAT_EQ(s_Call.lineSpacing, 1.0f);
}

// Image position 2 shows the image alone, so the text call is never reached and its count stays 0.
// In the second half there is text to lay out but no function to do it, and the result is null
// again.
TEST_F(GUIContentLayoutTest, AnImageOnlyContentOrNoTextModuleLaysOutNothing)
{
    const float rect[4] = {0, 0, 200, 32};
    EXPECT_EQ(LayoutContentText(rect, WithImage(64, 64), nullptr, 1, 2), nullptr);
    EXPECT_EQ(s_Call.calls, 0);
    SetGUIContentTextCall(nullptr);
    EXPECT_EQ(LayoutContentText(rect, GUIContentRecord{}, nullptr, 0, 0), nullptr);
}
