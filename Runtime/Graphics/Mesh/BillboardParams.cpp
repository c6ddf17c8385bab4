/*
 * Derives an upright, camera-facing frame from the view matrix and stores it as three built-in
 * shader vectors beside a keyword. The vectors are found by name through a small index cache that
 * reading and writing share. BillboardStateSaver reads the old state when constructed, overwrites
 * it through Apply and puts it back when destroyed.
 */
#include "Runtime/Graphics/Mesh/BillboardParams.h"
#include <cmath>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"

namespace
{
const char* const kNames[3] = {"velmo_BillboardTangent", "velmo_BillboardNormal", "velmo_BillboardCameraParams"};

// In the cache -2 means not looked up yet and -1 means the name is unknown, so a failed lookup is
// not repeated.
int32_t VectorIndex(int which)
{
    static int32_t indices[3] = {-2, -2, -2};
    if (indices[which] == -2 && !FindBuiltinVectorName(kNames[which], indices[which]))
        indices[which] = -1;
    return indices[which];
}

int32_t FaceCameraKeyword()
{
    return ShaderKeywordNames::IndexForName("BILLBOARD_FACE_CAMERA_POS");
}

// A vector with an unknown name is skipped here and read as zeros by Read, so saving and restoring
// it has no effect.
void Write(BuiltinShaderValues& values, int which, const Vector4f& value)
{
    if (const int32_t index = VectorIndex(which); index >= 0)
        values.GetVector(index) = value;
}

Vector4f Read(BuiltinShaderValues& values, int which)
{
    const int32_t index = VectorIndex(which);
    return index >= 0 ? values.GetVector(index) : Vector4f(0, 0, 0, 0);
}
}  // namespace

// With an identity matrix forward is (0, 0, 1), the tangent (-1, 0, 0), the normal (0, 0, 1) and
// the angle atan2(1, 0), about 1.571.
void SetupBillboardParams(ShaderKeywordSet& keywords, BuiltinShaderValues& values, bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                          const Vector3f& cameraPosition)
{
    const int32_t keyword = FaceCameraKeyword();
    if (faceCameraPosition)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    // Rows of the column-major rotation part: row r is (m[r], m[4 + r], m[8 + r]).
    const float* m = worldToCamera.m_Data;
    const Vector3f forward(m[2], m[6], m[10]);
    Vector3f tangent(-forward.z, 0.0f, forward.x);
    float length = tangent.x * tangent.x + tangent.z * tangent.z;
    // This is a squared length: for a unit forward axis the fallback starts within about 0.001
    // radians of the vertical.
    if (length <= 1e-6f)
    {
        // Looking straight up or down: the camera's x axis.
        tangent = Vector3f(m[0], m[4], m[8]);
        length = tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z;
    }
    // An all-zero matrix leaves the tangent at zero; the test avoids dividing by that length.
    if (length > 0.0f)
    {
        const float inverse = 1.0f / std::sqrt(length);
        tangent = Vector3f(tangent.x * inverse, tangent.y * inverse, tangent.z * inverse);
    }
    // The fallback tangent can have a y part, which the normal leaves out, so the normal needs its
    // own scaling and may even be zero.
    Vector3f normal(tangent.z, 0.0f, -tangent.x);
    const float normalLength = std::sqrt(normal.x * normal.x + normal.z * normal.z);
    if (normalLength > 0.0f)
        normal = Vector3f(normal.x / normalLength, 0.0f, normal.z / normalLength);
    // atan2 answers between -π and π; negative angles move up one turn, so a tangent of (1, 0, 0)
    // gives about 4.712 instead of -1.571.
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += 6.2831855f;
    Write(values, 0, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    Write(values, 1, Vector4f(normal.x, normal.y, normal.z, 0.0f));
    Write(values, 2, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
    values.dirty = true;
}

BillboardStateSaver::BillboardStateSaver(ShaderKeywordSet& keywords, BuiltinShaderValues& values)
    : m_Keywords(keywords), m_Values(values), m_SavedKeyword(keywords.IsEnabled(FaceCameraKeyword()))
{
    for (int i = 0; i < 3; ++i)
        m_Saved[i] = Read(values, i);
}

BillboardStateSaver::~BillboardStateSaver()
{
    // Without an Apply nothing is written back, so changes others made in the meantime stay.
    if (!m_Applied)
        return;
    if (m_SavedKeyword)
        m_Keywords.Enable(FaceCameraKeyword());
    else
        m_Keywords.Disable(FaceCameraKeyword());
    for (int i = 0; i < 3; ++i)
        Write(m_Values, i, m_Saved[i]);
    m_Values.dirty = true;
}

// May be called repeatedly: the saved state dates from construction, so the destructor returns to
// what was there before the first call.
void BillboardStateSaver::Apply(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition)
{
    SetupBillboardParams(m_Keywords, m_Values, faceCameraPosition, worldToCamera, cameraPosition);
    m_Applied = true;
}
