// Bodies of Game.FitToCamera: the board prefab copied under its parent and shrunk uniformly when the content and its
// margins do not fit the main camera's view. The scale is the smaller of the two axes' room over the content's size
// (so both axes fit), z stays 1 (a zero z scale would flatten the board's own depth order), and it stays above 0
// even when the margins alone fill the view.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace corvan::vm;

namespace
{
// The smallest scale a board is given: it stays visible and invertible when nothing fits.
constexpr float kSmallestScale = 0.01f;
} // namespace

float Game_FitToCamera_FitScale(float viewWidth, float viewHeight, float width, float height, float marginX, float marginY, const VmMethodRecord*)
{
    const float roomX = viewWidth - marginX;
    const float roomY = viewHeight - marginY;
    if (width <= roomX && height <= roomY)
        return 1.0f;
    if (roomX <= 0.0f || roomY <= 0.0f)
    {
        char message[256];
        std::snprintf(message, sizeof message,
                      "FitToCamera: the margins (%g, %g) leave no room in the camera's view (%g x %g); the board is shown at scale %g",
                      double(marginX), double(marginY), double(viewWidth), double(viewHeight), double(kSmallestScale));
        VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(message)->object, nullptr);
        return kSmallestScale;
    }
    float scale = 1.0f;
    if (width > 0.0f)
        scale = std::min(scale, roomX / width);
    if (height > 0.0f)
        scale = std::min(scale, roomY / height);
    return std::isfinite(scale) ? std::max(scale, kSmallestScale) : kSmallestScale;
}

// GameObject Place(Transform parent, float width, float height)
// {
//     var instance = Instantiate(prefab, parent);
//     float h = 2 * Camera.main.orthographicSize, w = h * Camera.main.aspect;
//     float s = FitScale(w, h, width, height, marginX, marginY);
//     if (s != 1) instance.transform.localScale = new Vector3(s, s, 1);
//     return instance;
// }
VelmoEngine_GameObject* Game_FitToCamera_Place(Game_FitToCamera* receiver, VelmoEngine_Transform* parent, float width, float height,
                                               const VmMethodRecord*)
{
    const auto uses = Game_FitToCamera_Place_Uses();
    VelmoEngine_Object* copy =
        VelmoEngine_Object_CloneUnder(AsBase<VelmoEngine_Object>(CodegenNullCheck(receiver)->prefab), parent, nullptr);
    auto* instance = reinterpret_cast<VelmoEngine_GameObject*>(CastClass(&copy->object, uses.GameObject));
    VelmoEngine_Camera* camera = CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr));
    const float viewHeight = 2.0f * VelmoEngine_Camera_get_orthographicSize(camera, nullptr);
    const float viewWidth = viewHeight * VelmoEngine_Camera_get_aspect(camera, nullptr);
    const float scale = Game_FitToCamera_FitScale(viewWidth, viewHeight, width, height, receiver->marginX, receiver->marginY, nullptr);
    if (scale != 1.0f)
        VelmoEngine_Transform_set_localScale(VelmoEngine_GameObject_get_transform(instance, nullptr), VelmoEngine_Vector3{scale, scale, 1.0f}, nullptr);
    return instance;
}
