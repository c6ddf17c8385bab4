// A resized parent rectangle moving 1,000 corner-anchored children, next to 1,000 plain local position writes, the
// work the refresh ends in for each child.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// The children form a grid of 40 columns, so 1,000 of them fill 25 rows. The last one, index 999,
// sits in column 39 and row 24.
constexpr int kChildren = 1000;

struct Model
{
    Model()
    {
        // Both dispatchers exist before the object model starts, and the destructor takes the
        // three down in the opposite order.
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        InitializeObjectModel();
    }
    ~Model()
    {
        // The objects go first, while the object model and the dispatchers they were made under
        // still exist.
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        CleanupObjectModel();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
    Transform& Make(const char* name, const char* transformClass, Transform* parent)
    {
        GameObject* object = CreateGameObject(name, transformClass, nullptr);
        Transform& transform = *static_cast<Transform*>(object->GetTransformComponent());
        // Only parentless objects are listed in roots. A child goes with its root's hierarchy, so
        // listing it too would destroy it twice.
        if (parent != nullptr)
            transform.SetParent(parent, Transform::kLocalPositionStays);
        else
            roots.push_back(object);
        return transform;
    }
    std::vector<GameObject*> roots;
};

void BM_ResizeParentOfRectTransforms(benchmark::State& state)
{
    Model model;
    UI::RectTransform& parent = static_cast<UI::RectTransform&>(model.Make("Panel", "RectTransform", nullptr));
    std::vector<UI::RectTransform*> children;
    for (int i = 0; i < kChildren; ++i)
    {
        UI::RectTransform& child = static_cast<UI::RectTransform&>(model.Make("Cell", "RectTransform", &parent));
        // Both anchors at the parent's far corner make the child's position depend on the parent's
        // size. With the default centred anchors a resize would leave the children where they are.
        child.SetAnchorMin(Vector2f(1.0f, 1.0f));
        child.SetAnchorMax(Vector2f(1.0f, 1.0f));
        child.SetAnchoredPosition(Vector2f(-static_cast<float>(i % 40), -static_cast<float>(i / 40)));
        children.push_back(&child);
    }
    float width = 200.0f;
    for (auto _ : state)
    {
        // The width has to differ on each pass, because the setter drops a value equal to the
        // stored one and no child would then be refreshed.
        width = width == 200.0f ? 300.0f : 200.0f;
        parent.SetSizeDelta(Vector2f(width, 150.0f));
        benchmark::DoNotOptimize(children.back()->ReadLocalPosition());
    }
    // The parent's pivot is 0.5, so its right edge lies at half its width. At width 300 the last
    // child belongs at 150 - 39 = 111, at width 200 at 100 - 39 = 61.
    if (children.back()->ReadLocalPosition().x != width / 2.0f - static_cast<float>((kChildren - 1) % 40))
        state.SkipWithError("the children did not follow the parent");
    // Items are children, not resizes, so the rate compares directly with the plain writes below.
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_ResizeParentOfRectTransforms)->Unit(benchmark::kMicrosecond);

void BM_WriteLocalPositionsOfTransforms(benchmark::State& state)
{
    Model model;
    Transform& parent = model.Make("Panel", "Transform", nullptr);
    std::vector<Transform*> children;
    for (int i = 0; i < kChildren; ++i)
        children.push_back(&model.Make("Cell", "Transform", &parent));
    float value = 0.0f;
    for (auto _ : state)
    {
        // Switching between 0 and 50 keeps each pass from repeating the value of the pass before.
        value = value == 0.0f ? 50.0f : 0.0f;
        for (Transform* child : children)
            child->WriteLocalPosition(Vector3f(value, 0.0f, 0.0f));
        benchmark::DoNotOptimize(children.back()->ReadLocalPosition());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_WriteLocalPositionsOfTransforms)->Unit(benchmark::kMicrosecond);
}  // namespace
