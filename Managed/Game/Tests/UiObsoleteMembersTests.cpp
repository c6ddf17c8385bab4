// The UI package's obsolete members as reflection shows them: each carries System.ObsoleteAttribute with the message
// that names what to use instead, marked as an error where a use is refused rather than warned about.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/include/codegen/CustomAttributeArguments.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstring>
#include <string>

namespace game_scene_tests
{
namespace
{
// Checks obsolete members in two ways: by the attribute data attached to them and by calling some
// of them. The first test goes row by row through a table, finds the declaring class, turns the
// member into its reflection object, then reads the attribute's message and error flag from the
// attribute cache. The second calls the members' functions directly and compares what the old and
// the current accessors see on the same object. Both tests look classes up by assembly, namespace
// and name, so the suite's setup has to start the runtime first.
class UiObsoleteMembersTest : public GameSceneTest
{
protected:
    // Runs once for the suite, so both tests share one started runtime.
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }
};

// Selects which of the class's records ReflectionObjectOf searches, and so which of its arguments
// count: a type uses neither name nor parameter count, and only a method uses the count.
enum class Member
{
    kType,
    // The class passed in is the enclosing one; the name is the nested type's own.
    kNestedType,
    kProperty,
    kField,
    kMethod
};

// The reflection object of the member (a method by its name and parameter count); null when the class has none.
CorvanObject* ReflectionObjectOf(VmClassRecord* klass, Member kind, const char* name, int parameters)
{
    switch (kind)
    {
        // The class itself is the member here, so the name is not read and the table gives "" for
        // it.
        case Member::kType: return corvan::vm::GetReflectionTypeObject(klass->byval_arg);
        case Member::kNestedType:
        {
            // The iterator has to start null; each call advances it, and a null result ends the
            // walk.
            void* iterator = nullptr;
            while (VmClassRecord* nested = EmbedApiClassGetNestedTypes(klass, &iterator))
                if (std::strcmp(nested->name, name) == 0)
                    return corvan::vm::GetReflectionTypeObject(nested->byval_arg);
            return nullptr;
        }
        case Member::kProperty:
            // Has to come before the loop, which reads the property count and array straight from
            // the class record instead of asking through a lookup call.
            corvan::vm::LoadPropertyRecords(klass);
            for (uint16_t i = 0; i < klass->property_count; ++i)
                if (std::strcmp(klass->properties[i].name, name) == 0)
                    return corvan::vm::GetPropertyObject(klass, &klass->properties[i]);
            return nullptr;
        case Member::kField:
        {
            // An unknown name gives null here, which is passed on as the "none" answer without
            // asking for a field object.
            VmFieldRecord* field = EmbedApiClassGetFieldFromName(klass, name);
            return field != nullptr ? corvan::vm::GetFieldObject(klass, field) : nullptr;
        }
        case Member::kMethod:
        {
            void* iterator = nullptr;
            // Name and parameter count decide the match; parameter types are not compared. Among
            // methods that share both, the first one enumerated is returned.
            while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
                if (std::strcmp(method->name, name) == 0 && method->parameter_count == parameters)
                    return corvan::vm::GetMethodObject(method, nullptr);
            return nullptr;
        }
    }
    // Reached only for a value outside the enumerators, since each case above returns.
    return nullptr;
}

TEST_F(UiObsoleteMembersTest, EachObsoleteMemberCarriesItsMessage)
{
    struct Case
    {
        const char* ns;
        // The declaring class. For a nested type it is the outer one: StandaloneInputModule is
        // looked up, then ModuleInputMode is searched for inside it.
        const char* type;
        Member kind;
        const char* name;
        // Tells overloads apart for methods; the other kinds ignore it and pass 0.
        int parameters;
        // Compared in full, punctuation included: m_IncludeInMasking expects "Not used anymore."
        // while m_RecalculateLegacy expects the same words without the full stop.
        const char* message;
        bool error;
    };
    const Case cases[] = {
        {"VelmoEngine.EventSystems", "EventSystem", Member::kProperty, "lastSelectedGameObject", 0,
         "lastSelectedGameObject is no longer supported", false},
        {"VelmoEngine.EventSystems", "StandaloneInputModule", Member::kProperty, "allowActivationOnMobileDevice", 0,
         "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (VelmoUpgradable) -> forceModuleActive", false},
        {"VelmoEngine.EventSystems", "StandaloneInputModule", Member::kProperty, "inputMode", 0,
         "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.", false},
        {"VelmoEngine.EventSystems", "StandaloneInputModule", Member::kMethod, "AutoSelectRequested", 0,
         "This method is no longer checked, overriding it with return true does nothing!", false},
        {"VelmoEngine.EventSystems", "TouchInputModule", Member::kType, "", 0,
         "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.", false},
        {"VelmoEngine.EventSystems", "TouchInputModule", Member::kProperty, "allowActivationOnStandalone", 0,
         "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (VelmoUpgradable) -> forceModuleActive", false},
        {"VelmoEngine.EventSystems", "EventTrigger", Member::kProperty, "delegates", 0, "Please use triggers instead (VelmoUpgradable) -> triggers",
         true},
        {"VelmoEngine.EventSystems", "PointerEventData", Member::kField, "worldPosition", 0,
         "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition", false},
        {"VelmoEngine.EventSystems", "PointerEventData", Member::kField, "worldNormal", 0,
         "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal", false},
        {"VelmoEngine.UI", "Selectable", Member::kMethod, "IsPressedNow", 1, "Is Pressed no longer requires eventData", false},
        {"VelmoEngine.EventSystems", "StandaloneInputModule", Member::kNestedType, "ModuleInputMode", 0,
         "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.", false},
        {"VelmoEngine.EventSystems", "RaycasterBase", Member::kProperty, "legacyPriority", 0, "Please use sortOrderPriority and renderOrderPriority", false},
        {"VelmoEngine.UI", "Graphic", Member::kMethod, "OnFillVertexList", 1, "Use OnPopulateMesh instead.", true},
        {"VelmoEngine.UI", "Graphic", Member::kMethod, "OnPopulateMesh", 1, "Use OnPopulateMesh(VertexHelper vh) instead.", false},
        {"VelmoEngine.UI", "MaskableGraphic", Member::kField, "m_IncludeInMasking", 0, "Not used anymore.", true},
        {"VelmoEngine.UI", "MaskableGraphic", Member::kField, "m_RecalculateLegacy", 0, "Not used anymore", true},
        {"VelmoEngine.UI", "MaskableGraphic", Member::kMethod, "OnParentMaskChanged", 0, "Not used anymore.", true},
        {"VelmoEngine.UI", "Mask", Member::kMethod, "OnSiblingGraphicToggled", 1, "Not used anymore.", false},
        {"VelmoEngine.UI", "StencilMaterialCache", Member::kMethod, "Acquire", 2, "Use Material.Add instead.", true},
        {"VelmoEngine.UI", "LegacyVertexEffect", Member::kType, "", 0, "Use BaseMeshEffect instead", true},
        {"VelmoEngine.UI", "LegacyVertexEffect", Member::kMethod, "ModifyVertices", 1, "Use BaseMeshEffect.ModifyMeshes instead", false},
        {"VelmoEngine.UI", "ImageGraphic", Member::kProperty, "eventAlphaThreshold", 0,
         "eventAlphaThreshold has been deprecated. Use alphaHitTestMinimumThreshold instead", false},
        {"VelmoEngine.UI", "InputField", Member::kProperty, "onValueChange", 0, "onValueChange has been renamed to onValueChanged", false},
        {"VelmoEngine.UI", "InputField", Member::kMethod, "ScreenPointToTextLocal", 1,
         "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() instead.", false},
    };
    // Looked up once, because the loop below recognises the attribute by comparing class pointers
    // with this record.
    VmClassRecord* obsolete = ClassIn("mscorlib", "System", "ObsoleteAttribute");
    ASSERT_NE(obsolete, nullptr);
    for (const Case& c : cases)
    {
        // Names the row in a failure message. A type's row has an empty name, so it shows as
        // "TouchInputModule." with nothing after the dot.
        SCOPED_TRACE(std::string(c.type) + "." + c.name);
        VmClassRecord* klass = ClassIn("VelmoEngine.UI", c.ns, c.type);
        // A failed ASSERT leaves the whole test, so the rows after it go unchecked; the EXPECTs at
        // the end of the loop let the remaining rows run.
        ASSERT_NE(klass, nullptr);
        CorvanObject* member = ReflectionObjectOf(klass, c.kind, c.name, c.parameters);
        ASSERT_NE(member, nullptr);
        ASSERT_TRUE(corvan::vm::HasCustomAttribute(member, obsolete));
        const CustomAttributeCacheRecord* attributes = corvan::vm::GetCustomAttributes(member);
        ASSERT_NE(attributes, nullptr);
        const System_ObsoleteAttribute* found = nullptr;
        // A member may carry other attributes too, so the entry is picked by its exact class. That
        // match is also what makes the cast to the attribute's layout valid.
        for (int32_t i = 0; i < attributes->count; ++i)
            if (attributes->attributes[i]->klass == obsolete)
                found = reinterpret_cast<const System_ObsoleteAttribute*>(attributes->attributes[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(corvan::vm::StringToUtf8(found->_message), c.message);
        EXPECT_EQ(found->_error, c.error);
    }
    // The current forms carry no such mark.
    VmClassRecord* selectable = ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "Selectable");
    // The table's row asks for IsPressedNow with one parameter, this asks for the one with none:
    // the mark belongs to a single overload, not to the name.
    EXPECT_FALSE(corvan::vm::HasCustomAttribute(ReflectionObjectOf(selectable, Member::kMethod, "IsPressedNow", 0), obsolete));
}

// The obsolete members that still do something do it through what replaced them.
TEST_F(UiObsoleteMembersTest, ObsoleteMembersActThroughWhatReplacedThem)
{
    auto* image = corvan::vm::NewObject<VelmoEngine_UI_ImageGraphic>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "ImageGraphic"));
    VelmoEngine_UI_ImageGraphic_set_alphaHitTestMinimumThreshold(image, 0.25f, nullptr);
    // The old threshold is the new one counted from the other end: 1 - 0.25 = 0.75, which floats
    // hold exactly.
    EXPECT_FLOAT_EQ(VelmoEngine_UI_ImageGraphic_get_eventAlphaThreshold(image, nullptr), 0.75f);
    VelmoEngine_UI_ImageGraphic_set_eventAlphaThreshold(image, 0.9f, nullptr);
    // Writing 0.9 through the old setter stores 1 - 0.9 = 0.1. Neither number is exact in binary,
    // hence the tolerance.
    EXPECT_NEAR(VelmoEngine_UI_ImageGraphic_get_alphaHitTestMinimumThreshold(image, nullptr), 0.1f, 1e-6f);

