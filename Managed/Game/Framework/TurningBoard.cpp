// Body of Game.TurningBoard: the tiles of the frame-profile scene turn every frame, neighbours in opposite senses so
// that no two neighbouring tiles ever share an orientation (a batch of identical vertices would hide a fault).
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <cmath>

// public float degreesPerSecond;
// float angle;
// void Update()
// {
//     angle = (angle + degreesPerSecond * Time.deltaTime) % 360f;
//     for (int i = 0; i < transform.childCount; i++)
//         transform.GetChild(i).localRotation = Quaternion.Euler(0, 0, (i % 2 == 0) ? angle : -angle);
// }
void Game_TurningBoard_Update(Game_TurningBoard* receiver, const VmMethodRecord*)
{
    using namespace corvan::vm;
    float angle = CodegenNullCheck(receiver)->angle + receiver->degreesPerSecond * VelmoEngine_Time_get_deltaTime(nullptr);
    angle = std::fmod(angle, 360.0f);
    receiver->angle = angle;
    VelmoEngine_Transform* board = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
    const int32_t count = VelmoEngine_Transform_get_childCount(board, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Transform* tile = VelmoEngine_Transform_GetChild(board, i, nullptr);
        const float degrees = i % 2 == 0 ? angle : -angle;
        VelmoEngine_Transform_set_localRotation(tile, VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{0.0f, 0.0f, degrees}, nullptr), nullptr);
    }
}
