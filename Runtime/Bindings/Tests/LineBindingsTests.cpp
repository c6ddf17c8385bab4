// The line and trail renderers' internal calls, found by name, and the managed LineRenderer and TrailRenderer
// classes over them through the generated bodies and wrappers: the colours at a line's two ends (quantised, written
// into an unshared copy), a trail's time and the widths at the ends of its curve (an end key added to a one-key
// curve, a key inserted into an empty one), a renderer that is gone, and the typed lookups finding them.
#include <gtest/gtest.h>

#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cmath>
#include <string>

namespace
{
const char* const kNullReference = "NullReferenceException: Object reference not set to an instance of an object.";

// What a colour channel is stored as: packed to a byte (clamped, rounded half up), then divided by 255.
float Quantised(float channel)
{
    const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return std::floor(clamped * 255.0f + 0.5f) / 255.0f;
}

const bool kLineBindingsInstalled = InstallRenderingBindings();

class LineBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kLineBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    template<class T>
    T* NewRenderer(const char* className)
    {
        GameObject* go = CreateGameObject("Line", "Transform", className, nullptr);
        gameObjects.push_back(go);
        T* renderer = go->FindComponent<T>();
        renderer->RestoreDefaults();
        return renderer;
    }
    template<class F>
    static ShapedInternalCall<F> Call(const char* name)
    {
        const ShapedInternalCall<F> function(name);
        EXPECT_FALSE(function == nullptr) << name;
        return function;
    }
};
}  // namespace

TEST_F(LineBindingsTest, LineEndColoursAreQuantisedIntoAnUnsharedCopy)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
    ScriptingObjectPtr managed = ScriptingWrapperForObject(line);
    ASSERT_NE(managed, nullptr);
    LineParameters* snapshot = const_cast<LineParameters*>(line->PeekParametersRecord())->Retain();
    const ColorRGBAf start(2.0f, -1.0f, 0.5f, 1.0f);
    Call<void (*)(ScriptingObjectPtr, const ColorRGBAf*)>("VelmoEngine.LineRenderer::INTERNAL_set_startColor")(managed, &start);
    const ColorRGBAf& key = line->GetParameters().colorGradient.GetKey(0);
    EXPECT_EQ(key.r, 1.0f);
    EXPECT_EQ(key.g, 0.0f);
    EXPECT_FLOAT_EQ(key.b, 128.0f / 255.0f);
    EXPECT_EQ(snapshot->colorGradient.GetKey(0).g, 1.0f);
    EXPECT_NE(line->PeekParametersRecord(), snapshot);
    snapshot->Release();
    const ColorRGBAf end(0, 0, 1, 0.5f);
    Call<void (*)(ScriptingObjectPtr, const ColorRGBAf*)>("VelmoEngine.LineRenderer::INTERNAL_set_endColor")(managed, &end);
    EXPECT_EQ(line->GetParameters().colorGradient.GetKey(1).b, 1.0f);
}

TEST_F(LineBindingsTest, TrailTimeAndEndWidths)
{
    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer");
    ScriptingObjectPtr managed = ScriptingWrapperForObject(trail);
    ASSERT_NE(managed, nullptr);
    Call<void (*)(ScriptingObjectPtr, float)>("VelmoEngine.TrailRenderer::set_time")(managed, 2.5f);
    EXPECT_EQ(Call<float (*)(ScriptingObjectPtr)>("VelmoEngine.TrailRenderer::get_time")(managed), 2.5f);
    // One key: the end width adds a key at 1.0.
    trail->GetWritableParameters().widthMultiplier = 2.0f;
    Call<void (*)(ScriptingObjectPtr, float)>("VelmoEngine.TrailRenderer::set_endWidth")(managed, 0.5f);
    ASSERT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 2u);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(Call<float (*)(ScriptingObjectPtr)>("VelmoEngine.TrailRenderer::get_endWidth")(managed), 0.5f);
    Call<void (*)(ScriptingObjectPtr, float)>("VelmoEngine.TrailRenderer::set_startWidth")(managed, 3.0f);
    EXPECT_EQ(Call<float (*)(ScriptingObjectPtr)>("VelmoEngine.TrailRenderer::get_startWidth")(managed), 3.0f);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(0).value, 1.5f);
}

