// Bodies of the assign-on-change helpers behind the package's setters and of safe destruction.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

using namespace velmo_ui;

bool VelmoEngine_UI_PropertySetter_SetColorIfChanged(VelmoEngine_Color* currentValue, VelmoEngine_Color newValue, const VmMethodRecord*)
{
    VelmoEngine_Color& c = *corvan::vm::CodegenNullCheck(currentValue);
    if (c.r == newValue.r && c.g == newValue.g && c.b == newValue.b && c.a == newValue.a)
        return false;
    c = newValue;
    return true;
}

bool VelmoEngine_UI_PropertySetter_SetBoolIfChanged(bool* currentValue, bool newValue, const VmMethodRecord*)
{
    if (*corvan::vm::CodegenNullCheck(currentValue) == newValue)
        return false;
    *currentValue = newValue;
    return true;
}

bool VelmoEngine_UI_PropertySetter_SetIntIfChanged(int32_t* currentValue, int32_t newValue, const VmMethodRecord*)
{
    if (*corvan::vm::CodegenNullCheck(currentValue) == newValue)
        return false;
    *currentValue = newValue;
    return true;
}

// The default comparer of floats counts NaN equal to NaN, so a NaN stored twice marks nothing.
bool VelmoEngine_UI_PropertySetter_SetFloatIfChanged(float* currentValue, float newValue, const VmMethodRecord*)
{
    const float old = *corvan::vm::CodegenNullCheck(currentValue);
    if (old == newValue || (std::isnan(old) && std::isnan(newValue)))
        return false;
    *currentValue = newValue;
    return true;
}

bool VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(CorvanObject** currentValue, CorvanObject* newValue, const VmMethodRecord*)
{
    CorvanObject* old = *corvan::vm::CodegenNullCheck(currentValue);
    if (old == nullptr && newValue == nullptr)
        return false;
    if (old != nullptr && System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(old), newValue))
        return false;
    *currentValue = newValue;
    return true;
}

void VelmoEngine_UI_SafeDestroy_DestroyObject(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    if (!IsAlive(obj))
        return;
    if (!VelmoEngine_Application_get_isPlaying(nullptr))
    {
        VelmoEngine_Object_DestroyImmediate(obj, false, nullptr);
        return;
    }
    // The object leaves its parent's children at once, so a rebuild later in this frame no longer sees it.
    if (auto* go = reinterpret_cast<VelmoEngine_GameObject*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(obj), VelmoEngine_UI_SafeDestroy_DestroyObject_Uses().GameObject)))
        VelmoEngine_Transform_set_parent(VelmoEngine_GameObject_get_transform(go, nullptr), nullptr, nullptr);
    VelmoEngine_Object_DestroyObjectWithoutDelay(obj, nullptr);
}

void VelmoEngine_UI_SafeDestroy_DestroyObjectNow(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    if (!IsAlive(obj))
        return;
    if (VelmoEngine_Application_get_isEditor(nullptr))
        VelmoEngine_Object_DestroyImmediate(obj, false, nullptr);
    else
        VelmoEngine_Object_Destroy(obj, 0.0f, nullptr);
}
