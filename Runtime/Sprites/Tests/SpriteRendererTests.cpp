// Sprite renderers: assigning sprites, sizes and bounds, their properties, the render node they emit,
// and how runs of sprite nodes are drawn (flags, batches and their limits, stencil per interaction).
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteRenderDataList.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
// Fixture for the renderer tests. The base supplies textures, sprites, renderers and the recording
// device; this class adds two steps the tests share: turning renderers into queue nodes, and
// growing a sprite's mesh to a chosen vertex count so that batch limits can be reached.
class SpriteRendererTest : public SpriteTestBase
{
protected:
    // Emits every renderer's node into the queue; the node indices.
    std::vector<int32_t> Emit(RenderNodeQueue& queue, const std::vector<SpriteRenderer*>& renderers)
    {
        std::vector<int32_t> nodes;
        for (SpriteRenderer* renderer : renderers)
        {
            // Brings the world matrix up to date with the transform before the node is made; a
            // renderer placed or moved since its last update would otherwise hand the queue a
            // stale position.
            renderer->BoundsChanged();
            const int node = renderer->AppendRenderNode(queue);
            // A renderer that emits nothing answers -1 and is left out, so the result can be
            // shorter than the input. Callers check the size before they index it.
            if (node >= 0)
                nodes.push_back(node);
        }
        return nodes;
    }
    // A sprite whose mesh is a strip of quads with vertexCount vertices (a multiple of 4).
    Sprite* SpriteWithVertices(uint32_t vertexCount)
    {
        Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
        SharedMeshData* mesh = sprite->GetRenderData().GetWritableMeshData();
        // Only the sizes and the indices are set here; no vertex values are written after the
        // resize, so the helper suits tests that count draws rather than look at positions.
        ResizeSpriteMeshVertices(*mesh, vertexCount);
        ResizeSpriteIndexBuffer(*mesh, vertexCount / 4 * 6);
        uint16_t* indices = mesh->GetIndices();
        for (uint32_t q = 0; q < vertexCount / 4; ++q)
        {
            // Indices are 16 bits wide, so vertexCount must not exceed 65536. For q = 1 the base
            // is 4 and the quad becomes 4, 5, 6, 6, 5, 7: two triangles that share the edge 5-6.
            const uint16_t b = uint16_t(q * 4);
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
            std::memcpy(indices + q * 6, quad, sizeof(quad));
        }
        // The submesh has to describe the resized buffers. With 304 vertices there are 76 quads
        // and so 456 indices; left at the old counts, a draw would still cover just the sprite's
        // first quad.
        mesh->m_SubMeshes[0].indexCount = vertexCount / 4 * 6;
        mesh->m_SubMeshes[0].vertexCount = vertexCount;
        // GetWritableMeshData hands out a reference that the caller gives back once its changes
        // are done.
        mesh->Release();
        // The mesh has changed since the sprite was created, so GPU buffers made from the earlier
        // data no longer match and must be built again before drawing.
        sprite->GetRenderData().InvalidateGpuData();
        return sprite;
    }
};
}  // namespace

