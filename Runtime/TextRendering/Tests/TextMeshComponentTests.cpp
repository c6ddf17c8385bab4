// The text mesh component: building its mesh from the cache, anchoring and scaling it, handing it and
// the font's material to the mesh renderer, and re-applying after a font texture rebuild.
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/Tests/TextComponentTestSupport.h"

using TextRenderingPrivate::TextMesh;

namespace
{
// Registers the classes and builds the message table once per process: the static local runs the
// lambda on the first call, and later fixtures find it done. The handlers are registered between
// Setup and Build.
void EnsureTextMeshWorld()
{
    static const bool ready = [] {
        EnsureNativeClassesRegistered();
        MessageHandlerTable& table = MessageHandlerTableInstance();
        table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
        MeshFilter::InitializeClass();
        Renderer::InitializeClass();
        MeshRenderer::InitializeClass();
        TextMesh::InitializeClass();
        table.Build();
        return true;
    }();
    (void)ready;
}

class TextMeshComponentTest : public TextComponentTestBase
{
protected:
    void SetUp() override
    {
        EnsureTextMeshWorld();
        TextComponentTestBase::SetUp();
    }
    // Makes the game object with or without a renderer, then sets the font. SetFont stores the ID
    // and builds nothing; the SetText that follows in a test is what lays the text out with it.
    TextMesh* NewTextMesh(bool withRenderer = true)
    {
        GameObject* go = withRenderer ? CreateGameObject("Label", "Transform", "MeshRenderer", "TextMesh", nullptr)
                                      : CreateGameObject("Label", "Transform", "TextMesh", nullptr);
        Keep(go);
        TextMesh* text = go->FindComponent<TextMesh>();
        text->SetFont(font->GetInstanceID());
        return text;
    }
    // x and y extremes of the mesh's vertices.
    void Extent(TextMesh& text, float& minX, float& maxX, float& minY, float& maxY, float& z)
    {
        Mesh* mesh = text.GetMesh();
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetPositions(positions.data());
        // Starting far beyond the coordinates used here lets the first vertex set all four limits.
        // z is taken from the last vertex, so the mesh needs at least one.
        minX = minY = 1e9f;
        maxX = maxY = -1e9f;
        for (const Vector3f& p : positions)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            z = p.z;
        }
    }
};
}  // namespace

TEST_F(TextMeshComponentTest, TheSameTextTwiceAppliesOnce)
{
    TextMesh* text = NewTextMesh();
    text->SetText(core::string("Level"));
    const uint32_t applied = text->GetApplyCount();
    text->SetText(core::string("Level"));
    EXPECT_EQ(text->GetApplyCount(), applied);
    // Five characters and the closing quad: (5 + 1) × 4 = 24 vertices.
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 24u);
    EXPECT_EQ(text->GetGameObject()->FindComponent<MeshRenderer>()->GetSharedMeshID(), text->GetMesh()->GetInstanceID());
}

TEST_F(TextMeshComponentTest, MiddleCentreIsCentredOnTheOrigin)
{
    TextMesh* text = NewTextMesh();
    // The setters build nothing, so anchor and alignment are set first and SetText applies both in
    // one build.
    text->SetAnchor(4);
    text->SetAlignment(1);
    text->SetText(core::string("abcd"));
    float minX, maxX, minY, maxY, z;
    Extent(*text, minX, maxX, minY, maxY, z);
    // Four glyph boxes from x 1 to 39 of a 40-wide block, the end quad at the pen (40); the line is 12
    // high (ascent 10, descent −2), so its top lies at 6.
    EXPECT_FLOAT_EQ(minX, -19.0f);
    // The block's left edge lies at −20, which puts the first glyph at 1 − 20 = −19 and the end
    // quad at 40 − 20 = 20.
    EXPECT_FLOAT_EQ(maxX, 20.0f);
    EXPECT_FLOAT_EQ(maxY, 6.0f);
}

TEST_F(TextMeshComponentTest, UpperLeftRunsDownFromTheOriginAndSizeScales)
{
    TextMesh* text = NewTextMesh();
    text->SetText(core::string("ab"));
    float minX, maxX, minY, maxY, z;
    Extent(*text, minX, maxX, minY, maxY, z);
    // Layout y grows downwards and the mesh's upwards, so the first line's top at 0 stays at 0 and
    // the rest goes negative.
    EXPECT_FLOAT_EQ(maxY, 0.0f);
    EXPECT_LT(minY, 0.0f);
    EXPECT_FLOAT_EQ(minX, 1.0f);
    text->SetCharacterSize(2.0f);
    text->SetOffsetZ(5.0f);
    // Size and depth wait for this call. Neither is part of the cache request, so the same layout
    // is transformed again: x and y double, while the offset is added unscaled.
    text->Apply();
    float minX2, maxX2, minY2, maxY2, z2;
    Extent(*text, minX2, maxX2, minY2, maxY2, z2);
    EXPECT_FLOAT_EQ(maxX2, 2.0f * maxX);
    EXPECT_FLOAT_EQ(minY2, 2.0f * minY);
    EXPECT_FLOAT_EQ(z2, 5.0f);
}

TEST_F(TextMeshComponentTest, TheRendererGetsTheFontsMaterialOnlyWhenItHasNone)
{
    Material* fontMaterial = Produce<Material>();
    font->SetDefaultMaterialID(fontMaterial->GetInstanceID());
    // Without a renderer Apply still fills the component's own mesh and skips handing it over.
    TextMesh* text = NewTextMesh(false);
    text->SetText(core::string("x"));
    // A renderer added afterwards receives the mesh and, in its empty first slot, the font's material.
    AddComponents(*text->GetGameObject(), MeshRenderer::GetTypeRecordStatic(), nullptr, nullptr);
    MeshRenderer* renderer = text->GetGameObject()->FindComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMeshID(), text->GetMesh()->GetInstanceID());
    // SetupRenderer writes to slot 0 only if the renderer has a slot, so the test makes sure of
    // one and calls it again.
    renderer->SetMaterialCount(1);
    text->SetupRenderer();
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), fontMaterial->GetInstanceID());
    Material* own = Produce<Material>();
    // An ID that resolves to a material marks the slot as taken, and the font's material is then
    // left out.
    renderer->SetMaterialInstanceID(0, own->GetInstanceID());
    text->SetupRenderer();
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), own->GetInstanceID());
}

TEST_F(TextMeshComponentTest, ARebuiltFontTextureReappliesTextMeshes)
{
    EngineEventHooks hooks;
    RegisterTextRenderingModule(hooks);
    hooks.initialize.Invoke();
    TextMesh* text = NewTextMesh();
    text->SetText(core::string("abc"));
    // Read after SetText, so that the difference below counts the rebuild alone.
    const uint32_t applied = text->GetApplyCount();
    NotifyFontTextureRebuilt();
    EXPECT_EQ(text->GetApplyCount(), applied + 1);
    hooks.cleanup.Invoke();
}
