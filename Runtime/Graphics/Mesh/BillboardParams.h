// The per-camera values billboard shaders orient their quads with: an upright tangent and normal that
// face the camera, the camera position with its heading angle, and the keyword that makes them face
// the camera's position rather than its viewing direction. Shadow rendering keeps and restores them
// with BillboardStateSaver.
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"

struct BuiltinShaderValues;
struct ShaderKeywordSet;

// worldToCamera's third rotation row is the camera's forward axis in world space.
void SetupBillboardParams(ShaderKeywordSet& keywords, BuiltinShaderValues& values, bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                          const Vector3f& cameraPosition);

class BillboardStateSaver
{
public:
    BillboardStateSaver(ShaderKeywordSet& keywords, BuiltinShaderValues& values);
    ~BillboardStateSaver();
    BillboardStateSaver(const BillboardStateSaver&) = delete;
    BillboardStateSaver& operator=(const BillboardStateSaver&) = delete;
    void Apply(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderValues& m_Values;
    Vector4f m_Saved[3];
    bool m_SavedKeyword;
    bool m_Applied = false;
};