// Follows one renderer through its sprite assignments, then checks the sprite's own geometry. The
// sizes rest on 100 pixels per unit, so the 200 by 100 rectangle is 2 by 1 units.
TEST_F(SpriteRendererTest, AssigningSpritesSizesAndBounds)
{
    Texture2D* texture = NewTexture(256, 256);
    Sprite* wide = NewSprite(texture, SpriteRect{0, 0, 200, 100});
    Sprite* other = NewSprite(texture, SpriteRect{0, 0, 50, 50});
    SpriteRenderer* renderer = NewRenderer(nullptr);
    // Without a sprite the box has no extent at all, not even the 0.1 of depth that a sprite
    // brings.
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(0, 0, 0));
    renderer->SetSprite(wide->GetInstanceID());
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    EXPECT_TRUE(renderer->GetWasSpriteAssigned());
    // A sprite counts the renderers that use it. Swapping sprites must lower the old count and
    // raise the new one, as the checks after the second sprite show: 0 for the old, 1 for the new.
    EXPECT_EQ(wide->GetUserCount(), 1u);
    // Extents are half sizes: 2 by 1 units give 1 and 0.5. The depth of 0.1 does not depend on the
    // sprite.
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(1, 0.5f, 0.1f));
    // The same id again is a no-op; another sprite keeps the size.
    renderer->SetSize(Vector2f(5, 5));
    renderer->SetSprite(wide->GetInstanceID());
    EXPECT_EQ(renderer->GetSize(), Vector2f(5, 5));
    renderer->SetSprite(other->GetInstanceID());
    EXPECT_EQ(renderer->GetSize(), Vector2f(5, 5));
    EXPECT_EQ(wide->GetUserCount(), 0u);
    EXPECT_EQ(other->GetUserCount(), 1u);

    // Sliced at (3, 2), pivot centred, flipped in x.
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    renderer->SetSize(Vector2f(3, 2));
    renderer->SetFlipX(true);
    // Half of 3 by 2 is 1.5 by 1. Flipping mirrors the box about the pivot, and because the pivot
    // is in the middle the centre stays at zero.
    const AABB sliced = renderer->ComputeLocalBounds(kSpriteDrawModeSliced);
    EXPECT_EQ(sliced.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(sliced.GetExtent(), Vector3f(1.5f, 1, 0.1f));

    // Texture coordinates of the rectangle, and of it inside a 10-pixel border.
    Sprite* bordered = NewSprite(NewTexture(256, 128), SpriteRect{0, 0, 128, 64});
    // The rectangle is divided by the texture size: 128 / 256 and 64 / 128 both give 0.5.
    EXPECT_EQ(bordered->GetOuterUV(), Vector4f(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(bordered->GetPadding(), Vector4f(0, 0, 0, 0));
    Sprite* framed = Produce<Sprite>();
    ASSERT_TRUE(framed->Initialize(NewTexture(256, 128), SpriteRect{0, 0, 128, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(16, 8, 16, 8)));
    // The border moves each edge inwards before the division: 16 / 256 and 8 / 128 give 0.0625,
    // while (128 - 16) / 256 and (64 - 8) / 128 give 0.4375.
    EXPECT_EQ(framed->GetInnerUV(), Vector4f(0.0625f, 0.0625f, 0.4375f, 0.4375f));

    // A pivot in the corner: the simple bounds run from the pivot.
    Sprite* corner = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64}, 100.0f, Vector2f(0, 0));
    // The offset is in pixels, from the rectangle's centre to the pivot: (0 - 0.5) * 64 = -32 on
    // both axes.
    EXPECT_EQ(corner->GetOffset(), Vector2f(-32, -32));
    const AABB box = corner->GetBounds(Vector2f(0, 0), false, false);
    // 64 pixels at 100 per unit are 0.64 units, so the box runs from 0 to 0.64. The comparison
    // allows a small error because these edges need not come out as exact floats.
    EXPECT_NEAR(box.GetMin().x, 0.0f, 1e-6f);
    EXPECT_NEAR(box.GetMax().y, 0.64f, 1e-6f);

    // A destroyed sprite leaves the reference but no cached sprite, and nothing is drawn.
    SpriteRenderer* orphan = NewRenderer(corner);
    // The id is read while the sprite still exists; after the deletion the pointer must not be
    // followed, and the id is what the renderer is compared with.
    const int32_t id = corner->GetInstanceID();
    // Taken off the fixture's list before it is deleted, so that the list does not keep a pointer
    // to a dead object.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), corner));
    DeleteObjectNow(corner);
    EXPECT_EQ(orphan->GetSpriteInstanceID(), id);
    EXPECT_EQ(orphan->GetCachedSprite(), nullptr);
    RenderNodeQueue queue;
    EXPECT_EQ(orphan->AppendRenderNode(queue), -1);
}

TEST_F(SpriteRendererTest, PropertiesMaterialsAndReloadingInAnotherDrawMode)
{
    Texture2D* texture = NewTexture(256, 128);
    Sprite* sprite = NewSprite(texture, SpriteRect{0, 0, 200, 100});
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetMaskInteraction(2);
    const ShaderPropertySheet* sheet = renderer->GetProperties();
    ASSERT_NE(sheet, nullptr);
    // FindProperty answers a negative index for a property that is not in the sheet, so the index
    // is asserted before it is used to fetch.
    const int mask = sheet->FindProperty(ShaderPropertyIdForName("_MaskInteractionEnabled"), kShaderPropFloat);
    ASSERT_GE(mask, 0);
    // The sheet stores whether masking is on, not which interaction was chosen: interaction 2 is
    // stored as 1, and interaction 0 would be stored as 0.
    EXPECT_EQ(sheet->FetchFloat(mask), 1.0f);
    const int texel = sheet->FindProperty(ShaderPropertyIdForName("_MainTex_TexelSize"), kShaderPropVector);
    ASSERT_GE(texel, 0);
    // The values are one over width, one over height, width and height of the whole 256 by 128
    // texture, not of the sprite's 200 by 100 rectangle.
    EXPECT_EQ(sheet->FetchVector(texel), Vector4f(1.0f / 256, 1.0f / 128, 256, 128));

    // Two materials: the warning names the game object and no node is emitted.
    renderer->SetMaterialCount(2);
    {
        // The capture has its own scope so that it ends before the later one in this test starts,
        // and each counts just its own messages.
        LogCapture log;
        RenderNodeQueue queue;
        EXPECT_EQ(renderer->AppendRenderNode(queue), -1);
        EXPECT_EQ(log.Count("Tile has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list."),
                  1u);
    }
    renderer->SetMaterialCount(1);

    // Drawn as a 2 x 1 sprite in simple mode, then loaded again sliced at (4, 1): the x scale halves.
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    renderer->SetSize(Vector2f(4, 1));
    renderer->PostLoad(0);
    Transform* transform = static_cast<Transform*>(renderer->GetGameObject()->GetTransformComponent());
    // The scale makes up for the new size so that the sprite looks as large as before: 2 / 4 = 0.5
    // in x and 1 / 1 = 1 in y.
    EXPECT_EQ(transform->ReadLocalScale(), Vector3f(0.5f, 1, 1));
    // Local bounds are taken before the transform's scale, so the full width of 4 gives an extent
    // of 2 even though the sprite appears 2 units wide.
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(2, 0.5f, 0.1f));
    // Slicing yields a single quad for this sprite, against nine cells for the sprite with a
    // 16-pixel border in the tiling test.
    EXPECT_EQ(renderer->GetDrawRenderData()->PeekMeshData().GetVertexCount(), 4u);

    // The renderer's own render data is registered once; a second insert is refused.
    const size_t registered = RendererRenderDataCount();
    LogCapture log;
    RegisterRendererRenderData(*renderer->GetDrawRenderData());
    EXPECT_EQ(RendererRenderDataCount(), registered);
    EXPECT_EQ(log.Count("Attempt to insert 9Slice RenderData twice"), 1u);
}

TEST_F(SpriteRendererTest, ARunOfSpritesOfTwoTexturesDrawsOneBatchPerTexture)
{
    // One material, two textures (a board's tile pictures and their glows): a batch draws under one sheet, so the
    // sprites of the second texture must not join the first one's batch.
    Sprite* first = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    Sprite* second = NewSprite(NewTexture(32, 32), SpriteRect{0, 0, 32, 32});
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 5; ++i)
        renderers.push_back(NewRenderer(i == 2 || i == 3 ? second : first, Vector3f(float(i), 0, 0)));
    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, renderers);
    ASSERT_EQ(nodes.size(), 5u);
    SpriteDrawNodes(device, queue, nodes.data(), int(nodes.size()), 13);
    // The order of textures is first, first, second, second, first, which gives batches of 2, 2
    // and 1. Only neighbours are joined: moving the fifth sprite into the first batch would draw
    // it before the two in between.
    ASSERT_EQ(device.batches.size(), 3u);
    EXPECT_EQ(device.batches[0].meshes.size(), 2u);
    EXPECT_EQ(device.batches[1].meshes.size(), 2u);
    EXPECT_EQ(device.batches[2].meshes.size(), 1u);
}

