// Cameras drawing to the screen follow a change of the screen's size at once.
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraModule.h"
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
}  // namespace
