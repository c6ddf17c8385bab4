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
class UiObsoleteMembersTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }
};

enum class Member
{
    kType,
    kProperty,
    kField,
    kMethod
};

// The reflection object of the member (a method by its name and parameter count); null when the class has none.
CorvanObject* ReflectionObjectOf(VmClassRecord* klass, Member kind, const char* name, int parameters)
{
    switch (kind)
    {
        case Member::kType: return corvan::vm::GetReflectionTypeObject(klass->byval_arg);
        case Member::kProperty:
            corvan::vm::LoadPropertyRecords(klass);
            for (uint16_t i = 0; i < klass->property_count; ++i)
                if (std::strcmp(klass->properties[i].name, name) == 0)
                    return corvan::vm::GetPropertyObject(klass, &klass->properties[i]);
            return nullptr;
        case Member::kField:
        {
            VmFieldRecord* field = EmbedApiClassGetFieldFromName(klass, name);
            return field != nullptr ? corvan::vm::GetFieldObject(klass, field) : nullptr;
        }
        case Member::kMethod:
        {
            void* iterator = nullptr;
            while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
                if (std::strcmp(method->name, name) == 0 && method->parameter_count == parameters)
                    return corvan::vm::GetMethodObject(method, nullptr);
            return nullptr;
        }
    }
    return nullptr;
}

TEST_F(UiObsoleteMembersTest, EachObsoleteMemberCarriesItsMessage)
{
    struct Case
    {
        const char* ns;
        const char* type;
        Member kind;
        const char* name;
        int parameters;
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
    };
    VmClassRecord* obsolete = ClassIn("mscorlib", "System", "ObsoleteAttribute");
    ASSERT_NE(obsolete, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "." + c.name);
        VmClassRecord* klass = ClassIn("VelmoEngine.UI", c.ns, c.type);
        ASSERT_NE(klass, nullptr);
        CorvanObject* member = ReflectionObjectOf(klass, c.kind, c.name, c.parameters);
        ASSERT_NE(member, nullptr);
        ASSERT_TRUE(corvan::vm::HasCustomAttribute(member, obsolete));
        const CustomAttributeCacheRecord* attributes = corvan::vm::GetCustomAttributes(member);
        ASSERT_NE(attributes, nullptr);
        const System_ObsoleteAttribute* found = nullptr;
        for (int32_t i = 0; i < attributes->count; ++i)
            if (attributes->attributes[i]->klass == obsolete)
                found = reinterpret_cast<const System_ObsoleteAttribute*>(attributes->attributes[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(corvan::vm::StringToUtf8(found->_message), c.message);
        EXPECT_EQ(found->_error, c.error);
    }
    // The current forms carry no such mark.
    VmClassRecord* selectable = ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "Selectable");
    EXPECT_FALSE(corvan::vm::HasCustomAttribute(ReflectionObjectOf(selectable, Member::kMethod, "IsPressedNow", 0), obsolete));
}
} // namespace
} // namespace game_scene_tests