// Shows which differences split a batch and which travel with each mesh. Flips and colour are kept
// per mesh, so the first three renderers share a batch, while the fourth needs another stencil
// state and starts a new one.
TEST_F(SpriteRendererTest, RunsBatchByInteractionWithFlipFlagsAndColour)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 4; ++i)
        renderers.push_back(NewRenderer(sprite, Vector3f(float(i), 0, 0)));
    renderers[0]->SetFlipX(true);
    renderers[1]->SetFlipX(true);
    renderers[1]->SetFlipY(true);
    renderers[2]->SetColor(ColorRGBAf(1, 0, 0, 1));
    renderers[3]->SetMaskInteraction(1);
    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, renderers);
    ASSERT_EQ(nodes.size(), 4u);
    // Nodes of the same sprite carry the same key, taken from the sprite's render id.
    EXPECT_EQ(queue.nodes[size_t(nodes[0])].instancingKey, sprite->GetRenderID());
    SpriteDrawNodes(device, queue, nodes.data(), int(nodes.size()), 13);
    // Two interactions: two batches, the second under the stencil state of interaction 1.
    ASSERT_EQ(device.batches.size(), 2u);
    ASSERT_EQ(device.batches[0].meshes.size(), 3u);
    // The pass mask 13 leaves out normals: 12 bytes of position, 4 of packed colour and 8 of
    // texture coordinates make 24.
    EXPECT_EQ(device.batches[0].stride, 24u);
    EXPECT_EQ(device.batches[0].meshes[0].flags, 0x62u);
    // This mesh differs from the one before in its vertical flip, which is the bit 0x80: 0x62 |
    // 0x80 = 0xE2.
    EXPECT_EQ(device.batches[0].meshes[1].flags, 0xE2u);
    // The colour is packed one byte per channel. Red and alpha at 1 fill the two outer bytes,
    // green and blue at 0 the two middle ones.
    EXPECT_EQ(device.batches[0].meshes[2].colour, 0xFF0000FFu);
    // Interaction 0 at the start of a run sets no stencil state, so the one recorded state belongs
    // to the second batch.
    ASSERT_EQ(device.stencilStates.size(), 1u);
    EXPECT_EQ(device.stencilStates[0].first, GetSpriteStencilState(1));
    EXPECT_EQ(device.stencilStates[0].second, 1);

    // A pass that reads normals on a device that must always get them: the synthetic normal (flag 1)
    // and the wider layout.
    device.batches.clear();
    GraphicsCaps& caps = GraphicsCapsInstance();
    // The caps are shared by the whole process, so the old mask is kept and put back straight
    // after the draw, ahead of the next assertion, which would leave the test on failure.
    const int savedDefaults = caps.vertexChannelMask;
    caps.vertexChannelMask = 0x83;
    // 15 is 13 with the normal's bit 2 added. The normal takes three more floats, so the stride
    // grows from 24 to 36 bytes.
    SpriteDrawNodes(device, queue, nodes.data(), 1, 15);
    caps.vertexChannelMask = savedDefaults;
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].stride, 36u);
    EXPECT_EQ(device.batches[0].meshes[0].flags, 0x63u);
    // The drawn vertex: x mirrored, the packed white, the texture coordinates kept.
    const FakeDynamicVBO::Draw& draw = device.Vbo().draws.back();
    float position[3];
    std::memcpy(position, draw.vertices.data(), 12);
    // The sprite is 0.64 units wide around its centre, so its first vertex lies at x = -0.32. The
    // horizontal flip turns that into 0.32, and the renderer itself stands at x = 0.
    EXPECT_FLOAT_EQ(position[0], 0.32f);
}

// Draws one run twice, first with an instancing layout and then with one that holds no instances,
// to show that the layout decides between instanced draws and batches.
TEST_F(SpriteRendererTest, InstancedRunsDrawOncePerMeshAndInteraction)
{
    Sprite* first = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    Sprite* second = NewSprite(NewTexture(32, 32), SpriteRect{0, 0, 32, 32});
    std::vector<SpriteRenderer*> renderers = {NewRenderer(first), NewRenderer(first), NewRenderer(first), NewRenderer(second), NewRenderer(first)};
    renderers[1]->SetColor(ColorRGBAf(1, 0, 0, 1));
    renderers[1]->SetFlipX(true);
    renderers[2]->SetMaskInteraction(1);
    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, renderers);
    ASSERT_EQ(nodes.size(), 5u);
    InstancingLayout layout;
    layout.maxInstances = 8;
    layout.flags = kInstancingSpriteColor | kInstancingSpriteFlip;
    SpriteDrawNodes(device, queue, nodes.data(), 5, 13, &layout);

    // Tints and flips are per instance; a new mask interaction or another mesh starts a new draw, and
    // interaction 0 after a masked stretch switches the stencil test off again.
    EXPECT_TRUE(device.batches.empty());
    ASSERT_EQ(device.draws.size(), 4u);
    // Nodes 0 and 1 share mesh and interaction and form one draw of 2. Node 2 changes the
    // interaction, node 3 the mesh, and node 4 returns to the first mesh but cannot rejoin the
    // first draw without changing the order.
    const int instances[4] = {2, 1, 1, 1};
    GfxBuffer* const indexBuffers[4] = {first->GetRenderData().GetMeshBuffers()->indexBuffer, first->GetRenderData().GetMeshBuffers()->indexBuffer,
                                        second->GetRenderData().GetMeshBuffers()->indexBuffer,
                                        first->GetRenderData().GetMeshBuffers()->indexBuffer};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(device.draws[size_t(i)].ranges[0].instanceCount, instances[i]) << i;
        EXPECT_EQ(device.draws[size_t(i)].indexBuffer, indexBuffers[i]) << i;
        EXPECT_EQ(device.draws[size_t(i)].ranges[0].indexCount, 6) << i;
    }
    // The state changes twice in four draws: on for node 2 and off for node 3. Node 4 keeps
    // interaction 0, so nothing is set for it.
    ASSERT_EQ(device.stencilStates.size(), 2u);
    EXPECT_EQ(device.stencilStates[0].first, GetSpriteStencilState(1));
    // The recording device hands out the position of each state it made.
    const size_t off = size_t(uintptr_t(device.stencilStates[1].first));
    ASSERT_TRUE(off >= 1 && off <= device.createdStencils.size());
    EXPECT_FALSE(device.createdStencils[off - 1].enabled);

    // A layout without instances is not instanced: the run batches.
    device.draws.clear();
    InstancingLayout none;
    SpriteDrawNodes(device, queue, nodes.data(), 5, 13, &none);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_FALSE(device.batches.empty());
}

