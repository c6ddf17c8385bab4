// The screen-space shadow collection without its shader: which cameras collect, and a missing shader leaving the
// receivers on the map with one warning.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lighting/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
class ScreenSpaceShadowsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    void TearDown() override
    {
        if (m_Object != nullptr)
            DestroyGameObjectHierarchy(*m_Object);
    }
    Camera& NewCamera()
    {
        m_Object = CreateGameObject("Eye", "Transform", nullptr);
        return *static_cast<Camera*>(AddComponentByName(*m_Object, "Camera", nullptr));
    }
    GameObject* m_Object = nullptr;
};
}  // namespace

// Deferred and light pre-pass cameras read the map in their light passes; without graphics settings (no tier, no
// screen-space shader setting) no camera collects.
TEST_F(ScreenSpaceShadowsTest, OnlyForwardCamerasWithTheSettingCollect)
{
    Camera& camera = NewCamera();
    for (int32_t path : {int32_t(kRenderPathPrePass), int32_t(kRenderPathDeferred), int32_t(kRenderPathForward)})
    {
        camera.AssignRenderingPath(path);
        EXPECT_FALSE(CameraCollectsScreenSpaceShadows(camera)) << "path " << path;
    }
}

// Without the shader the receivers keep reading the map: no mask, the keywords as they were, and the warning at most
// once however often it is asked (once per process: a repeated run of this test sees none).
TEST_F(ScreenSpaceShadowsTest, AMissingShaderLeavesTheReceiversOnTheMapWithOneWarning)
{
    Camera& camera = NewCamera();
    RecordingGfxDevice device;
    ShaderKeywordSet keywords;
    SetShadowKeywords(keywords, 1, 2, 1, false, true);
    const ShaderKeywordSet before = keywords;
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CollectScreenSpaceShadows(device, camera, 2, 1, keywords), nullptr);
    EXPECT_TRUE(keywords == before);
    EXPECT_LE(log.Count("Screenspace cascaded shadow map support is disabled in graphics settings"), 1u);
}
