// The flare layer gives its camera flare visibilities while it is enabled on an active game object, and takes them
// away when it is disabled or destroyed; a camera without one draws no flares.
#include <gtest/gtest.h>
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

namespace
{
class FlareLayerTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The base tears down first, while a manager the test left in place still exists.
        // Destroying the manager last keeps its flares and cameras out of the next test.
        CameraTest::TearDown();
        FlareManager::Destroy();
    }
    static bool HasVisibility(const Camera* camera)
    {
        // A missing manager and an unregistered camera both count as no visibilities, so a false
        // result alone does not tell which one it was.
        const FlareManager* manager = FlareManager::FindInstance();
        return manager != nullptr && manager->GetVisibility(camera) != nullptr;
    }
};

TEST_F(FlareLayerTest, TheLayerRegistersItsCameraWhileEnabled)
{
    // The one flare added here is what makes the camera's visibility array one entry long below.
    FlareManager::Instance().AddFlare();
    GameObject* go = CreateGameObject("Camera", "Transform", "Camera", "FlareLayer", nullptr);
    m_GameObjects.push_back(go);
    Camera* camera = go->FindComponent<Camera>();
    FlareLayer* layer = go->FindComponent<FlareLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(HasVisibility(camera));
    EXPECT_EQ(FlareManager::FindInstance()->GetVisibility(camera)->size(), 1u);
    EXPECT_TRUE(CameraHasEnabledFlareLayer(*camera));
    layer->SetEnabled(false);
    EXPECT_FALSE(HasVisibility(camera));
    EXPECT_FALSE(CameraHasEnabledFlareLayer(*camera));
    layer->SetEnabled(true);
    EXPECT_TRUE(HasVisibility(camera));
    // The layer itself is still enabled here, so the visibilities can only go because the game
    // object became inactive.
    go->SetActive(false);
    EXPECT_FALSE(HasVisibility(camera));
}

TEST_F(FlareLayerTest, ACameraWithoutALayerHasNoVisibilities)
{
    Camera* camera = NewCamera(0);
    EXPECT_FALSE(HasVisibility(camera));
    EXPECT_FALSE(CameraHasEnabledFlareLayer(*camera));
}

TEST_F(FlareLayerTest, ALayerLeavingAfterTheManagersShutDownMakesNone)
{
    GameObject* go = CreateGameObject("Camera", "Transform", "Camera", "FlareLayer", nullptr);
    m_GameObjects.push_back(go);
    FlareManager::Destroy();
    // Disabling takes the camera away from a manager that is already gone. The null check after it
    // shows that this path does not make a new one.
    go->FindComponent<FlareLayer>()->SetEnabled(false);
    EXPECT_EQ(FlareManager::FindInstance(), nullptr);
}
}  // namespace
