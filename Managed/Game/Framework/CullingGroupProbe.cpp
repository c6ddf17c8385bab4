// Body of the culling-group probe: spheres at +z, +x, -z and -x, ten units from the camera, bands at 15 and 25 units
// from the probe's object, so a sphere's band tells that the object, not the origin, is the reference.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cmath>
#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// Degrees added per Update. The spheres stand 90 degrees apart, so the camera faces the next one
// every second frame and is back at the start after eight.
constexpr float kTurnPerFrame = 45.0f;
}  // namespace

// void Start() { m_Spheres = four spheres; m_Group = new CullingGroup(); ...; m_Group.onStateChanged = OnStateChanged; }
void Game_CullingGroupProbe_Start(Game_CullingGroupProbe* receiver, const VmMethodRecord*)
{
    Game_CullingGroupProbe* self = corvan::vm::CodegenNullCheck(receiver);
    const auto uses = Game_CullingGroupProbe_Start_Uses();
    // The order fixes the index each event reports: 0 is +z, 1 is +x, 2 is -z and 3 is -x. It is
    // also the order in which the turning camera comes to face them.
    const VelmoEngine_Vector3 centres[4] = {{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}};
    self->m_Spheres = corvan::vm::CodegenNewVector(uses.BoundingSphere_Array, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Built as a local value and then copied into the array, since the elements are structs.
        // With radius 0.5 each sphere reaches from 9.5 to 10.5 units from the origin.
        VelmoEngine_BoundingSphere sphere{};
        VelmoEngine_BoundingSphere_ctor(&sphere, centres[i], 0.5f, nullptr);
        corvan::vm::StoreArrayElement<VelmoEngine_BoundingSphere>(self->m_Spheres, i, sphere);
    }
    VelmoEngine_CullingGroup* group = corvan::vm::NewObject<VelmoEngine_CullingGroup>(uses.CullingGroup);
    VelmoEngine_CullingGroup_ctor(group, nullptr);
    self->m_Group = group;
    VelmoEngine_CullingGroup_SetBoundingSpheres(group, self->m_Spheres, nullptr);
    ManagedArrayHeader* distances = corvan::vm::CodegenNewVector(uses.System_Single_Array, 2);
    // Seen from the origin all four spheres are 10 units away and share the first band. With the
    // object at (0, 0, -10), sphere 0 is 20 units away and falls in the second band, while spheres
    // 1 and 3, at about 14.1, and sphere 2, at 0, stay in the first.
    corvan::vm::StoreArrayElement<float>(distances, 0, 15.0f);
    corvan::vm::StoreArrayElement<float>(distances, 1, 25.0f);
    VelmoEngine_CullingGroup_SetBoundingDistances(group, distances, nullptr);
    VelmoEngine_CullingGroup_SetDistanceReferencePoint_Transform(
        group, VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr), nullptr);
    // The main camera is looked up once here, while Update asks for it again every frame. The
    // events follow the turn only as long as both get the same camera.
    VelmoEngine_CullingGroup_set_targetCamera(group, VelmoEngine_Camera_get_main(nullptr), nullptr);
    VelmoEngine_CullingGroup_StateChanged* handler = corvan::vm::NewObject<VelmoEngine_CullingGroup_StateChanged>(uses.StateChanged);
    // The delegate carries this probe as its target, so OnStateChanged can read the frame count
    // from it.
    VelmoEngine_CullingGroup_StateChanged_ctor(handler, corvan::vm::AsObject(self), reinterpret_cast<intptr_t>(uses.CullingGroupProbe_OnStateChanged),
                                               nullptr);
    VelmoEngine_CullingGroup_set_onStateChanged(group, handler, nullptr);
    // Switched on as the last step, with spheres, bands, reference, camera and handler all set.
    VelmoEngine_CullingGroup_set_enabled(group, true, nullptr);
}

// void Update() { m_Frames++; Camera.main.transform.rotation = Quaternion.Euler(0, 45 * (m_Frames - 1), 0); }
void Game_CullingGroupProbe_Update(Game_CullingGroupProbe* receiver, const VmMethodRecord*)
{
    Game_CullingGroupProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // Counted before the camera test, so frames without a main camera still advance the angle and
    // the frame number in the printed lines.
    self->m_Frames = self->m_Frames + 1;
    VelmoEngine_Camera* camera = VelmoEngine_Camera_get_main(nullptr);
    if (camera == nullptr)
        return;
    // A quaternion takes half the angle, hence 360 rather than 180 in the conversion to radians.
    // At m_Frames 3 the turn is 90 degrees, half is about 0.785, and y and w both come to about
    // 0.707.
    const double half = kTurnPerFrame * double(self->m_Frames - 1) * 3.14159265358979323846 / 360.0;
    // x and z stay zero, which makes this a pure turn about the y axis, already of unit length.
    VelmoEngine_Quaternion turn{};
    turn.y = float(std::sin(half));
    turn.w = float(std::cos(half));
    // Sets the rotation outright instead of adding to it, so any other rotation given to the
    // camera is overwritten each frame.
    VelmoEngine_Transform_set_rotation(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(camera), nullptr), turn,
                                       nullptr);
}

// void OnStateChanged(CullingGroupEvent sphere) => Console.WriteLine($"Culling group frame {m_Frames}: ...");
void Game_CullingGroupProbe_OnStateChanged(Game_CullingGroupProbe* receiver, VelmoEngine_CullingGroupEvent sphere, const VmMethodRecord*)
{
    Game_CullingGroupProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // The longest line, with all four numbers at eleven characters, is 109 characters, so it fits.
    // Longer wording needs a new count, as snprintf cuts off what does not fit.
    char line[128];
    snprintf(line, sizeof(line), "Culling group frame %d: sphere %d %s, band %d (was %s, band %d)", self->m_Frames,
             VelmoEngine_CullingGroupEvent_get_index(&sphere, nullptr), VelmoEngine_CullingGroupEvent_get_isVisible(&sphere, nullptr) ? "visible" : "hidden",
             VelmoEngine_CullingGroupEvent_get_currentDistance(&sphere, nullptr),
             VelmoEngine_CullingGroupEvent_get_wasVisible(&sphere, nullptr) ? "visible" : "hidden",
             VelmoEngine_CullingGroupEvent_get_previousDistance(&sphere, nullptr));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

// void OnDestroy() { if (m_Group != null) { m_Group.Dispose(); m_Group = null; } }
void Game_CullingGroupProbe_OnDestroy(Game_CullingGroupProbe* receiver, const VmMethodRecord*)
{
    Game_CullingGroupProbe* self = corvan::vm::CodegenNullCheck(receiver);
    // Null when Start never made a group or an earlier call has already disposed of it.
    if (self->m_Group == nullptr)
        return;
    VelmoEngine_CullingGroup_Dispose(self->m_Group, nullptr);
    // Cleared so that a repeated call stops at the test above instead of disposing twice.
    self->m_Group = nullptr;
}