    auto* field = corvan::vm::NewObject<VelmoEngine_UI_InputField>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "InputField"));
    auto* changed = corvan::vm::NewObject<VelmoEngine_UI_InputFieldValueChangedEvent>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "InputFieldValueChangedEvent"));
    VelmoEngine_UI_InputField_set_onValueChange(field, changed, nullptr);
    // Both getters must return the very object that was set through the old name, so pointers are
    // compared.
    EXPECT_EQ(VelmoEngine_UI_InputField_get_onValueChanged(field, nullptr), changed);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_onValueChange(field, nullptr), changed);

    // Without a label the screen point is its own local point.
    const VelmoEngine_Vector2 local = VelmoEngine_UI_InputField_ScreenPointToTextLocal(field, VelmoEngine_Vector2{12.0f, 34.0f}, nullptr);
    EXPECT_EQ(local.x, 12.0f);
    EXPECT_EQ(local.y, 34.0f);

    EXPECT_EQ(VelmoEngine_UI_StencilMaterialCache_Acquire_Obsolete(nullptr, 1, nullptr), nullptr);
    // Called with a null instance, so this getter and the next must answer with their fixed values
    // without reading any state from the object.
    EXPECT_EQ(VelmoEngine_EventSystems_RaycasterBase_get_legacyPriority(nullptr, nullptr), 0);
    EXPECT_EQ(VelmoEngine_EventSystems_StandaloneInputModule_get_inputMode(nullptr, nullptr), VelmoEngine_EventSystems_StandaloneInputModule_ModuleInputMode_Mouse);
}
} // namespace
} // namespace game_scene_tests
