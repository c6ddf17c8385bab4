// The skin's style names: unique ignoring case (the skin's table compares them so), and every bar part named by its
// bar's name and its suffix, so that the controls' lookups by name find the built-in parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "Runtime/IMGUI/GUISkinStyleNames.h"

namespace
{
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

TEST(GUISkinStyleNames, AreUniqueIgnoringCase)
{
    for (size_t i = 0; i < kGuiSkinStyleNames.size(); ++i)
        for (size_t j = i + 1; j < kGuiSkinStyleNames.size(); ++j)
            EXPECT_NE(Lower(kGuiSkinStyleNames[i]), Lower(kGuiSkinStyleNames[j])) << i << " and " << j;
}

TEST(GUISkinStyleNames, BarPartsAreTheBarsNameAndTheSuffix)
{
    struct Part
    {
        int bar;
        std::string_view suffix;
        int part;
    };
    const Part parts[] = {
        {kGuiSkinHorizontalSlider, kGuiThumbSuffix, kGuiSkinHorizontalSliderThumb},
        {kGuiSkinVerticalSlider, kGuiThumbSuffix, kGuiSkinVerticalSliderThumb},
        {kGuiSkinHorizontalScrollbar, kGuiThumbSuffix, kGuiSkinHorizontalScrollbarThumb},
        {kGuiSkinHorizontalScrollbar, kGuiLeftButtonSuffix, kGuiSkinHorizontalScrollbarLeftButton},
        {kGuiSkinHorizontalScrollbar, kGuiRightButtonSuffix, kGuiSkinHorizontalScrollbarRightButton},
        {kGuiSkinVerticalScrollbar, kGuiThumbSuffix, kGuiSkinVerticalScrollbarThumb},
        {kGuiSkinVerticalScrollbar, kGuiUpButtonSuffix, kGuiSkinVerticalScrollbarUpButton},
        {kGuiSkinVerticalScrollbar, kGuiDownButtonSuffix, kGuiSkinVerticalScrollbarDownButton},
    };
    for (const Part& part : parts)
        EXPECT_EQ(std::string(kGuiSkinStyleNames[part.bar]) + std::string(part.suffix), kGuiSkinStyleNames[part.part]);
    EXPECT_EQ(kGuiSkinStyleNames[kGuiSkinScrollView], "scrollview") << "the last slot closes the table";
}
} // namespace