TEST_F(SpriteRendererTest, BatchLimitsAndUndrawableMeshes)
{
    // 301 vertices never batch: each node is drawn alone.
    Sprite* big = SpriteWithVertices(304);
    std::vector<SpriteRenderer*> bigRenderers = {NewRenderer(big), NewRenderer(big)};
    RenderNodeQueue bigQueue;
    std::vector<int32_t> bigNodes = Emit(bigQueue, bigRenderers);
    ASSERT_EQ(bigNodes.size(), 2u);
    // The recorder keeps adding to its list, so the count before the call is the base line and the
    // two lone draws must show up as exactly two more.
    const size_t drawsBefore = device.Vbo().draws.size();
    SpriteDrawNodes(device, bigQueue, bigNodes.data(), 2, 13);
    EXPECT_TRUE(device.batches.empty());
    EXPECT_EQ(device.Vbo().draws.size(), drawsBefore + 2);

    // 20,000 quads: no batch passes 32,000 indices, 5,333 sprites each.
    Sprite* quad = NewSprite(NewTexture(16, 16), SpriteRect{0, 0, 16, 16});
    RenderNodeQueue queue;
    // The nodes below are filled in directly, without renderers, so the sprite has to be made
    // ready by hand first; otherwise there might be no mesh buffers to pass on.
    ASSERT_TRUE(quad->PrepareForDrawing());
    for (int i = 0; i < 20000; ++i)
    {
        RenderNode& node = queue.nodes.emplace_back();
        // GetMeshData hands out a mesh reference. Here it goes straight into the node's setup, and
        // the loop does not release it itself.
        SetupSpriteRenderNode(queue.scratch, node, quad->GetRenderData().GetMeshBuffers(), quad->GetRenderData().GetMeshData(), ColorRGBAf(1, 1, 1, 1), false,
                              false, 0, quad->GetRenderID());
    }
    std::vector<int32_t> all(20000);
    for (int i = 0; i < 20000; ++i)
        all[size_t(i)] = i;
    SpriteDrawNodes(device, queue, all.data(), 20000, 13);
    // Each sprite has 6 indices, and 32000 / 6 rounds down to 5333. Three full batches hold 15999
    // sprites, and the remaining 4001 form the fourth.
    ASSERT_EQ(device.batches.size(), 4u);
    EXPECT_EQ(device.batches[0].meshes.size(), 5333u);
    EXPECT_EQ(device.batches[3].meshes.size(), 20000u - 3 * 5333u);
    // So many nodes need more scratch memory than one block holds, which means the draw has also
    // read node data spread over several blocks.
    EXPECT_GT(queue.scratch.BlockCount(), 1u);

    // A mesh with two submeshes, or an index past the vertices, emits no node.
    Sprite* broken = NewSprite(NewTexture(16, 16), SpriteRect{0, 0, 16, 16});
    SpriteRenderer* renderer = NewRenderer(broken);
    ASSERT_TRUE(broken->PrepareForDrawing());
    // Changes the sprite's mesh in place and gives the reference back. The GPU data is not
    // invalidated, so the results that follow depend on AppendRenderNode looking at the current
    // mesh data on each call.
    auto edit = [&](auto change) {
        SharedMeshData* mesh = broken->GetRenderData().GetWritableMeshData();
        change(*mesh);
        mesh->Release();
    };
    RenderNodeQueue brokenQueue;
    edit([](SharedMeshData& mesh) { mesh.m_SubMeshes.push_back(mesh.m_SubMeshes[0]); });
    {
        LogCapture log;
        EXPECT_EQ(renderer->AppendRenderNode(brokenQueue), -1);
        EXPECT_EQ(log.Count("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."), 1u);
    }
    edit([](SharedMeshData& mesh) {
        mesh.m_SubMeshes.pop_back();
        // The quad has four vertices, so 3 is the highest valid index and 4 is the first one past
        // the end.
        mesh.GetIndices()[5] = 4;
    });
    EXPECT_EQ(renderer->AppendRenderNode(brokenQueue), -1);
    edit([](SharedMeshData& mesh) { mesh.GetIndices()[5] = 3; });
    // With the index repaired the sprite is drawable again. The answer 0 is the first place in the
    // queue, which also shows that the two refused attempts left no half-made node behind.
    EXPECT_EQ(renderer->AppendRenderNode(brokenQueue), 0);
}

