// Method bodies of VelmoEngine.UIVertex: the values a new vertex of UI geometry starts from.
#include "VelmoEngine.gen.h"

// Set in this order: the default vertex takes the white and the tangent just stored.
void VelmoEngine_UIVertex_cctor(const VmMethodRecord*)
{
    auto* statics = static_cast<VelmoEngine_UIVertex_StaticFields*>(VelmoEngine_UIVertex_cctor_Uses().UIVertex->static_data);
    statics->whiteColor = VelmoEngine_Color32{255, 255, 255, 255};
    statics->defaultTangent = VelmoEngine_Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    VelmoEngine_UIVertex vertex{};
    vertex.position = VelmoEngine_Vector3_GetZero(nullptr);
    vertex.normal = VelmoEngine_Vector3_GetUnitMinusZ(nullptr);
    vertex.color = statics->whiteColor;
    vertex.tangent = statics->defaultTangent;
    vertex.uv0 = VelmoEngine_Vector2_GetZero(nullptr);
    vertex.uv1 = VelmoEngine_Vector2_GetZero(nullptr);
    vertex.uv2 = VelmoEngine_Vector2_GetZero(nullptr);
    vertex.uv3 = VelmoEngine_Vector2_GetZero(nullptr);
    statics->defaultVertex = vertex;
}
