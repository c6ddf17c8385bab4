// The line and trail renderers' internal calls, found by name as a managed declaration would find them: the
// colours at a line's two ends (quantised, written into an unshared copy), a trail's time and the widths at
// the ends of its curve (an end key added to a one-key curve).
#include <gtest/gtest.h>

#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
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
    static F Call(const char* name)
    {
        const void* function = corvan::vm::LookupInternalCall(name);
        EXPECT_NE(function, nullptr) << name;
        return reinterpret_cast<F>(function);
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
