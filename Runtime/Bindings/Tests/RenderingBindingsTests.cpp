// The managed Renderer, Shader, Material, SortingLayer, Gizmos and Gradient classes over their internal calls,
// through the generated bodies and wrappers: a renderer's enabling and sorting values, property ids, material
// properties by id and by name with their absent values, copies, and the native gradient a managed one owns.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Bindings/GradientBindings.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include <string>
#include <vector>

namespace
{
// Runs during static initialisation, so the internal calls are in place before a test body starts.
// SetUp then asserts the result.
const bool kRenderingBindingsInstalled = InstallRenderingBindings();

// The text Raised gives back: the exception's type name, a colon and its message. A call that
// raises nothing gives an empty string there, so comparing with this also proves that something
// was raised.
const char* const kNullReference = "NullReferenceException: Object reference not set to an instance of an object.";

// Flattens a vector to its members in order, so one EXPECT_EQ compares the whole value and prints
// it on failure. The comparison is exact, which suits inputs such as 0.25 or 0.5 that a float
// holds without rounding.
std::vector<float> Floats(const VelmoEngine_Vector2& v) { return {v.x, v.y}; }
std::vector<float> Floats(const VelmoEngine_Vector4& v) { return {v.x, v.y, v.z, v.w}; }
// r, g, b, a stand where x, y, z, w do in the overload above, so a colour and a vector read from
// one property can be checked against the same list.
std::vector<float> Floats(const VelmoEngine_Color& c) { return {c.r, c.g, c.b, c.a}; }

class RenderingBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no wrapper is
        // called without its bindings.
        ASSERT_TRUE(kRenderingBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    VelmoEngine_Material* NewMaterial()
    {
        Material* material = Material::CreateEmpty();
        // The fixture's list takes the instance id and not the pointer. Each native object a test
        // creates is entered there, including one made by a managed constructor.
        objects.push_back(material->GetInstanceID());
        return Managed<VelmoEngine_Material>(material);
    }
    static Material* NativeOf(VelmoEngine_Material* managed)
    {
        // The native pointer is first taken as the base class Object and only then downcast. A
        // managed object with no native one behind it gives null, which the constructor test
        // relies on.
        return static_cast<Material*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object)));
    }
    SpriteRenderer* NewRenderer()
    {
        // The list of component names is variadic, and the closing nullptr ends it.
        GameObject* go = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
        // The newest game object is at the back of the list, where the renderer test finds it when
        // it destroys it early.
        gameObjects.push_back(go);
        return go->FindComponent<SpriteRenderer>();
    }
    static ManagedStringHeader* Text(const char* text)
    {
        return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(text));
    }

};

TEST_F(RenderingBindingsTest, RendererEnablingAndSortingValues)
{
    SpriteRenderer* renderer = NewRenderer();
    auto* managed = Managed<VelmoEngine_Renderer>(renderer);
    // A negative order shows that the sign survives the way through the wrapper.
    renderer->SetSortingOrder(-5);
    EXPECT_EQ(VelmoEngine_Renderer_get_sortingOrder(managed, nullptr), -5);
    // Compared with the native getter rather than a literal, so the test doesn't fix which id a
    // new renderer starts with.
    EXPECT_EQ(VelmoEngine_Renderer_get_sortingLayerID(managed, nullptr), renderer->GetSortingLayerID());
    VelmoEngine_Renderer_set_enabled(managed, false, nullptr);
    EXPECT_FALSE(renderer->GetEnabled());
    VelmoEngine_Renderer_set_enabled(managed, true, nullptr);
    EXPECT_TRUE(renderer->GetEnabled());

    // No sorting layer has these ids: the default layer's place.
    EXPECT_EQ(VelmoEngine_SortingLayer_GetLayerValueFromID(0, nullptr), 0);
    EXPECT_EQ(VelmoEngine_SortingLayer_GetLayerValueFromID(123456, nullptr), 0);

    // The native renderer goes while its managed wrapper stays in hand. The entry is popped as
    // well, or the fixture's list would keep a pointer to a destroyed game object.
    DestroyGameObjectHierarchy(*gameObjects.back());
    gameObjects.pop_back();
    // A getter and a setter are both tried, since each wrapper has to turn the missing native
    // object into the exception by itself.
    EXPECT_EQ(Raised([&] { VelmoEngine_Renderer_get_sortingOrder(managed, nullptr); }), kNullReference);
    EXPECT_EQ(Raised([&] { VelmoEngine_Renderer_set_enabled(managed, true, nullptr); }), kNullReference);
}

