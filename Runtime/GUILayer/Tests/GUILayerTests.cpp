/*
 * Checks drawing order and picking on hand-made places, with no camera or live elements involved.
 */
#include <gtest/gtest.h>
#include "Runtime/GUILayer/GUILayer.h"

namespace
{
GUIElementPlace Place(int32_t id, float z, uint32_t layer, float x = 0, float width = 10)
{
    return GUIElementPlace{id, z, layer, CameraRect{x, 0, width, 10}};
}
}  // namespace

TEST(GUILayer, ElementsDrawBackToFrontOnTheCamerasLayers)
{
    dynamic_array<GUIElementPlace> places(kMemTempAlloc);
    // Element 4 has the lowest z but sits on the masked layer 3, so it would come first if the
    // mask were ignored.
    for (const GUIElementPlace& p : {Place(1, 1.0f, 0), Place(2, -1.0f, 0), Place(3, 0.0f, 0), Place(4, -5.0f, 3)})
        places.push_back(p);
    OrderGUIElementsForRender(places, ~(1u << 3));
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].instanceID, 2);
    EXPECT_EQ(places[1].instanceID, 3);
    EXPECT_EQ(places[2].instanceID, 1);
}

TEST(GUILayer, HitsTakeTheLargestZInsideTheLeftButNotTheRightEdge)
{
    dynamic_array<GUIElementPlace> places(kMemTempAlloc);
    for (const GUIElementPlace& p : {Place(1, 1.0f, 0), Place(2, -1.0f, 0), Place(3, 0.0f, 0), Place(4, 9.0f, 2), Place(5, 1.0f, 0)})
        places.push_back(p);
    // All overlap: the one at z 1 first met wins; layer 2 is never hit.
    EXPECT_EQ(PickGUIElement(places, 5, 5, ~0u), 1);
    // The rects span x 0 to 10: the left edge at 0 is a hit, and the right edge at 10 is not.
    EXPECT_EQ(PickGUIElement(places, 0, 5, ~0u), 1);
    EXPECT_EQ(PickGUIElement(places, 10, 5, ~0u), -1);
    // Only element 4 is on this layer, and picking leaves layer 2 out even when the mask asks for
    // it.
    EXPECT_EQ(PickGUIElement(places, 5, 5, 1u << 2), -1);
}
