// The object model with real transforms and the canvas classes on an 800 x 600 display, for tests and benchmarks
// alike (no test framework here).
#pragma once
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace testing
{
inline void TestDisplaySize(int, float& width, float& height)
{
    width = 800.0f;
    height = 600.0f;
}

inline void SetUpCanvasWorld()
{
    if (TransformChangeDispatch::Get() == nullptr)
        TransformChangeDispatch::CreateInstance();
    if (TransformHierarchyChangeDispatch::Get() == nullptr)
        TransformHierarchyChangeDispatch::CreateInstance();
    InitializeObjectModel();
    Canvas::SetDisplaySizeQuery(&TestDisplaySize);
}

// A renderer on a new game object under parent (null: a root) with quad (a 1 x 1 mesh) scaled to w x h at (x, y)
// and one material.
inline CanvasRenderer* MakeQuadRenderer(const char* name, Transform* parent, SharedMeshData* quad, float x, float y, float w, float h)
{
    GameObject* go = CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
    RectTransform* rect = static_cast<RectTransform*>(go->GetTransformComponent());
    if (parent != nullptr)
        rect->SetParent(parent, Transform::kLocalPositionStays);
    rect->SetLocalTRS(Vector3f(x, y, 0), Quaternionf(), Vector3f(w, h, 1));
    CanvasRenderer* renderer = go->FindComponent<CanvasRenderer>();
    renderer->SetSharedMesh(quad, AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)), "quad", 0);
    renderer->SetMaterialCount(1);
    return renderer;
}

// The colour the renderer's main (or pop) element holds once the canvas's batch job is done, white when it has none.
inline ColorRGBAf ElementColour(CanvasRenderer& renderer, bool pop = false)
{
    CanvasRendererSlot& slot = renderer.GetSlot(pop);
    if (slot.canvas == nullptr || slot.elementIndex < 0)
        return ColorRGBAf(1, 1, 1, 1);
    slot.canvas->WaitForBatchJob();
    return slot.canvas->GetElements()[size_t(slot.elementIndex)].color;
}
}  // namespace testing
}  // namespace UI
