// Test helpers for sprites: a recording device that also keeps buffer names and what dynamic batches
// were given, textures and sprites made through their classes, and sprite renderers on game objects.
#pragma once
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Sprites/SpriteRenderer.h"

// Lets sprite tests inspect device calls. The dynamic batch overrides store what they are given
// and then call GfxDevice by qualified name, which bypasses the overrides of the class in between.
// The name and stencil overrides only record.
class SpriteRecordingDevice : public RecordingGfxDevice
{
public:
    struct BatchMesh
    {
        uint32_t vertexCount;
        uint32_t indexCount;
        uint32_t flags;
        uint32_t colour;
    };
    struct Batch
    {
        uint32_t channelMask;
        uint32_t stride;
        std::vector<BatchMesh> meshes;
    };

    void SetBufferName(GfxBuffer* buffer, const char* name) override { bufferNames.push_back({buffer, name}); }
    void BeginDynamicBatch(uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration, const void* sourceData, uint32_t maxVertices,
                           uint32_t maxIndices, int primitiveMode) override
    {
        // Opens a record with no meshes; each later AddDynamicBatchMesh call appends to the newest
        // one, so batches stays in the order the batches were begun.
        batches.push_back({channelMask, stride, {}});
        GfxDevice::BeginDynamicBatch(channelMask, stride, declaration, sourceData, maxVertices, maxIndices, primitiveMode);
    }
    void AddDynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                             uint32_t indexCount, uint32_t flags, intptr_t extra) override
    {
        // back() on an empty vector is undefined, so a mesh that arrives before the first batch is
        // left out of the record but is still forwarded. The extra argument is kept as its low 32
        // bits.
        if (!batches.empty())
            batches.back().meshes.push_back({vertexCount, indexCount, flags, uint32_t(extra)});
        GfxDevice::AddDynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags, extra);
    }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        stencilStates.push_back({state, reference});
    }
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        createdStencils.push_back(state);
        // The handle is the number of states created so far, taken after the push: the first call
        // returns 1, the second 2. It is therefore not null, and handle n belongs to
        // createdStencils[n - 1]. It points at no memory, so it may be compared but not
        // dereferenced.
        return reinterpret_cast<DeviceStencilState*>(uintptr_t(createdStencils.size()));
    }

    std::vector<std::pair<GfxBuffer*, std::string>> bufferNames;
    std::vector<Batch> batches;
    std::vector<std::pair<const DeviceStencilState*, int>> stencilStates;
    std::vector<GfxStencilState> createdStencils;
};

// Owns what its helpers create: game objects go in one list, other objects in a second one, and
// TearDown destroys both while the recording device is still current.
class SpriteTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMeshTestWorld();
        CreateMeshIDGenerator();
        // The device is set before sprite graphics start, so whatever the start asks of the
        // current device reaches the recording one.
        SetGfxDevice(&device);
        StartSpriteGraphics();
    }
    void TearDown() override
    {
        // Game objects go first because their renderers refer to sprites from the other list.
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        // Runs backwards so that a sprite goes before the texture it was made from. The decrement
        // inside the condition keeps the unsigned counter from wrapping: with two objects it
        // visits 1, then 0, and with none it does nothing.
        for (size_t i = m_Objects.size(); i-- > 0;)
            DeleteObjectNow(m_Objects[i]);
        m_Objects.clear();
        // Each test has its own device: none of its states may reach the next one.
        ForgetSpriteStencilStates();
        ForgetSpriteMaskStates();
        // The device is a member of the fixture and dies with it, so the global pointer is cleared
        // once the objects are gone.
        SetGfxDevice(nullptr);
        VertexFormatCache::Instance().Clear();
        DestroyMeshIDGenerator();
    }
    template<class T>
    T* Produce()
    {
        // The cast holds because the type record comes from T itself. The list takes ownership: a
        // test that deletes such an object on its own must also remove it from m_Objects, or
        // TearDown deletes it again.
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(object);
        return object;
    }
    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        return texture;
    }
    // A quad sprite of the texture's rectangle, pivot in the centre unless given, post-loaded.
    Sprite* NewSprite(Texture2D* texture, SpriteRect rect, float pixelsPerUnit = 100.0f, Vector2f pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite* sprite = Produce<Sprite>();
        // A failed creation marks the test as failed but does not stop it, so callers get a
        // non-null sprite either way.
        EXPECT_TRUE(sprite->Initialize(texture, rect, pivot, pixelsPerUnit, 0, Vector4f(0, 0, 0, 0)));
        sprite->PostLoad(0);
        return sprite;
    }
    // The game object is owned through m_GameObjects and the renderer goes with it. A null sprite
    // gives a renderer with none assigned. Position and sprite are set before BoundsChanged, so
    // that call comes after both things the bounds depend on.
    SpriteRenderer* NewRenderer(Sprite* sprite, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
        m_GameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        SpriteRenderer* renderer = go->FindComponent<SpriteRenderer>();
        renderer->SetMaterialCount(1);
        renderer->PostLoad(0);
        if (sprite != nullptr)
            renderer->SetSprite(sprite->GetInstanceID());
        renderer->BoundsChanged();
        return renderer;
    }

    SpriteRecordingDevice device;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};
