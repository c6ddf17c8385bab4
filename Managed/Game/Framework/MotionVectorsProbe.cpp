// Body of the motion-vector probe: the camera's textures as it starts, then each frame the block and the sheet's
// vertices one step up.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// DepthTextureMode.Depth | DepthTextureMode.MotionVectors.
constexpr int32_t kDepthAndMotionVectors = 1 | 4;
}  // namespace

// void Start() { Camera.main.depthTextureMode = Depth | MotionVectors; Console.WriteLine(...); }
void Game_MotionVectorsProbe_Start(Game_MotionVectorsProbe* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_Camera* camera = corvan::vm::CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr));
    VelmoEngine_Camera_set_depthTextureMode(camera, kDepthAndMotionVectors, nullptr);
    char line[96];
    snprintf(line, sizeof(line), "Motion vectors probe: depth texture mode %d", VelmoEngine_Camera_get_depthTextureMode(camera, nullptr));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

// void Update() { transform.position += Vector3.up * step; var v = sheet.vertices; for (...) v[i].y += sheetStep;
//     sheet.vertices = v; }
void Game_MotionVectorsProbe_Update(Game_MotionVectorsProbe* receiver, const VmMethodRecord*)
{
    Game_MotionVectorsProbe* self = corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_Transform* own = VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr);
    VelmoEngine_Vector3 position = VelmoEngine_Transform_get_position(own, nullptr);
    position.y += self->step;
    VelmoEngine_Transform_set_position(own, position, nullptr);
    VelmoEngine_Mesh* sheet = corvan::vm::CodegenNullCheck(self->sheet);
    ManagedArrayHeader* vertices = VelmoEngine_Mesh_get_vertices(sheet, nullptr);
    const int32_t count = int32_t(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(vertices)));
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Vector3 vertex = corvan::vm::LoadArrayElement<VelmoEngine_Vector3>(vertices, i);
        vertex.y += self->sheetStep;
        corvan::vm::StoreArrayElement<VelmoEngine_Vector3>(vertices, i, vertex);
    }
    VelmoEngine_Mesh_set_vertices(sheet, vertices, nullptr);
}
