#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

// The four forms agree on every strip: count, 32-bit and 16-bit writes, and the append after what a
// list already holds.
TEST(TriangleStripTest, StripsBecomeTrianglesWithTheFirstWindingAndNoDegenerates)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint32_t> triangles;
    };
    const Case cases[] = {
        {{}, {}},
        {{0}, {}},
        {{0, 1}, {}},
        {{0, 1, 2}, {0, 1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        // Windows 1 and 2 are degenerate; window 3 is odd and swaps.
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{5, 5, 5, 5}, {}},
        // Indices above 32767 widen unsigned.
        {{0xFFFF, 0x8000, 1, 2}, {0xFFFF, 0x8000, 1, 1, 0x8000, 2}},
    };
    for (const Case& c : cases)
    {
        const uint32_t n = uint32_t(c.strip.size());
        const uint32_t count = CountStripTriangles(c.strip.data(), n);
        EXPECT_EQ(count * 3, c.triangles.size());
        std::vector<uint32_t> wide(count * 3 + 1, 0xABCDu);
        StripToTriangles32(c.strip.data(), n, wide.data());
        EXPECT_EQ(std::vector<uint32_t>(wide.begin(), wide.end() - 1), c.triangles);
        EXPECT_EQ(wide.back(), 0xABCDu);
        std::vector<uint16_t> narrow(count * 3);
        StripToTriangles16(c.strip.data(), n, narrow.data());
        EXPECT_EQ(std::vector<uint32_t>(narrow.begin(), narrow.end()), c.triangles);

        dynamic_array<uint32_t> list(kMemTempAlloc);
        list.push_back(77);
        AppendStripTriangles(c.strip.data(), n, list);
        ASSERT_EQ(list.size(), c.triangles.size() + 1);
        EXPECT_EQ(list[0], 77u);
        EXPECT_EQ(std::vector<uint32_t>(list.begin() + 1, list.end()), c.triangles);
    }
}
