// Test helper: the object model with real transforms and the canvas classes, an 800 x 600 display,
// and game objects with rect transforms, canvases, renderers and groups.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/Tests/CanvasWorldSetup.h"

namespace UI
{
namespace testing
{
// Gives each test a fresh canvas world and clears away what the test left in it. Objects made
// without a parent are kept in the made list, and teardown destroys each with its hierarchy. A
// child is not listed because it goes with its root, so a test that destroys a listed object or
// gives it a parent must take it off the list itself.
class CanvasWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpCanvasWorld();
        ASSERT_NE(GetCanvasManager(), nullptr);
    }
    void TearDown() override
    {
        // Newest root first. The index is tested before it is lowered, so an empty list makes no
        // pass.
        for (size_t i = made.size(); i-- > 0;)
            DestroyGameObjectHierarchy(*made[i]);
        made.clear();
        Canvas::SetDisplaySizeQuery(nullptr);
    }
    GameObject* Make(const char* name, Transform* parent, const char* first, const char* second = nullptr, const char* third = nullptr)
    {
        // Each object gets a RectTransform, so tests may cast the result of TransformOf to it.
        GameObject* go = CreateGameObject(name, "RectTransform", first, second, third, nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(go->GetTransformComponent())->SetParent(parent, Transform::kLocalPositionStays);
        else
            made.push_back(go);
        return go;
    }
    static Transform* TransformOf(GameObject* go) { return static_cast<Transform*>(go->GetTransformComponent()); }
    Canvas* MakeCanvas(const char* name, Transform* parent = nullptr, int32_t mode = kCanvasScreenSpaceOverlay)
    {
        Canvas* canvas = Make(name, parent, "Canvas")->FindComponent<Canvas>();
        // Under another canvas this does not decide the mode read back: a nested canvas reports
        // its root's.
        canvas->SetRenderMode(mode);
        return canvas;
    }
    std::vector<GameObject*> made;
};
}  // namespace testing
}  // namespace UI
