// Body of the physics probe: "Physics probe 'NAME' step N: MESSAGE ['OTHER']" for each message, N the index of the
// physics step that sent it (behaviours' fixed updates run before the step of the same fixed frame).
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>
#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// ForceMode.VelocityChange.
constexpr int32_t kVelocityChange = 2;

// Takes an untyped pointer so that probes, colliders and bodies can share it; the cast is
// unchecked, so pass only pointers to engine objects. Null gives the text "null" instead of
// raising.
std::string NameOf(void* object)
{
    if (object == nullptr)
        return "null";
    return corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(static_cast<VelmoEngine_Object*>(object), nullptr));
}

// Builds one line from the current step, for example "Physics probe 'Ball' step 3:
// OnCollisionEnter 'Floor'".
void Print(Game_PhysicsProbe* self, const char* message, void* other)
{
    std::string line = "Physics probe '" + NameOf(self) + "' step " + std::to_string(self->m_Step) + ": " + message;
    // Without another object the quoted suffix is dropped altogether, so NameOf's "null" does not
    // appear here.
    if (other != nullptr)
        line += " '" + NameOf(other) + "'";
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}

// The collision's other side: its body's object when it has one, else its collider's (as Collision.gameObject).
void* OtherOf(VelmoEngine_Collision* collision)
{
    // A null collision becomes a null other side, which Print leaves out of the line.
    if (collision == nullptr)
        return nullptr;
    if (collision->m_Rigidbody != nullptr)
        return collision->m_Rigidbody;
    return collision->m_Collider;
}
}  // namespace

void Game_PhysicsProbe_Awake(Game_PhysicsProbe* receiver, const VmMethodRecord*)
{
    // Layer 0 in separatedLayer means no separation is wanted, so layer 0 itself cannot be chosen
    // as the partner.
    Game_PhysicsProbe* self = corvan::vm::CodegenNullCheck(receiver);
    if (self->separatedLayer == 0)
        return;
    VelmoEngine_GameObject* gameObject = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr);
    const int32_t layer = VelmoEngine_GameObject_get_layer(corvan::vm::CodegenNullCheck(gameObject), nullptr);
    VelmoEngine_Physics_IgnoreLayerCollision_Ignore(layer, self->separatedLayer, nullptr);
    char line[96];
    std::snprintf(line, sizeof(line), "layers %d and %d do not collide", int(layer), int(self->separatedLayer));
    // Awake comes before the first FixedUpdate, so this line carries the step count as it stood
    // before any counting.
    Print(self, line, nullptr);
}

void Game_PhysicsProbe_FixedUpdate(Game_PhysicsProbe* receiver, const VmMethodRecord*)
{
    Game_PhysicsProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // Counting comes first, so that messages sent by the physics step that follows carry this
    // step's number. The addition wraps at the 32-bit limit instead of overflowing.
    self->m_Step = corvan::vm::WrappingAdd(self->m_Step, 1);
    // A kickStep of 0 turns the kick off; with 3, the first two calls return here and the third
    // applies it.
    if (self->kickStep == 0 || self->m_Step != self->kickStep)
        return;
    const auto uses = Game_PhysicsProbe_FixedUpdate_Uses();
    // The generic GetComponent is called through its runtime method record, which yields a plain
    // object reference, hence the cast. An object without a rigidbody raises at the null check
    // below.
    auto* body = reinterpret_cast<VelmoEngine_Rigidbody*>(corvan::vm::CallMethod<CorvanObject*>(
        uses.Component_GetComponent_VelmoEngine_Rigidbody_Void, corvan::vm::AsBase<VelmoEngine_Component>(self)));
    // As a velocity change, kickSpeed is added to the upward speed whatever the body's mass.
    VelmoEngine_Rigidbody_AddForce_Mode(corvan::vm::CodegenNullCheck(body), VelmoEngine_Vector3{0.0f, self->kickSpeed, 0.0f},
                                        VelmoEngine_ForceMode(kVelocityChange), nullptr);
    char line[96];
    // Two decimals are printed, so a kickSpeed of 4.5 reads "(0, 4.50, 0)".
    std::snprintf(line, sizeof(line), "AddForce (0, %.2f, 0) as a velocity change", static_cast<double>(self->kickSpeed));
    Print(self, line, nullptr);
}

void Game_PhysicsProbe_OnCollisionEnter(Game_PhysicsProbe* receiver, VelmoEngine_Collision* collision, const VmMethodRecord*)
{
    Print(corvan::vm::CodegenNullCheck(receiver), "OnCollisionEnter", OtherOf(collision));
}

void Game_PhysicsProbe_OnCollisionExit(Game_PhysicsProbe* receiver, VelmoEngine_Collision* collision, const VmMethodRecord*)
{
    Print(corvan::vm::CodegenNullCheck(receiver), "OnCollisionExit", OtherOf(collision));
}

void Game_PhysicsProbe_OnTriggerEnter(Game_PhysicsProbe* receiver, VelmoEngine_Collider* other, const VmMethodRecord*)
{
    // Trigger messages pass the collider directly, so the name comes from it and not from an
    // attached body, unlike the collision messages that go through OtherOf.
    Print(corvan::vm::CodegenNullCheck(receiver), "OnTriggerEnter", other);
}

void Game_PhysicsProbe_OnTriggerExit(Game_PhysicsProbe* receiver, VelmoEngine_Collider* other, const VmMethodRecord*)
{
    Print(corvan::vm::CodegenNullCheck(receiver), "OnTriggerExit", other);
}

void Game_PhysicsProbe_OnMouseDown(Game_PhysicsProbe* receiver, const VmMethodRecord*)
{
    // There is no other object in a mouse message, so the line ends after the message name.
    Print(corvan::vm::CodegenNullCheck(receiver), "OnMouseDown", nullptr);
}