TEST_F(LineBindingsTest, ManagedStartColourIsQuantisedIntoKeyZeroOfAnUnsharedCopy)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
    auto* managed = Managed<VelmoEngine_LineRenderer>(line);
    LineParameters* held = const_cast<LineParameters*>(line->PeekParametersRecord())->Retain();
    VelmoEngine_LineRenderer_set_startColor(managed, VelmoEngine_Color{2.0f, -1.0f, 0.5f, 1.0f}, nullptr);
    const ColorRGBAf& key = line->GetParameters().colorGradient.GetKey(0);
    EXPECT_EQ(key.r, 1.0f);
    EXPECT_EQ(key.g, 0.0f);
    EXPECT_EQ(key.b, 128.0f / 255.0f);
    EXPECT_EQ(key.a, 1.0f);
    EXPECT_NE(line->PeekParametersRecord(), held);
    EXPECT_EQ(held->colorGradient.GetKey(0).g, 1.0f) << "the shared record keeps its colour";
    held->Release();
    // Counts and times are the gradient's own.
    EXPECT_EQ(line->GetParameters().colorGradient.GetNumColorKeys(), 2);
    EXPECT_EQ(line->GetParameters().colorGradient.GetColorTime(0), 0u);
}

// The end colour goes into the last colour key and the last alpha key; where the counts differ, red, green and blue go
// to one key and alpha to another; a gradient of one key gets a second one at 1.0.
TEST_F(LineBindingsTest, ManagedEndColourWritesTheLastColourAndAlphaKeys)
{
    struct Case
    {
        const char* what;
        int colorKeys;
        int alphaKeys;
        int colorSlot;
        int alphaSlot;
    };
    const Case cases[] = {
        {"two and two", 2, 2, 1, 1},
        {"three colour keys, two alpha keys", 3, 2, 2, 1},
        {"two colour keys, four alpha keys", 2, 4, 1, 3},
        {"one and one", 1, 1, 1, 1},
    };
    const VelmoEngine_Color end{0.2f, 0.4f, 0.6f, 0.3f};
    for (const Case& c : cases)
    {
        LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
        Gradient& gradient = line->GetWritableParameters().colorGradient;
        const GradientColorKey colors[3] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 0.5f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
        const GradientAlphaKey alphas[4] = {{1.0f, 0.0f}, {1.0f, 0.25f}, {1.0f, 0.75f}, {1.0f, 1.0f}};
        gradient.SetColorKeys(colors, c.colorKeys < 2 ? 2 : c.colorKeys);
        gradient.SetAlphaKeys(alphas, c.alphaKeys < 2 ? 2 : c.alphaKeys);
        gradient.m_NumColorKeys = uint8_t(c.colorKeys);
        gradient.m_NumAlphaKeys = uint8_t(c.alphaKeys);
        gradient.m_ColorTime[1] = gradient.m_AlphaTime[1] = 100;
        const Gradient before = gradient;

        VelmoEngine_LineRenderer_set_endColor(Managed<VelmoEngine_LineRenderer>(line), end, nullptr);
        const Gradient& after = line->GetParameters().colorGradient;
        EXPECT_EQ(after.GetNumColorKeys(), c.colorKeys < 2 ? 2 : c.colorKeys) << c.what;
        EXPECT_EQ(after.GetNumAlphaKeys(), c.alphaKeys < 2 ? 2 : c.alphaKeys) << c.what;
        EXPECT_EQ(after.GetKey(c.colorSlot).r, Quantised(0.2f)) << c.what;
        EXPECT_EQ(after.GetKey(c.colorSlot).g, Quantised(0.4f)) << c.what;
        EXPECT_EQ(after.GetKey(c.colorSlot).b, Quantised(0.6f)) << c.what;
        EXPECT_EQ(after.GetKey(c.alphaSlot).a, Quantised(0.3f)) << c.what;
        if (c.colorSlot != c.alphaSlot)
        {
            // The other halves of the two keys belong to other keys and stay.
            EXPECT_EQ(after.GetKey(c.colorSlot).a, before.GetKey(c.colorSlot).a) << c.what;
            EXPECT_EQ(after.GetKey(c.alphaSlot).r, before.GetKey(c.alphaSlot).r) << c.what;
            EXPECT_EQ(after.GetKey(c.alphaSlot).b, before.GetKey(c.alphaSlot).b) << c.what;
        }
        // A second key made for a one-key gradient sits at 1.0; existing keys keep their times.
        EXPECT_EQ(after.GetColorTime(1), c.colorKeys < 2 ? 65535u : 100u) << c.what;
        EXPECT_EQ(after.GetAlphaTime(1), c.alphaKeys < 2 ? 65535u : 100u) << c.what;
        EXPECT_EQ(after.GetKey(0).r, 1.0f) << c.what << ": key 0 is the start's";
    }
}