// Writes a renderer and a mask to memory and reads each into a fresh object. Most values differ
// from one another, such as the colour channels, the two flips and the two sorting orders, so that
// fields read in the wrong order are noticed.
TEST_F(SpriteRendererTest, RendererAndMaskStoredFormsRoundTrip)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderer* source = NewRenderer(sprite);
    source->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    source->SetFlipY(true);
    source->SetMaskInteraction(2);
    source->SetDrawMode(kSpriteDrawModeTiled);
    source->SetSize(Vector2f(3, 4));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    ASSERT_GE(WriteObjectToCache(*source, cache, 0), 0);
    SpriteRenderer* read = NewRenderer(nullptr);
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_EQ(read->GetSpriteInstanceID(), sprite->GetInstanceID());
    EXPECT_EQ(read->GetColor().b, 0.75f);
    EXPECT_TRUE(read->GetFlipY());
    EXPECT_FALSE(read->GetFlipX());
    EXPECT_EQ(read->GetMaskInteraction(), 2);
    EXPECT_EQ(read->GetDrawMode(), kSpriteDrawModeTiled);
    EXPECT_EQ(read->GetSize(), Vector2f(3, 4));
    // The flag is stored with the renderer. Without it a loaded renderer would look as if it had
    // never had a sprite, and a later assignment could replace its size of 3 by 4.
    EXPECT_TRUE(read->GetWasSpriteAssigned());
    // The stream ends with the interaction word after the aligned flag.
    int32_t interaction;
    // Copied out byte by byte because the position in the buffer need not be aligned for an
    // int32_t.
    std::memcpy(&interaction, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(interaction, 2);

    GameObject* go = CreateGameObject("Mask", "Transform", "SpriteMask", nullptr);
    m_GameObjects.push_back(go);
    SpriteMask* mask = go->FindComponent<SpriteMask>();
    mask->SetSprite(sprite->GetInstanceID());
    mask->SetAlphaCutoff(0.5f);
    mask->SetCustomRangeActive(true);
    mask->SetSortingOrder(SpriteMask::kFront, 9);
    mask->SetSortingOrder(SpriteMask::kBack, 3);
    dynamic_array<uint8_t> maskBytes(kMemTempAlloc);
    MemoryCacheWriter maskCache(maskBytes);
    ASSERT_GE(WriteObjectToCache(*mask, maskCache, 0), 0);
    GameObject* other = CreateGameObject("Mask", "Transform", "SpriteMask", nullptr);
    m_GameObjects.push_back(other);
    SpriteMask* readMask = other->FindComponent<SpriteMask>();
    MemoryCacheReader maskReader(maskBytes);
    ASSERT_TRUE(ReadObjectFromCache(*readMask, maskReader, 0, maskBytes.size(), 0, kMemBaseObject));
    // The renderer above is compared by its stored fields alone. The mask is also asked for its
    // cached sprite and sorting key, which are worked out from those fields, so the load is
    // completed first.
    readMask->PostLoad(0);
    EXPECT_EQ(readMask->GetAlphaCutoff(), 0.5f);
    EXPECT_TRUE(readMask->IsCustomRangeActive());
    EXPECT_EQ(readMask->GetEndOrder(SpriteMask::kFront), 9);
    EXPECT_EQ(readMask->GetEndOrder(SpriteMask::kBack), 3);
    EXPECT_EQ(readMask->GetCachedSprite(), sprite);
    EXPECT_EQ(readMask->GetSortingKey(SpriteMask::kBack), SpriteMask::SortKey(0, 3));
}

// Checks what an instanced draw binds when the pass wants a normal and a tangent that the sprite's
// mesh lacks: the mesh in stream 0, and a second stream with constant defaults.
TEST_F(SpriteRendererTest, InstancedBuffersBindTheFloatDefaultNormalAndTangent)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    ASSERT_TRUE(sprite->PrepareForDrawing());
    // The record is cleared and then given just its buffers and mesh, the two fields this test
    // fills before asking for streams.
    SpriteDrawRecord record{};
    record.buffers = sprite->GetRenderData().GetMeshBuffers();
    record.mesh = const_cast<SharedMeshData*>(&sprite->GetRenderData().PeekMeshData());
    GraphicsCaps& caps = GraphicsCapsInstance();
    const int savedDefaults = caps.vertexChannelMask;
    // 0x82 sets the bits of the normal (0x02) and the tangent (0x80), matching the pass below, so
    // both missing channels have to be supplied.
    caps.vertexChannelMask = 0x82;
    const uint32_t pass = 0x8B;   // position, normal, texture coordinate 0, tangent
    VertexStreamSet streams;
    DrawBuffersRange range;
    ASSERT_TRUE(SpriteInstancedBuffers(device, record, pass, streams, range));
    ASSERT_EQ(streams.streamCount, 2u);
    // Stream 0 holds 12 bytes of position and 8 of texture coordinates. Stream 1 holds three
    // floats of normal and four of tangent, 12 + 16 = 28 bytes.
    EXPECT_EQ(streams.streams[0].stride, 20u);
    EXPECT_EQ(streams.streams[1].stride, 28u);
    const RecordingBuffer& defaults = *static_cast<RecordingBuffer*>(streams.streams[1].buffer);
    float values[7];
    std::memcpy(values, defaults.data.data(), sizeof(values));
    // The first three values are the normal (0, 0, -1), the last four the tangent (1, 0, 0, -1).
    const float expected[7] = {0, 0, -1, 1, 0, 0, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(range.indexCount, 6);
    EXPECT_EQ(range.vertexCount, 4);
    const VertexChannelLayout layout = record.buffers->vertexFormat->BuildDeclarationLayout(pass, nullptr, true);
    // Both channels lie in stream 1, the tangent 12 bytes in, right after the three floats of the
    // normal. The declaration must agree with the buffer contents checked above, or the shader
    // would read the wrong floats.
    const ChannelInfo normal{1, 0, kChannelFormatFloat, 3}, tangent{1, 12, kChannelFormatFloat, 4};
    EXPECT_EQ(std::memcmp(&layout.channels[kShaderChannelNormal], &normal, 4), 0);
    EXPECT_EQ(std::memcmp(&layout.channels[kShaderChannelTangent], &tangent, 4), 0);
    caps.vertexChannelMask = savedDefaults;

    // No uploaded buffers: nothing to draw.
    SpriteRenderData fresh;
    record.buffers = fresh.GetMeshBuffers();
    EXPECT_FALSE(SpriteInstancedBuffers(device, record, pass, streams, range));
}

