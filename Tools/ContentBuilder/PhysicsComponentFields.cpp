/*
 * Checks one parsed text field and applies it to a physics component. SetPhysicsComponentField
 * picks a setter by the component's class, the setter matches the field's name, and a small reader
 * checks the value's kind and range. A component's own setter runs only after those checks pass,
 * so a refused field leaves the component as it was. Names a collider setter does not know go on
 * to SetColliderField, and from there to NoField, which words the error.
 */
#include "Tools/ContentBuilder/PhysicsComponentFields.h"
#include <cmath>
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
constexpr float kLargest = 1e6f;

// Checks only the shape of the value, three numbers in a tuple; the range is left to the caller,
// because sizes and centers have different limits.
bool Vector(const TextField& field, Vector3f& out, std::string& problem)
{
    if (field.value.kind != TextValue::kTuple || field.value.numbers.size() != 3)
    {
        problem = field.name + " needs a tuple of 3 numbers";
        return false;
    }
    out = Vector3f(float(field.value.numbers[0]), float(field.value.numbers[1]), float(field.value.numbers[2]));
    return true;
}

// A number in (0, 1000000] (or [0, 1000000] when zero is allowed); NaN never passes.
bool Amount(const TextField& field, bool zeroAllowed, float& out, std::string& problem)
{
    // Converted before the tests, so the limits apply to the stored float: 1e-60 becomes 0 and is
    // refused where zero is not allowed. A refused value is still left in out, so callers must
    // drop it on false.
    out = float(field.value.number);
    const bool low = zeroAllowed ? out >= 0.0f : out > 0.0f;
    // low is true when the lower bound holds. The upper bound is written as a negated <= because
    // NaN fails every comparison and would slip past out > kLargest.
    if (field.value.kind != TextValue::kNumber || !low || !(out <= kLargest))
    {
        problem = field.name + (zeroAllowed ? " needs a number from 0 to 1000000" : " needs a number above 0 and at most 1000000");
        return false;
    }
    return true;
}

// Numbers are not taken as flags: 0 or 1 is refused. Unlike Amount, it leaves out alone on
// failure.
bool Flag(const TextField& field, bool& out, std::string& problem)
{
    if (field.value.kind != TextValue::kBool)
    {
        problem = field.name + " needs true or false";
        return false;
    }
    out = field.value.flag;
    return true;
}

bool Center(const TextField& field, Vector3f& out, std::string& problem)
{
    if (!Vector(field, out, problem))
        return false;
    // The limit is on the distance from 0, so negative coordinates pass: -5 is accepted, -2000000
    // is not.
    if (!(std::fabs(out.x) <= kLargest && std::fabs(out.y) <= kLargest && std::fabs(out.z) <= kLargest))
    {
        problem = "center needs three numbers at most 1000000 from 0";
        return false;
    }
    return true;
}

// Always returns false, so a setter can return this call directly as its own failure. The class
// name comes from the component's type record, which keeps the message right even when called
// through the shared collider setter.
bool NoField(const Object& component, const TextField& field, std::string& problem)
{
    problem = std::string("a ") + component.GetTypeRecord()->className + " has no field '" + field.name + "'";
    return false;
}

// The fields every collider shares: the trigger flag.
bool SetColliderField(Collider& collider, const TextField& field, std::string& problem)
{
    if (field.name != "isTrigger")
        return NoField(collider, field, problem);
    bool trigger = false;
    if (!Flag(field, trigger, problem))
        return false;
    collider.SetIsTrigger(trigger);
    return true;
}

// Handles the box's own fields and hands every other name to SetColliderField.
bool SetBoxField(BoxCollider& box, const TextField& field, std::string& problem)
{
    Vector3f v;
    if (field.name == "size")
    {
        if (!Vector(field, v, problem))
            return false;
        // Each side must be above 0 by itself: (1, 0, 2) is refused for its y. NaN fails these
        // comparisons too.
        if (!(v.x > 0.0f && v.x <= kLargest && v.y > 0.0f && v.y <= kLargest && v.z > 0.0f && v.z <= kLargest))
        {
            problem = "size needs three numbers above 0 and at most 1000000";
            return false;
        }
        box.SetSize(v);
        return true;
    }
    if (field.name == "center")
    {
        if (!Center(field, v, problem))
            return false;
        box.SetCenter(v);
        return true;
    }
    return SetColliderField(box, field, problem);
}

bool SetSphereField(SphereCollider& sphere, const TextField& field, std::string& problem)
{
    if (field.name == "radius")
    {
        float radius = 0.0f;
        if (!Amount(field, false, radius, problem))
            return false;
        sphere.SetRadius(radius);
        return true;
    }
    if (field.name == "center")
    {
        Vector3f v;
        if (!Center(field, v, problem))
            return false;
        sphere.SetCenter(v);
        return true;
    }
    return SetColliderField(sphere, field, problem);
}