TEST_F(RenderingBindingsTest, PropertyIdsAreStablePerNameAndMinusOneForNull)
{
    ManagedStringHeader* name = Text("_RenderingBindingsTestValue");
    const int32_t id = VelmoEngine_Shader_PropertyToID(name, nullptr);
    EXPECT_GE(id, 0);
    // The same text passed in by a second string conversion: the id follows from the characters,
    // not from the string object.
    EXPECT_EQ(VelmoEngine_Shader_PropertyToID(Text("_RenderingBindingsTestValue"), nullptr), id);
    // Managed and native code must agree on ids, because the material tests below set a value by
    // name and read it by an id looked up natively.
    EXPECT_EQ(id, ShaderPropertyIdForName("_RenderingBindingsTestValue"));
    EXPECT_EQ(VelmoEngine_Shader_PropertyToID(nullptr, nullptr), -1);
    // An empty string is a name like any other and gets a real id. Only null gives -1.
    EXPECT_GE(VelmoEngine_Shader_PropertyToID(Text(""), nullptr), 0);
}

TEST_F(RenderingBindingsTest, MaterialPropertiesByNameAndById)
{
    VelmoEngine_Material* material = NewMaterial();
    // An integer is kept as a float.
    VelmoEngine_Material_SetInt_Name(material, Text("_Steps"), 3, nullptr);
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Name(material, Text("_Steps"), nullptr), 3.0f);
    const int32_t id = ShaderPropertyIdForName("_Steps");
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Id(material, id, nullptr), 3.0f);
    // Setting the value is enough to make the property present, as this material was created
    // empty.
    EXPECT_TRUE(VelmoEngine_Material_HasProperty_Name(material, Text("_Steps"), nullptr));

    // Colours and vectors share one store; the main colour is "_Color".
    VelmoEngine_Material_set_color(material, VelmoEngine_Color{0.25f, 0.5f, 0.75f, 1.0f}, nullptr);
    EXPECT_EQ(Floats(VelmoEngine_Material_GetColor_Name(material, Text("_Color"), nullptr)), std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
    VelmoEngine_Material_SetVector_Name(material, Text("_Tint"), VelmoEngine_Vector4{1, 2, 3, 4}, nullptr);
    EXPECT_EQ(Floats(VelmoEngine_Material_GetVector_Name(material, Text("_Tint"), nullptr)), std::vector<float>({1, 2, 3, 4}));
    // The vector comes back as a colour with its components unchanged: 2, 3 and 4 are not clamped
    // to 1.
    EXPECT_EQ(Floats(VelmoEngine_Material_GetColor_Name(material, Text("_Tint"), nullptr)), std::vector<float>({1, 2, 3, 4}));

    // Absent properties: 0, zero colours and vectors, no texture, scale (1, 1), offset (0, 0).
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Name(material, Text("_NeverSet"), nullptr), 0.0f);
    EXPECT_EQ(Floats(VelmoEngine_Material_GetColor_Name(material, Text("_NeverSetColor"), nullptr)), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(VelmoEngine_Material_GetTexture_Name(material, Text("_NeverSetTex"), nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_Material_get_mainTexture(material, nullptr), nullptr);
    EXPECT_EQ(Floats(VelmoEngine_Material_GetTextureOffset_Name(material, Text("_NeverSetTex"), nullptr)), std::vector<float>({0, 0}));
    // The absent scale is 1 and not 0, so that a texture without a stored placement is neither
    // stretched nor collapsed.
    EXPECT_EQ(Floats(VelmoEngine_Material_GetTextureScale_Name(material, Text("_NeverSetTex"), nullptr)), std::vector<float>({1, 1}));
    EXPECT_FALSE(VelmoEngine_Material_HasProperty_Name(material, Text("_NeverSet"), nullptr));
    // A null name is id -1, which no material holds.
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Name(material, nullptr, nullptr), 0.0f);
    EXPECT_FALSE(VelmoEngine_Material_HasProperty_Name(material, nullptr, nullptr));
}

TEST_F(RenderingBindingsTest, TexturePlacementSettersKeepTheOtherHalf)
{
    VelmoEngine_Material* material = NewMaterial();
    VelmoEngine_Material_set_mainTextureScale(material, VelmoEngine_Vector2{2, 3}, nullptr);
    // Scale and offset go in one after the other, and both are read back afterwards: the scale (2,
    // 3) has to survive the writing of the offset.
    VelmoEngine_Material_set_mainTextureOffset(material, VelmoEngine_Vector2{0.5f, 0.25f}, nullptr);
    EXPECT_EQ(Floats(VelmoEngine_Material_get_mainTextureScale(material, nullptr)), std::vector<float>({2, 3}));
    EXPECT_EQ(Floats(VelmoEngine_Material_get_mainTextureOffset(material, nullptr)), std::vector<float>({0.5f, 0.25f}));
    // The main texture's placement is stored under "_MainTex". Replacing the scale by name must
    // leave the offset (0.5, 0.25), which is then read by id to cover that route too.
    VelmoEngine_Material_SetTextureScale_Name(material, Text("_MainTex"), VelmoEngine_Vector2{4, 4}, nullptr);
    EXPECT_EQ(Floats(VelmoEngine_Material_GetTextureOffset_Id(material, ShaderPropertyIdForName("_MainTex"), nullptr)),
              std::vector<float>({0.5f, 0.25f}));
}