TEST_F(LineBindingsTest, SetColorsSetsTheStartThenTheEnd)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
    Gradient& gradient = line->GetWritableParameters().colorGradient;
    // One key of each: the start goes into key 0, then the end makes key 1.
    gradient.m_NumColorKeys = 1;
    gradient.m_NumAlphaKeys = 1;
    VelmoEngine_LineRenderer_SetColors(Managed<VelmoEngine_LineRenderer>(line), VelmoEngine_Color{1.0f, 0.0f, 0.0f, 1.0f},
                                       VelmoEngine_Color{0.0f, 0.0f, 1.0f, 0.5f}, nullptr);
    const Gradient& after = line->GetParameters().colorGradient;
    ASSERT_EQ(after.GetNumColorKeys(), 2);
    EXPECT_EQ(after.GetKey(0).r, 1.0f);
    EXPECT_EQ(after.GetKey(0).b, 0.0f);
    EXPECT_EQ(after.GetKey(1).r, 0.0f);
    EXPECT_EQ(after.GetKey(1).b, 1.0f);
    EXPECT_EQ(after.GetKey(1).a, Quantised(0.5f));
}

TEST_F(LineBindingsTest, ManagedTrailTimeAndWidths)
{
    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer");
    auto* managed = Managed<VelmoEngine_TrailRenderer>(trail);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_time(managed, nullptr), 5.0f);
    VelmoEngine_TrailRenderer_set_time(managed, -0.5f, nullptr);
    EXPECT_EQ(trail->GetTime(), -0.5f) << "stored as given";

    // The default curve holds one key at 0: the end width adds a key at 1.0, value width / multiplier.
    trail->GetWritableParameters().widthMultiplier = 2.0f;
    ASSERT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 1u);
    VelmoEngine_TrailRenderer_set_endWidth(managed, 0.5f, nullptr);
    ASSERT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 2u);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(1).value, 0.25f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_endWidth(managed, nullptr), 0.5f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_startWidth(managed, nullptr), 2.0f);
    // Now the last key is written in place.
    VelmoEngine_TrailRenderer_set_endWidth(managed, 3.0f, nullptr);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 2u);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_endWidth(managed, nullptr), 3.0f);
    VelmoEngine_TrailRenderer_set_startWidth(managed, 1.0f, nullptr);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(0).value, 0.5f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_startWidth(managed, nullptr), 1.0f);
}