TEST_F(SpriteRendererTest, SlicedAndTiledRenderersDrawTheirOwnTilingMesh)
{
    Texture2D* texture = NewTexture(64, 64);
    Sprite* sprite = Produce<Sprite>();
    // At 64 pixels per unit the sprite measures 1 by 1 unit and its border 16 / 64 = 0.25, which
    // leaves a middle of 0.5 by 0.5 as the tile.
    ASSERT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 64.0f, 0, Vector4f(16, 16, 16, 16)));
    sprite->PostLoad(0);
    SpriteRenderer* renderer = NewRenderer(sprite);
    struct Case
    {
        int drawMode;
        Vector2f size;
        uint32_t quads;
    };
    // Sliced: nine cells; tiled at 3 by 2: corners, edges of 5 and 3 tiles of half a unit, a middle of 5 by 3.
    const Case cases[] = {{kSpriteDrawModeSliced, Vector2f(3, 2), 9}, {kSpriteDrawModeTiled, Vector2f(3, 2), 4 + 2 * 5 + 2 * 3 + 5 * 3},
                          {kSpriteDrawModeSliced, Vector2f(3, 2), 9}};
    for (const Case& c : cases)
    {
        // The last round fills on a worker: rebuilding again at once and drawing wait for that job.
        if (&c == &cases[2])
        {
            InitializeJobSystem(2);
            // Starts a fill in the tiled mode left by the previous round, so that the mode and
            // size change below while that job may still be running.
            renderer->RefreshFromSprite();
        }
        renderer->SetDrawMode(c.drawMode);
        renderer->SetSize(c.size);
        renderer->RefreshFromSprite();
        SpriteRenderData* data = renderer->GetDrawRenderData();
        // A sliced or tiled renderer draws a mesh of its own; writing the tiles into the sprite's
        // render data would change other renderers of the same sprite.
        ASSERT_NE(data, &sprite->GetRenderData());
        EXPECT_EQ(data->PeekMeshData().GetVertexCount(), c.quads * 4) << c.drawMode;
        EXPECT_TRUE(data->IsMeshDrawable());
        // The corner cell keeps the sprite's quarter-unit border at the renderer's corner.
        Vector3f lowest(1e9f, 1e9f, 0);
        SharedMeshData* mesh = data->GetMeshData();
        StrideIterator position = mesh->vertexData.ChannelAccess(kShaderChannelVertex);
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
        {
            // Vertices are interleaved, so the step from one position to the next is the stream's
            // stride in bytes, not the size of a position.
            const float* p = reinterpret_cast<const float*>(position.pointer + size_t(v) * position.stride);
            lowest = Vector3f(std::fmin(lowest.x, p[0]), std::fmin(lowest.y, p[1]), 0);
        }
        mesh->Release();
        // The mesh is centred on the pivot, so its lowest corner lies at minus half of 3 by 2.
        EXPECT_EQ(lowest, Vector3f(-1.5f, -1.0f, 0));
        RenderNodeQueue queue;
        EXPECT_EQ(Emit(queue, {renderer}).size(), 1u);
        EXPECT_TRUE(renderer->PrepareForDraw(true));

        SpriteTilingProperty property;
        renderer->GetTilingProperty(property);
        EXPECT_EQ(property.drawMode, c.drawMode);
        EXPECT_EQ(property.border, Vector4f(0.25f, 0.25f, 0.25f, 0.25f));
        // The old size is the sprite's own, 64 / 64 = 1 unit each way, and does not follow the
        // size set on the renderer.
        EXPECT_EQ(property.oldSize, Vector2f(1, 1));
        EXPECT_EQ(property.newSize, c.size);
    }
    CleanupJobSystem();
}

TEST_F(SpriteRendererTest, AddedAtRunTimeTakesTheDefaultSpriteMaterial)
{
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(settings);
    settings->SetSpritesDefaultMaterial(4242);
    // The settings must be in their slot before the game object is created, because the renderer
    // takes its default material while it is being added.
    SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    GameObject* go = CreateGameObject("Added", "Transform", "SpriteRenderer", nullptr);
    m_GameObjects.push_back(go);
    const SpriteRenderer* renderer = go->FindComponent<SpriteRenderer>();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    // Only the id is compared, so no material with this id has to exist.
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), 4242);
    // Empties the slot again, so that the object created last finds no settings and nothing keeps
    // pointing at an object the fixture owns.
    SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
    // One that was sliced before the run-time defaults ran is turned back to simple, at its sprite's size.
    Sprite* sprite = NewSprite(NewTexture(256, 256), SpriteRect{0, 0, 200, 100});
    SpriteRenderer* sliced = NewRenderer(sprite);
    sliced->SetDrawMode(kSpriteDrawModeSliced);
    sliced->SetSize(Vector2f(5, 5));
    sliced->RestoreContextDefaults();
    EXPECT_EQ(sliced->GetDrawMode(), kSpriteDrawModeSimple);
    EXPECT_EQ(sliced->GetSize(), Vector2f(2, 1));
    // Without the settings the material slot stays empty.
    GameObject* bare = CreateGameObject("Bare", "Transform", "SpriteRenderer", nullptr);
    m_GameObjects.push_back(bare);
    ASSERT_EQ(bare->FindComponent<SpriteRenderer>()->GetMaterialCount(), 1);
    EXPECT_EQ(bare->FindComponent<SpriteRenderer>()->GetMaterialInstanceID(0), 0);
}

TEST_F(SpriteRendererTest, PropertiesFollowTheNameRegistryThroughARestart)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderer* renderer = NewRenderer(sprite);
    // Uses the property names once before the restart, so that ids from the old numbering are in
    // use when the registry starts again.
    renderer->SetMaskInteraction(1);
    // Started again, the registry numbers names in a new order: every id the sprite code kept is stale.
    ShaderPropertyNames::Cleanup();
    ShaderPropertyNames::Initialize();
    // Eight filler names take the first free numbers, so the sprite names looked up afterwards are
    // unlikely to get their old ids back by chance.
    for (const char* name : {"_Shift0", "_Shift1", "_Shift2", "_Shift3", "_Shift4", "_Shift5", "_Shift6", "_Shift7"})
        ShaderPropertyIdForName(name);
    // Moves from interaction 1 to 2, so the call is a real change. The lookups below use fresh ids
    // and would miss a value that was written under an old one.
    renderer->SetMaskInteraction(2);
    const ShaderPropertySheet* sheet = renderer->GetProperties();
    const int mask = sheet->FindProperty(ShaderPropertyIdForName("_MaskInteractionEnabled"), kShaderPropFloat);
    ASSERT_GE(mask, 0);
    EXPECT_EQ(sheet->FetchFloat(mask), 1.0f);
    EXPECT_GE(sheet->FindProperty(ShaderPropertyIdForName("_MainTex_TexelSize"), kShaderPropVector), 0);

    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, {renderer});
    ASSERT_EQ(nodes.size(), 1u);
    device.sheets.clear();
    SpriteDrawNodes(device, queue, nodes.data(), 1, 13);
    ASSERT_FALSE(device.sheets.empty());
    ShaderPropertySheet drawn(kMemShader);
    // The device records each sheet in flattened form; attaching it to an empty sheet lets the
    // test look up by name what the draw really passed on.
    ASSERT_TRUE(drawn.AttachFlattened(device.sheets[0].flattened.data(), device.sheets[0].flattened.size()));
    const int color = drawn.FindProperty(ShaderPropertyIdForName("_RendererColor"), kShaderPropVector);
    ASSERT_GE(color, 0);
    EXPECT_EQ(drawn.FetchVector(color), Vector4f(1, 1, 1, 1));
    EXPECT_GE(drawn.FindProperty(ShaderPropertyIdForName("_Flip"), kShaderPropVector), 0);
    EXPECT_GE(drawn.FindProperty(ShaderPropertyIdForName("_MaskInteractionEnabled"), kShaderPropFloat), 0);
}

