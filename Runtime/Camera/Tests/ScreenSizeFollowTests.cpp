// Cameras drawing to the screen follow a change of the screen's size at once.
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

namespace
{
using ScreenSizeFollowTest = CameraTest;

TEST_F(ScreenSizeFollowTest, ScreenCamerasTakeTheNewShapeAndASetAspectStays)
{
    Camera* following = NewCamera(0);
    Camera* fixed = NewCamera(1);
    following->AssignTargetSize(640, 480);
    following->ResetAspect();
    fixed->AssignTargetSize(640, 480);
    fixed->AssignAspect(2.0f);
    ASSERT_FLOAT_EQ(following->GetAspect(), 640.0f / 480.0f);

    FollowScreenSize(320, 480);

    EXPECT_FLOAT_EQ(following->GetAspect(), 320.0f / 480.0f);
    EXPECT_TRUE(following->IsImplicitAspect());
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f) << "an aspect a script set stays until it is reset";
    const CameraRect pixels = fixed->ComputePixelRect();
    EXPECT_FLOAT_EQ(pixels.width, 320.0f) << "the pixel rect follows the screen either way";
    EXPECT_FLOAT_EQ(pixels.height, 480.0f);

    // A degenerate report leaves a usable aspect rather than a division by zero.
    FollowScreenSize(0, 0);
    EXPECT_FLOAT_EQ(following->GetAspect(), 1.0f);
}

// A camera that joins after the screen reported its size (a scene loaded before the first draw) starts with the
// screen's aspect; without a report it keeps the square default rather than dividing by zero.
TEST_F(ScreenSizeFollowTest, ACameraJoiningBeforeItsFirstDrawTakesTheScreensShape)
{
    FollowScreenSize(750, 1334);
    Camera* joining = NewCamera(0);
    EXPECT_FLOAT_EQ(joining->GetAspect(), 750.0f / 1334.0f);
    EXPECT_FLOAT_EQ(joining->ComputePixelRect().height, 1334.0f);

    FollowScreenSize(0, 0);
    Camera* unknown = NewCamera(1);
    EXPECT_FLOAT_EQ(unknown->GetAspect(), 1.0f);
    int width = -1, height = -1;
    GetRememberedScreenSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
}  // namespace