// An empty width curve reads 0 at both ends; each setter inserts the key of its end.
TEST_F(LineBindingsTest, AnEmptyWidthCurveReadsZeroAndTheSettersInsertAKey)
{
    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer");
    auto* managed = Managed<VelmoEngine_TrailRenderer>(trail);
    LineParameters& parameters = trail->GetWritableParameters();
    parameters.widthCurve.GetKeys().clear_elements();
    parameters.widthCurve.ResetCaches();
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_startWidth(managed, nullptr), 0.0f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_endWidth(managed, nullptr), 0.0f);

    VelmoEngine_TrailRenderer_set_startWidth(managed, 0.75f, nullptr);
    ASSERT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 1u);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_startWidth(managed, nullptr), 0.75f);

    parameters.widthCurve.GetKeys().clear_elements();
    parameters.widthCurve.ResetCaches();
    VelmoEngine_TrailRenderer_set_endWidth(managed, 0.25f, nullptr);
    ASSERT_EQ(trail->GetParameters().widthCurve.GetKeyCount(), 1u);
    EXPECT_EQ(trail->GetParameters().widthCurve.GetKey(0).time, 1.0f);
    EXPECT_EQ(VelmoEngine_TrailRenderer_get_endWidth(managed, nullptr), 0.25f);
}

// Null and destroyed receivers raise before anything is written, in every call and by-value form.
TEST_F(LineBindingsTest, AGoneOrNullRendererRaisesNullReference)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer");
    auto* goneLine = Managed<VelmoEngine_LineRenderer>(line);
    auto* goneTrail = Managed<VelmoEngine_TrailRenderer>(trail);
    for (GameObject* go : gameObjects)
        DestroyGameObjectHierarchy(*go);
    gameObjects.clear();
    const VelmoEngine_Color red{1, 0, 0, 1};
    for (VelmoEngine_LineRenderer* receiver : {goneLine, static_cast<VelmoEngine_LineRenderer*>(nullptr)})
    {
        EXPECT_EQ(Raised([&] { VelmoEngine_LineRenderer_set_startColor(receiver, red, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_LineRenderer_set_endColor(receiver, red, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_LineRenderer_SetColors(receiver, red, red, nullptr); }), kNullReference);
    }
    for (VelmoEngine_TrailRenderer* receiver : {goneTrail, static_cast<VelmoEngine_TrailRenderer*>(nullptr)})
    {
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_get_time(receiver, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_set_time(receiver, 1.0f, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_get_startWidth(receiver, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_set_startWidth(receiver, 1.0f, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_get_endWidth(receiver, nullptr); }), kNullReference);
        EXPECT_EQ(Raised([&] { VelmoEngine_TrailRenderer_set_endWidth(receiver, 1.0f, nullptr); }), kNullReference);
    }
}

// GetComponent<LineRenderer>() on a game object with one gives its wrapper, of the managed LineRenderer class (so
// that the colour calls reach it); GetComponent<TrailRenderer>() there finds nothing.
TEST_F(LineBindingsTest, TypedLookupsFindTheRenderersAsTheirOwnClasses)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer");
    const auto records = BindingsTests_LineLookups_Records_Uses();
    auto* go = Managed<VelmoEngine_GameObject>(line->GetGameObject());
    auto* transform = Managed<VelmoEngine_Component>(line->GetGameObject()->GetTransformComponent());
    CorvanObject* found = corvan::vm::CallMethod<CorvanObject*>(records.GameObject_GetComponent_VelmoEngine_LineRenderer_Void, go);
    EXPECT_EQ(found, reinterpret_cast<CorvanObject*>(ScriptingWrapperForObject(line)));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(found))), "LineRenderer");
    EXPECT_EQ(corvan::vm::CallMethod<CorvanObject*>(records.Component_GetComponent_VelmoEngine_LineRenderer_Void, transform), found);
    EXPECT_EQ(corvan::vm::CallMethod<CorvanObject*>(records.GameObject_GetComponent_VelmoEngine_TrailRenderer_Void, go), nullptr);

    VelmoEngine_LineRenderer_set_startColor(reinterpret_cast<VelmoEngine_LineRenderer*>(found), VelmoEngine_Color{0, 1, 0, 1}, nullptr);
    EXPECT_EQ(line->GetParameters().colorGradient.GetKey(0).r, 0.0f);
    EXPECT_EQ(line->GetParameters().colorGradient.GetKey(0).g, 1.0f);
}
