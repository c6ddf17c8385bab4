// Bodies of the assign-on-change helpers behind the package's setters and of safe destruction.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
// The default comparer of a float: equal values, or both NaN.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// AssignRecordIfChanged picks one of these overloads by record type. Each tests all of its members
// through SameFloat, so a record holding NaN in the same member on both sides still counts as
// unchanged, and 0.0 counts as equal to -0.0.
bool SameRecord(const VelmoEngine_Color& a, const VelmoEngine_Color& b)
{
    return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
}
bool SameRecord(const VelmoEngine_Vector2& a, const VelmoEngine_Vector2& b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y); }
bool SameRecord(const VelmoEngine_Vector3& a, const VelmoEngine_Vector3& b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z); }
bool SameRecord(const VelmoEngine_Vector4& a, const VelmoEngine_Vector4& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}

// A record compared member by member with the default comparer and, on a change, stored whole.
template <typename Record>
bool AssignRecordIfChanged(Record* currentValue, const Record& newValue)
{
    // The pointer is checked here, before its first read, and the store below relies on that
    // check. On a match nothing is written, so a -0.0 offered over a stored 0.0 leaves the 0.0 in
    // place.
    if (SameRecord(*corvan::vm::CodegenNullCheck(currentValue), newValue))
        return false;
    *currentValue = newValue;
    return true;
}
} // namespace

// Compares the channels with plain ==, unlike
// VelmoEngine_UI_PropertySetter_SetValueIfChanged_Color. NaN never equals itself, so a colour with
// a NaN channel is stored and reported as changed on every call, while the other setter reports it
// once.
bool VelmoEngine_UI_PropertySetter_SetColorIfChanged(VelmoEngine_Color* currentValue, VelmoEngine_Color newValue, const VmMethodRecord*)
{
    VelmoEngine_Color& c = *corvan::vm::CodegenNullCheck(currentValue);
    if (c.r == newValue.r && c.g == newValue.g && c.b == newValue.b && c.a == newValue.a)
        return false;
    // One differing channel is enough to store the whole colour: going from (1, 1, 1, 1) to (1, 1,
    // 1, 0.5) fails only the alpha test, yet all four channels are written.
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
    // SameFloat has no tolerance, so even the smallest difference between two numbers counts as a
    // change.
    if (SameFloat(*corvan::vm::CodegenNullCheck(currentValue), newValue))
        return false;
    *currentValue = newValue;
    return true;
}

bool VelmoEngine_UI_PropertySetter_SetValueIfChanged_Color(VelmoEngine_Color* currentValue, VelmoEngine_Color newValue, const VmMethodRecord*)
{
    return AssignRecordIfChanged(currentValue, newValue);
}

bool VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector2(VelmoEngine_Vector2* currentValue, VelmoEngine_Vector2 newValue, const VmMethodRecord*)
{
    return AssignRecordIfChanged(currentValue, newValue);
}

bool VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector3(VelmoEngine_Vector3* currentValue, VelmoEngine_Vector3 newValue, const VmMethodRecord*)
{
    return AssignRecordIfChanged(currentValue, newValue);
}

bool VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector4(VelmoEngine_Vector4* currentValue, VelmoEngine_Vector4 newValue, const VmMethodRecord*)
{
    return AssignRecordIfChanged(currentValue, newValue);
}

bool VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(CorvanObject** currentValue, CorvanObject* newValue, const VmMethodRecord*)
{
    CorvanObject* old = *corvan::vm::CodegenNullCheck(currentValue);
    // Two nulls end here because the virtual Equals below needs an object to be called on. With
    // only the old value null, both tests are passed over and the new reference is stored.
    if (old == nullptr && newValue == nullptr)
        return false;
    // The old object's own Equals decides, not the address. If it accepts a different instance as
    // equal, the field keeps the old instance and the caller is told nothing changed. A null new
    // value also goes through this call.
    if (old != nullptr && System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(old), newValue))
        return false;
    *currentValue = newValue;
    return true;
}

void VelmoEngine_UI_SafeDestroy_DestroyObject(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    if (!IsAlive(obj))
        return;
    // Outside play mode the object is destroyed immediately and the method returns, so the
    // detaching below happens only while playing.
    if (!VelmoEngine_Application_get_isPlaying(nullptr))
    {
        VelmoEngine_Object_DestroyImmediate(obj, false, nullptr);
        return;
    }
    // The object leaves its parent's children at once, so a rebuild later in this frame no longer sees it.
    if (auto* go = reinterpret_cast<VelmoEngine_GameObject*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(obj), VelmoEngine_UI_SafeDestroy_DestroyObject_Uses().GameObject)))
        VelmoEngine_Transform_set_parent(VelmoEngine_GameObject_get_transform(go, nullptr), nullptr, nullptr);
    // An object that is not a GameObject, such as a component, fails the class test and arrives
    // here with no parent changed.
    VelmoEngine_Object_DestroyObjectWithoutDelay(obj, nullptr);
}

// The choice here rests on running in the editor, not on playing as in DestroyObject, so play mode
// inside the editor also destroys immediately. The object is not detached from its parent first in
// either branch.
void VelmoEngine_UI_SafeDestroy_DestroyObjectNow(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    if (!IsAlive(obj))
        return;
    if (VelmoEngine_Application_get_isEditor(nullptr))
        VelmoEngine_Object_DestroyImmediate(obj, false, nullptr);
    else
        VelmoEngine_Object_Destroy(obj, 0.0f, nullptr);
}