TEST_F(SpriteRendererTest, ANodeLeftToTheMainThreadHoldsNoMeshReference)
{
    Texture2D* texture = NewTexture(64, 64);
    SpriteRenderer* renderer = NewRenderer(nullptr);
    // The blocks the sprite's deletion frees: a mesh reference still held keeps its mesh alive.
    auto freedWithSprite = [&](bool emittedInJob) {
        Sprite* sprite = NewSprite(texture, SpriteRect{0, 0, 64, 64});
        // NewSprite has just put the sprite on the fixture's list; it is taken off because this
        // function deletes it itself.
        m_Objects.pop_back();
        renderer->SetSprite(sprite->GetInstanceID());
        EXPECT_TRUE(renderer->EnsureReadyToDraw());
        const SharedMeshData& mesh = sprite->GetRenderData().PeekMeshData();
        if (emittedInJob)
        {
            const int32_t references = mesh.GetRefCount();
            RenderNodeQueue queue;
            // EmitRenderNode writes into a node that is already there, so the queue gets its
            // single slot first.
            queue.nodes.resize_initialized(1, RenderNode());
            RenderNodeRequest request;
            request.renderer = renderer;
            request.scratch = &queue.scratch;
            // Its material is not loaded: a job leaves the node to the main thread.
            request.strictMaterials = true;
            EXPECT_EQ(renderer->EmitRenderNode(queue, request), int(kRenderNodeLeftToMainThread));
            // The count has to be back where it was before the call: a node that is left to the
            // main thread must not keep the mesh alive.
            EXPECT_EQ(mesh.GetRefCount(), references);
        }
        BaseAllocator* allocator = MemorySystem::FindOwningAllocator(&mesh);
        EXPECT_NE(allocator, nullptr);
        // Counted before the renderer lets go of the sprite, so the difference covers all that is
        // freed from there on. The queue of the job case is already gone by then.
        const int32_t live = allocator != nullptr ? allocator->LiveBlockCount() : 0;
        renderer->SetSprite(0);
        DeleteObjectNow(sprite);
        return allocator != nullptr ? live - allocator->LiveBlockCount() : 0;
    };
    // The first sprite of a process also makes what later ones share: counted from the second on.
    freedWithSprite(false);
    const int32_t plain = freedWithSprite(false);
    EXPECT_GT(plain, 0);
    // A reference kept by the abandoned node would leave the mesh allocated, and this run would
    // free fewer blocks than the plain one.
    EXPECT_EQ(freedWithSprite(true), plain);
}

TEST_F(SpriteRendererTest, NodesKeepTheSheetTheyWereMadeWithWhenTheRendererChangesOrGoes)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetMaskInteraction(0);
    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, {renderer});
    ASSERT_EQ(nodes.size(), 1u);
    const ShaderPropertySheet* held = queue.nodes[size_t(nodes[0])].properties;
    ASSERT_EQ(held, renderer->GetProperties());
    // One reference is the renderer's and one the node's. The sheet is shared rather than copied,
    // and it is this second reference that makes the next change write to a copy.
    EXPECT_EQ(held->GetRefCount(), 2);
    const int32_t maskId = ShaderPropertyIdForName("_MaskInteractionEnabled");

    // A script between culling and drawing changes the renderer: it writes a copy; the node keeps its values.
    renderer->SetMaskInteraction(2);
    EXPECT_NE(renderer->GetProperties(), held);
    // The renderer has moved to its new sheet, so the node is now the sole owner of the old one.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->FetchFloat(held->FindProperty(maskId, kShaderPropFloat)), 0.0f);
    EXPECT_EQ(renderer->GetProperties()->FetchFloat(renderer->GetProperties()->FindProperty(maskId, kShaderPropFloat)), 1.0f);

    // Then destroys it: the node still draws with what it holds.
    GameObject* go = renderer->GetGameObject();
    // Removed from the fixture's list before it is destroyed, so that it is not destroyed a second
    // time.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), go));
    DestroyGameObjectHierarchy(*go);
    device.sheets.clear();
    SpriteDrawNode(device, queue, nodes[0], 13);
    ASSERT_EQ(device.sheets.size(), 1u);
    ShaderPropertySheet drawn(kMemShader);
    ASSERT_TRUE(drawn.AttachFlattened(device.sheets[0].flattened.data(), device.sheets[0].flattened.size()));
    // The node was made under interaction 0, so it still draws with 0 although the renderer had
    // changed to 1 and no longer exists.
    EXPECT_EQ(drawn.FetchFloat(drawn.FindProperty(maskId, kShaderPropFloat)), 0.0f);
}

namespace
{
// The handler is registered as a plain function without a pointer to the test, so what it receives
// is kept in static storage. It outlives a single test and has to be cleared before use.
std::vector<SpriteTilingProperty>& ReceivedTilingChanges()
{
    static std::vector<SpriteTilingProperty> received;
    return received;
}

void RecordTilingChange(Object*, int, MessageData& data)
{
    // Stores a copy, because the pointer in the message leads to the sender's data and need not
    // stay valid after the call.
    ReceivedTilingChanges().push_back(*static_cast<const SpriteTilingProperty*>(data.pointerValue));
}

// A frame counter that the test sets itself, so that two moves can fall in the same frame or in
// different ones at will.
int32_t s_TestFrame = 0;
int32_t TestFrameCount() { return s_TestFrame; }
}  // namespace

