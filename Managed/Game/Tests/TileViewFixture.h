// What the tile view and board tests share: tile views built on real game objects as the tile prefab builds them
// (sprite holder, overlay holder, rotor, glow), and the checks of angles and colours.
#pragma once

#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Runtime/Sprites/SpriteRenderer.h"

#include <cmath>

namespace game_tests
{
constexpr float kStepAngle = -60.0f;
constexpr float kTurn = 0.09f;

// The z angle in (−180, 180].
inline float Signed(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    if (a <= -180.0f)
        a += 360.0f;
    return a;
}

struct TileParts
{
    Game_TileView* view = nullptr;
    GameObject* root = nullptr;
    SpriteRenderer* main = nullptr;
    SpriteRenderer* overlay = nullptr;
    SpriteRenderer* glow = nullptr;
};

class TileViewSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        probe = reinterpret_cast<GameTests_TweenProbe_StaticFields*>(GameTests_TweenProbe_State(nullptr));
        probe->s_Completions = 0;
    }

    GameObject* Child(const char* name, GameObject* parent)
    {
        GameObject* go = Node(name);
        VelmoEngine_Transform_SetParent(TransformOf(*go), TransformOf(*parent), nullptr);
        return go;
    }
    // A tile view as the prefab builds one: sprite holder and overlay holder with their renderers, the rotor, the glow.
    TileParts NewTile(const char* name = "tile")
    {
        TileParts parts;
        parts.root = Node(name);
        GameObject* holder = Child("holder", parts.root);
        GameObject* overlayHolder = Child("overlay holder", parts.root);
        GameObject* rotor = Child("rotor", parts.root);
        GameObject* glow = Child("glow", parts.root);
        parts.main = AddNative<SpriteRenderer>(*holder);
        parts.overlay = AddNative<SpriteRenderer>(*overlayHolder);
        parts.glow = AddNative<SpriteRenderer>(*glow);
        Game_TileView* view = AddScript<Game_TileView>(*parts.root, "TileView");
        // No context in these scenes: the view neither looks for one nor asks for one.
        view->m_requiresContext = false;
        view->m_registerWithContext = false;
        view->stepAngle = kStepAngle;
        view->spriteHolder = TransformOf(*holder);
        view->overlayHolder = TransformOf(*overlayHolder);
        view->rotor = TransformOf(*rotor);
        view->mainRenderer = Wrapper<VelmoEngine_SpriteRenderer>(parts.main);
        view->overlayRenderer = Wrapper<VelmoEngine_SpriteRenderer>(parts.overlay);
        view->glowRenderer = Wrapper<VelmoEngine_SpriteRenderer>(parts.glow);
        VelmoEngine_SpriteRenderer_set_color(view->glowRenderer, VelmoEngine_Color{1.0f, 1.0f, 1.0f, 0.0f}, nullptr);
        parts.view = view;
        return parts;
    }
    static float RotorAngle(Game_TileView* view)
    {
        VelmoEngine_Quaternion q = VelmoEngine_Transform_get_rotation(view->rotor, nullptr);
        return Signed(VelmoEngine_Quaternion_get_EulerDegrees(&q, nullptr).z);
    }
    static float HolderAngle(VelmoEngine_Transform* holder)
    {
        return Signed(VelmoEngine_Transform_GetLocalEulerAngles(holder, nullptr).z);
    }
    static VelmoEngine_Color ColorOf(VelmoEngine_SpriteRenderer* renderer) { return VelmoEngine_SpriteRenderer_get_color(renderer, nullptr); }
    static void ExpectColor(VelmoEngine_Color c, VelmoEngine_Color want, const char* what)
    {
        EXPECT_NEAR(c.r, want.r, 1e-5f) << what;
        EXPECT_NEAR(c.g, want.g, 1e-5f) << what;
        EXPECT_NEAR(c.b, want.b, 1e-5f) << what;
        EXPECT_NEAR(c.a, want.a, 1e-5f) << what;
    }
    template <typename T>
    static T* New(const char* ns, const char* name)
    {
        return game_tests::Make<T>(game_tests::ClassOf("Game", ns, name));
    }
    GameTests_TweenProbe_StaticFields* probe = nullptr;
};

} // namespace game_tests
