// A level's cameras, renderers, mesh filters and graphics settings, each stream truncated and
// bit-flipped in turn and read into the live scene, then a frame rendered on the recording device:
// messages at most, never a crash, and the renderer registry stays consistent. The components keep
// their game-object links (the level's object table is not what is damaged here).
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"

namespace
{
// Write takes an object's whole stream once. Each damaged copy of it then goes through ReadInPlace
// into that same live object, RenderFrame draws with whatever was read, and
// ExpectConsistentRegistry looks for renderers whose handles no longer match their nodes.
class CameraLevelFuzzTest : public CameraTest
{
protected:
    static dynamic_array<uint8_t> Write(Object& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        EXPECT_GE(WriteObjectToCache(object, writer, 0), 0);
        return bytes;
    }
    // What loading does after reading an object: consistency, then its post-load step.
    static void ReadInPlace(Object& object, const dynamic_array<uint8_t>& bytes)
    {
        Velmo::Component* component = dynamic_cast<Velmo::Component*>(&object);
        // The owner is fetched before the read, which may overwrite the link with damaged bytes.
        // It is put back before CheckConsistency and PostLoad, so both steps run on a component
        // that is still attached.
        GameObject* owner = component != nullptr ? component->GetGameObject() : nullptr;
        MemoryCacheReader reader(bytes);
        // The result is ignored on purpose: a truncated stream may fail to read, and the steps
        // after it must cope with a half-read object too.
        ReadObjectFromCache(object, reader, 0, bytes.size(), 0, kMemBaseObject);
        if (component != nullptr)
            component->SetGameObjectInternal(owner);
        object.CheckConsistency();
        object.PostLoad(0);
    }
    void RenderFrame()
    {
        BindBackBuffer();
        RenderCamerasForDisplay(device, 0);
        GetRendererRegistry().EndFrameVisibility();
    }
    static void ExpectConsistentRegistry()
    {
        const RendererRegistry& registry = GetRendererRegistry();
        for (int i = 0; i < registry.GetNodeCount(); ++i)
        {
            const SceneNode& node = registry.GetNodes()[i];
            // Nodes without a renderer, or waiting for removal, may hold stale data and are passed
            // over. For the rest, the node's index and the handle stored in its renderer must name
            // each other.
            if (node.renderer != nullptr && (node.flags & kSceneNodeRemovalPending) == 0)
            {
                ASSERT_EQ(i, node.renderer->GetSceneHandle());
            }
        }
    }
};

TEST_F(CameraLevelFuzzTest, DamagedLevelObjectsReadAndRenderAFrame)
{
    Camera* main = NewCamera(0.0f);
    main->AssignOrthographic(true);
    static_cast<Transform*>(main->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(0, 0, -10));
    Camera* inset = NewCamera(1.0f);
    inset->AssignClearFlags(kCameraClearDepth);
    inset->AssignNormalizedRect(CameraRect{0.5f, 0.5f, 0.5f, 0.5f});
    std::vector<Object*> objects = {main, inset};
    for (int i = 0; i < 3; ++i)
    {
        MeshRenderer* renderer = NewRenderer(Vector3f(float(i) - 1.0f, 0, 0), uint32_t(i), 1 + i);
        objects.push_back(renderer);
        objects.push_back(renderer->GetGameObject()->FindComponent<MeshFilter>());
    }
    // These settings are no component, so ReadInPlace finds no owner for them and restores no
    // link.
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(settings);
    settings->GetTierSettings(0).renderingPath = 3;
    // One entry makes the array non-empty, so the stream holds an element as well as a count to
    // damage.
    settings->GetShaderDefinesPerShaderCompiler().push_back(PlatformShaderDefines());
    objects.push_back(settings);
    RenderFrame();

    LogCapture log;
    // A fixed seed repeats the same damage on each run as long as the streams keep their content,
    // so a failure can be reproduced.
    std::mt19937 random(2024);
    for (Object* object : objects)
    {
        const dynamic_array<uint8_t> original = Write(*object);
        ForEachTruncation(original, 5, [&](const dynamic_array<uint8_t>& damaged) {
            ReadInPlace(*object, damaged);
            RenderFrame();
            ExpectConsistentRegistry();
        });
        for (int round = 0; round < 60; ++round)
        {
            dynamic_array<uint8_t> damaged(original);
            // One to three changes, each a single flipped bit or a whole new byte. Changes may
            // land on the same byte.
            const int changes = 1 + int(random() % 3);
            for (int i = 0; i < changes; ++i)
            {
                const size_t at = random() % damaged.size();
                if (random() % 2 == 0)
                    damaged[at] ^= uint8_t(1u << (random() % 8));
                else
                    damaged[at] = uint8_t(random());
            }
            ReadInPlace(*object, damaged);
            RenderFrame();
            ExpectConsistentRegistry();
        }
        // The whole stream goes back before the next object's turn, so one object at a time is
        // damaged and the next original is written from an undamaged scene.
        ReadInPlace(*object, original);
    }
    // Put back whole, the level draws as before.
    RenderFrame();
    ExpectConsistentRegistry();
    EXPECT_GT(device.clears, 0);
}
}  // namespace