TEST_F(RenderingBindingsTest, TheMaterialConstructorCopiesTheSourceAndNullSourcesRaise)
{
    VelmoEngine_Material* source = NewMaterial();
    // The copy takes the source's stored values, keywords and shader (no shader here, so no stored values show).
    NativeOf(source)->EnableKeyword("RENDERING_TEST_ON");
    VmClassRecord* materialClass = ScriptingObjectGetClass(&source->object);
    // Allocation alone runs no constructor, so the object has no native material until the
    // constructor wrapper is called on it.
    auto* copy = reinterpret_cast<VelmoEngine_Material*>(corvan::vm::AllocateManagedObject(materialClass));
    VelmoEngine_Material_ctor(copy, source, nullptr);
    Material* native = NativeOf(copy);
    // Fatal on purpose, because the lines below dereference the pointer.
    ASSERT_NE(native, nullptr);
    objects.push_back(native->GetInstanceID());
    EXPECT_NE(native, NativeOf(source));
    // The keyword was enabled on the source before the copy was made, so equal keywords mean they
    // were carried over.
    EXPECT_EQ(native->GetShaderKeywords(), NativeOf(source)->GetShaderKeywords());
    // The copy is its own: writing it leaves the source.
    VelmoEngine_Material_SetFloat_Name(copy, Text("_Level"), 1.0f, nullptr);
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Name(copy, Text("_Level"), nullptr), 1.0f);
    // 0 is the value of an absent property, so the source never received the copy's 1.
    EXPECT_EQ(VelmoEngine_Material_GetFloat_Name(source, Text("_Level"), nullptr), 0.0f);

    // The constructor raises before a native material is attached. The object stays without one,
    // and a later call on it raises the same exception instead of reading through null.
    auto* orphan = reinterpret_cast<VelmoEngine_Material*>(corvan::vm::AllocateManagedObject(materialClass));
    EXPECT_EQ(Raised([&] { VelmoEngine_Material_ctor(orphan, nullptr, nullptr); }), kNullReference);
    EXPECT_EQ(NativeOf(orphan), nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Material_GetFloat_Name(orphan, Text("_Level"), nullptr); }), kNullReference);
}

TEST_F(RenderingBindingsTest, GizmosAcceptTheirArgumentsAndDrawNothing)
{
    // The draws are compared with the count taken here, so earlier ones on the recording device
    // don't matter.
    const size_t before = device.draws.size();
    VelmoEngine_Gizmos_DrawLine(VelmoEngine_Vector3{0, 0, 0}, VelmoEngine_Vector3{1, 1, 1}, nullptr);
    VelmoEngine_Gizmos_DrawWireSphere(VelmoEngine_Vector3{0, 0, 0}, 2.0f, nullptr);
    // A negative radius is accepted like any other and raises nothing.
    VelmoEngine_Gizmos_DrawSphere(VelmoEngine_Vector3{0, 0, 0}, -1.0f, nullptr);
    VelmoEngine_Gizmos_set_color(VelmoEngine_Color{1, 0, 0, 1}, nullptr);
    EXPECT_EQ(device.draws.size(), before);
}

// An unused managed gradient still owns one native gradient, which its finalizer frees; Cleanup clears the field, so
// a second one frees nothing.
TEST_F(RenderingBindingsTest, AManagedGradientOwnsOneNativeGradientUntilFinalized)
{
    // The counter may already include gradients from elsewhere, so the checks look at the change
    // from this value.
    const int before = LiveManagedGradientCount();
    // The material is needed only for its class, which leads to the image where the Gradient class
    // is looked up by namespace and name.
    VmClassRecord* gradientClass = ScriptingClassFromName(ScriptingClassImage(ScriptingObjectGetClass(&NewMaterial()->object)), "VelmoEngine", "Gradient");
    ASSERT_NE(gradientClass, nullptr);
    auto* gradient = reinterpret_cast<VelmoEngine_Gradient*>(corvan::vm::AllocateManagedObject(gradientClass));
    VelmoEngine_Gradient_ctor(gradient, nullptr);
    EXPECT_EQ(LiveManagedGradientCount(), before + 1);
    EXPECT_NE(gradient->m_Ptr, 0);
    // The finalizer is called directly, so the result doesn't depend on when a garbage collection
    // happens.
    VelmoEngine_Gradient_Finalize(gradient, nullptr);
    EXPECT_EQ(LiveManagedGradientCount(), before);
    EXPECT_EQ(gradient->m_Ptr, 0);
    // With the field already 0 the second call must leave the count alone. A repeated free would
    // take it to one below the starting value.
    VelmoEngine_Gradient_Finalize(gradient, nullptr);
    EXPECT_EQ(LiveManagedGradientCount(), before);
}
} // namespace
