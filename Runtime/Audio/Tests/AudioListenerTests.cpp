/*
 * Tests which listener the audio manager treats as active, what it reports to the kit for it, and
 * how its distance changes the level of a source. The tests change a transform or a component, let
 * Update or the enabling itself pass the change on, and then read the result back from the kit or
 * from mixed samples. KitListener does the reading from the kit, so the checks cover what really
 * arrived there.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Foundation/Math/Quaternion.h"

namespace
{
using AudioListenerTest = AudioTest;

struct Attributes
{
    AudioKit::Vector3 position, velocity, forward, up;
};

Attributes KitListener(AudioManager& manager)
{
    // The fields are zeroed first, so a failed query leaves zeros in them and not chance values.
    // The kit's listener 0 is the one read.
    Attributes a{};
    EXPECT_EQ(manager.GetKitSystem()->get3DListenerAttributes(0, &a.position, &a.velocity, &a.forward, &a.up), AudioKit::kOk);
    return a;
}

class ListenerFixture : public AudioListenerTest
{
protected:
    // The new listener is active as soon as this returns, without an Update. The game object is
    // passed out for tests that need to move it.
    AudioListener* NewListener(GameObject** made = nullptr)
    {
        GameObject* go = CreateGameObject("Ear", "Transform", nullptr);
        m_GameObjects.push_back(go);
        if (made != nullptr)
            *made = go;
        return static_cast<AudioListener*>(AddComponents(*go, AudioListener::GetTypeRecordStatic(), nullptr, nullptr));
    }
    static Transform& TransformOf(GameObject& go) { return *static_cast<Transform*>(go.GetTransformComponent()); }
};

TEST_F(ListenerFixture, ReportsItsDirectionsRotatedAndScaled)
{
    GameObject* go = nullptr;
    AudioListener* listener = NewListener(&go);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(m_Manager->GetActiveListener(), listener);
    Transform& transform = TransformOf(*go);
    // A quarter turn about y carries the forward axis (0, 0, 1) to (1, 0, 0) and leaves up as it
    // was.
    transform.WriteLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.5707963267948966f));
    for (float scale : {1.0f, 3.0f, 0.25f})
    {
        // The directions must stay of unit length whatever the scale. With 3.0, a forward that
        // kept the scale would arrive as (3, 0, 0), and an up as (0, 6, 0).
        transform.WriteLocalScale(Vector3f(scale, scale * 2.0f, scale));
        m_Manager->Update();
        Attributes a = KitListener(*m_Manager);
        EXPECT_NEAR(a.forward.x, 1.0f, 1e-6f) << scale;
        EXPECT_NEAR(a.forward.y, 0.0f, 1e-6f) << scale;
        EXPECT_NEAR(a.forward.z, 0.0f, 1e-6f) << scale;
        EXPECT_NEAR(a.up.x, 0.0f, 1e-6f) << scale;
        EXPECT_NEAR(a.up.y, 1.0f, 1e-6f) << scale;
        EXPECT_NEAR(a.up.z, 0.0f, 1e-6f) << scale;
    }
    EXPECT_EQ(listener->GetVelocityUpdateMode(), AudioListener::kVelocityFrameUpdate);
}

TEST_F(ListenerFixture, TheActiveListenerIsTheLastOneEnabled)
{
    AudioListener* first = NewListener(nullptr);
    AudioListener* second = NewListener(nullptr);
    EXPECT_EQ(m_Manager->GetActiveListener(), second);
    // Disabling and enabling again makes first the latest one enabled. When it goes once more, the
    // choice falls back to second, which stayed enabled all along.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(m_Manager->GetActiveListener(), first);
    first->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), second);
}

TEST_F(ListenerFixture, TheFirstReportHasNoVelocityAndLeavingUnlists)
{
    GameObject* go = nullptr;
    AudioListener* listener = NewListener(&go);
    Attributes a = KitListener(*m_Manager);
    EXPECT_EQ(a.velocity.x, 0.0f);
    EXPECT_EQ(a.velocity.z, 0.0f);
    listener->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), nullptr);
    // The move happens while the listener is disabled, so the jump of 5 units must appear in the
    // position but not as a velocity.
    TransformOf(*go).WriteLocalPosition(Vector3f(0.0f, 0.0f, 5.0f));
    listener->SetEnabled(true);
    // Entering again starts from where it is now.
    EXPECT_EQ(m_Manager->GetActiveListener(), listener);
    a = KitListener(*m_Manager);
    EXPECT_EQ(a.position.z, 5.0f);
    EXPECT_EQ(a.velocity.z, 0.0f);
}

// A source ten units from the listener, logarithmic from 1: a tenth of the gain it has at the listener.
TEST_F(ListenerFixture, SourcesAreAttenuatedByTheirDistanceFromTheListener)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    // Added components are reset, so all 2D: make this one 3D.
    source->GetSpatialBlendCurve().GetKeys()[0].value = 1.0f;
    source->SetLoop(true);
    source->Play(0.0);
    m_Manager->Update();
    // The samples are interleaved stereo, so index 2000 is the left channel of frame 1000. The
    // mono 1.0 arrives on each side as 0.7071, with no listener made yet.
    const float near = Mix(1024)[2000];
    EXPECT_NEAR(near, 0.70710677f, 1e-5f);
    GameObject* go = nullptr;
    NewListener(&go);
    TransformOf(*go).WriteLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    m_Manager->Update();
    EXPECT_NEAR(source->GetParameterCache().distance, 10.0f, 1e-5f);
    // At distance 10 the gain is 1 / 10, so about 0.0707 is left of the 0.7071.
    EXPECT_NEAR(Mix(1024)[2000], near * 0.1f, 1e-5f);
    // All 2D again: the distance no longer counts.
    source->GetSpatialBlendCurve().GetKeys()[0].value = 0.0f;
    m_Manager->Update();
    EXPECT_NEAR(Mix(1024)[2000], near, 1e-5f);
}
}  // namespace