TEST_F(SpriteRendererTest, ShadowsTransformsTilingMessageAndReleasedRenderData)
{
    Sprite* sprite = NewSprite(NewTexture(256, 256), SpriteRect{0, 0, 200, 100});
    SpriteRenderer* renderer = NewRenderer(nullptr);
    EXPECT_EQ(renderer->GetCastShadows(), 0);
    EXPECT_FALSE(renderer->GetReceiveShadows());

    // The tiling message reaches the game object's components with what the mesh is built for.
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(SpriteRenderer::GetTypeRecordStatic(), kOnSpriteTilingPropertyChange, &RecordTilingChange, nullptr);
    // The table is built again after each change of handlers, here and when the handler is
    // removed.
    table.Build();
    ReceivedTilingChanges().clear();
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    renderer->SetSize(Vector2f(3, 2));
    renderer->PostLoad(1);
    // The table is shared by the process, so the handler is taken out again before the assertions,
    // which could otherwise leave the test with it still in place.
    table.RegisterHandler(SpriteRenderer::GetTypeRecordStatic(), kOnSpriteTilingPropertyChange, nullptr, nullptr);
    table.Build();
    // The calls above send two messages. The sliced one already carries the size (3, 2), so none
    // went out between the change of mode and the change of size.
    ASSERT_EQ(ReceivedTilingChanges().size(), 2u);
    EXPECT_EQ(ReceivedTilingChanges()[0].drawMode, kSpriteDrawModeSimple);
    EXPECT_EQ(ReceivedTilingChanges()[1].drawMode, kSpriteDrawModeSliced);
    EXPECT_EQ(ReceivedTilingChanges()[1].newSize, Vector2f(3, 2));
    // The old size is the sprite's own 200 by 100 pixels at 100 per unit.
    EXPECT_EQ(ReceivedTilingChanges()[1].oldSize, Vector2f(2, 1));

    // Transform updates keep the world type without the mirror bit, and the matrix of the frame before.
    EngineClockHooks clocks{};
    clocks.frameCount = &TestFrameCount;
    SetEngineClockHooks(&clocks);
    Transform* transform = static_cast<Transform*>(renderer->GetGameObject()->GetTransformComponent());
    auto moveTo = [&](int32_t frame, float x, const Vector3f& scale) {
        s_TestFrame = frame;
        transform->SetLocalTRS(Vector3f(x, 0, 0), Quaternionf(0, 0, 0, 1), scale);
        renderer->BoundsChanged();
    };
    moveTo(1, 1, Vector3f(1, 1, 1));
    moveTo(2, 2, Vector3f(-2, 2, 2));
    // A second move within frame 2 replaces the current matrix (x = 3) but not the previous one,
    // which stays at x = 1 from frame 1. The move in frame 3 then takes x = 3 as its previous
    // position.
    moveTo(2, 3, Vector3f(-2, 2, 2));
    EXPECT_EQ(renderer->GetTransformFrame(), 2);
    EXPECT_FLOAT_EQ(renderer->GetPreviousWorldMatrix().Get(0, 3), 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().Get(0, 3), 3.0f);
    moveTo(3, 4, Vector3f(-2, 2, 2));
    EXPECT_FLOAT_EQ(renderer->GetPreviousWorldMatrix().Get(0, 3), 3.0f);
    // The hooks are a local variable, so the engine must stop pointing at them before the test
    // returns.
    SetEngineClockHooks(nullptr);
    // The scale of -2 in x mirrors the object, yet that bit is masked out of the type while the
    // bit for scaling stays, and the node below copies the same value.
    EXPECT_EQ(renderer->GetTransformType() & uint32_t(kTransformOddNegativeScale), 0u);
    EXPECT_NE(renderer->GetTransformType() & uint32_t(kTransformScaled), 0u);
    RenderNodeQueue queue;
    const std::vector<int32_t> nodes = Emit(queue, {renderer});
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(uint32_t(queue.nodes[size_t(nodes[0])].transformType), renderer->GetTransformType());

    // Released before destruction, the renderer's own render data leaves the module's list at once.
    const size_t registered = RendererRenderDataCount();
    renderer->ReleaseBeforeDestroy();
    EXPECT_EQ(RendererRenderDataCount(), registered - 1);
    EXPECT_EQ(renderer->GetDrawRenderData(), nullptr);
}

// Unloading a prefab nothing uses any more: the batch releases the root's transform (the tree's storage with it)
// before the sprite, whose release resets the bounds of a tile renderer still on the tree, which then must find no
// pose rather than the freed storage's.
TEST_F(SpriteRendererTest, AnUnloadedTreeReleasesItsSpriteAfterItsRoot)
{
    // Made directly and not through NewSprite, so it is not on the fixture's list. The two game
    // objects below are not listed either, since the test deletes everything itself by id.
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    ASSERT_TRUE(sprite->Initialize(NewTexture(64, 64), SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
    sprite->PostLoad(0);
    GameObject* board = CreateGameObject("Board", "Transform", nullptr);
    GameObject* tile = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
    Transform* tileTransform = static_cast<Transform*>(tile->GetTransformComponent());
    ASSERT_TRUE(tileTransform->SetParent(static_cast<Transform*>(board->GetTransformComponent())));
    tileTransform->SetLocalTRS(Vector3f(3, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    SpriteRenderer* renderer = tile->FindComponent<SpriteRenderer>();
    renderer->SetMaterialCount(1);
    renderer->PostLoad(0);
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->BoundsChanged();
    // Makes sure the world position really is 3 beforehand, so that the 0 found after the unload
    // shows a reset and not a value that was never set.
    ASSERT_FLOAT_EQ(renderer->GetWorldMatrix().Get(0, 3), 3.0f);

    // The batch's first part: the root's transform, then the sprite; the renderer is told while its tree is gone.
    const int32_t first[] = {board->GetTransformComponent()->GetInstanceID(), sprite->GetInstanceID()};
    DeleteObjectsByInstanceId(first, 2, kObjectDeleteUnload);
    EXPECT_EQ(tileTransform->GetHierarchy(), nullptr);
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().Get(0, 3), 0.0f);
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(0, 0, 0));

    // The root's transform and the sprite are gone already, so this list names just the four
    // objects that remain. Their ids are read while all of them still exist.
    const int32_t rest[] = {board->GetInstanceID(), tileTransform->GetInstanceID(), renderer->GetInstanceID(), tile->GetInstanceID()};
    DeleteObjectsByInstanceId(rest, 4, kObjectDeleteUnload);
}