// The mesh itself is a reference the object tree's builder resolves.
bool SetMeshColliderField(MeshCollider& collider, const TextField& field, std::string& problem)
{
    // Both flags share one check, so the name is tested again below to choose the setter; a name
    // added to this condition needs its own branch there, or it would set inflateMesh.
    if (field.name == "convex" || field.name == "inflateMesh")
    {
        bool flag = false;
        if (!Flag(field, flag, problem))
            return false;
        if (field.name == "convex")
            collider.SetConvex(flag);
        else
            collider.SetInflateMesh(flag);
        return true;
    }
    if (field.name == "skinWidth")
    {
        float width = 0.0f;
        // Zero is refused here, as it is for radii, heights and mass.
        if (!Amount(field, false, width, problem))
            return false;
        collider.SetSkinWidth(width);
        return true;
    }
    return SetColliderField(collider, field, problem);
}

bool SetCapsuleField(CapsuleCollider& capsule, const TextField& field, std::string& problem)
{
    float amount = 0.0f;
    if (field.name == "radius" || field.name == "height")
    {
        if (!Amount(field, false, amount, problem))
            return false;
        if (field.name == "radius")
            capsule.SetRadius(amount);
        else
            capsule.SetHeight(amount);
        return true;
    }
    if (field.name == "direction")
    {
        const double axis = field.value.number;
        // Compared as a double before the cast to an integer, so 1.5 is refused instead of being
        // cut down to 1.
        if (field.value.kind != TextValue::kNumber || !(axis == 0.0 || axis == 1.0 || axis == 2.0))
        {
            problem = "direction needs 0 (x), 1 (y) or 2 (z)";
            return false;
        }
        capsule.SetDirection(int32_t(axis));
        return true;
    }
    if (field.name == "center")
    {
        Vector3f v;
        if (!Center(field, v, problem))
            return false;
        capsule.SetCenter(v);
        return true;
    }
    return SetColliderField(capsule, field, problem);
}

// A body is not a collider, so unknown names go straight to NoField: isTrigger on a Rigidbody is
// an error.
bool SetBodyField(Rigidbody& body, const TextField& field, std::string& problem)
{
    float amount = 0.0f;
    bool flag = false;
    if (field.name == "mass")
    {
        if (!Amount(field, false, amount, problem))
            return false;
        body.SetMass(amount);
        return true;
    }
    if (field.name == "drag" || field.name == "angularDrag")
    {
        // Zero is allowed for both drags, unlike mass.
        if (!Amount(field, true, amount, problem))
            return false;
        if (field.name == "drag")
            body.SetDrag(amount);
        else
            body.SetAngularDrag(amount);
        return true;
    }
    if (field.name == "useGravity" || field.name == "isKinematic")
    {
        if (!Flag(field, flag, problem))
            return false;
        if (field.name == "useGravity")
            body.SetUseGravity(flag);
        else
            body.SetIsKinematic(flag);
        return true;
    }
    return NoField(body, field, problem);
}
}  // namespace

// Names match exactly, including case. A class added here also needs a branch in
// SetPhysicsComponentField, or all its fields are refused.
const TypeRecord* FindPhysicsComponentClass(const std::string& className)
{
    if (className == "BoxCollider")
        return BoxCollider::GetTypeRecordStatic();
    if (className == "SphereCollider")
        return SphereCollider::GetTypeRecordStatic();
    if (className == "CapsuleCollider")
        return CapsuleCollider::GetTypeRecordStatic();
    if (className == "MeshCollider")
        return MeshCollider::GetTypeRecordStatic();
    if (className == "Rigidbody")
        return Rigidbody::GetTypeRecordStatic();
    return nullptr;
}

// Tests the shared Collider base instead of listing the four collider classes.
bool IsPhysicsComponent(const Object& component)
{
    return component.Is<Collider>() || component.Is<Rigidbody>();
}

// Each static_cast relies on the Is test just before it, so the two must name the same class. The
// problem text is written only on failure.
bool SetPhysicsComponentField(Object& component, const TextField& field, std::string& problem)
{
    if (component.Is<BoxCollider>())
        return SetBoxField(static_cast<BoxCollider&>(component), field, problem);
    if (component.Is<SphereCollider>())
        return SetSphereField(static_cast<SphereCollider&>(component), field, problem);
    if (component.Is<CapsuleCollider>())
        return SetCapsuleField(static_cast<CapsuleCollider&>(component), field, problem);
    if (component.Is<MeshCollider>())
        return SetMeshColliderField(static_cast<MeshCollider&>(component), field, problem);
    if (component.Is<Rigidbody>())
        return SetBodyField(static_cast<Rigidbody&>(component), field, problem);
    // Reached when the component is none of the five classes above; the error then names its
    // actual class.
    return NoField(component, field, problem);
}
