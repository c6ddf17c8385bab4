// The motion vectors of a camera whose depth texture mode asks for them (the depth bit 1 and the motion bit 4):
// "_CameraMotionVectorsTexture" (built-in temporary 15, two half floats) holds, for every pixel, how far the surface
// there moved on the screen since the last frame, in texture units (this frame's place minus last frame's). First the
// camera's own motion over the whole picture from the depth texture, then every opaque object that moved (or whose
// renderer forces no motion, or whose shader has its own "MotionVectors" pass) with its previous and current world
// matrix. The shader is the graphics settings' record 5: pass 1 draws the camera's motion over the reused depth of the
// camera's target, pass 2 into a depth buffer of its own, and its first pass of type "MotionVectors" draws objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class Material;
struct CullResults;

constexpr int32_t kMotionVectorPassType = 12;
enum { kMotionVectorsTemporary = 15 };
constexpr int32_t kRTFormatRGHalf = 13;

enum RendererMotionVectors
{
    kMotionVectorsCameraOnly = 0,
    kMotionVectorsPerObject = 1,
    kMotionVectorsForceNone = 2,
};

struct MotionVectorEntry
{
    Material* material;  // the built-in material, or the record's own when its shader has a "MotionVectors" pass
    int32_t pass;
    int32_t record;      // in the culling results
    Matrix4x4f previousModel;
};

// The record-5 shader is on, supported, and the device renders two half floats.
bool MotionVectorsSupported();
// The built-in material (at least three passes, reported by the graphics settings) and the first pass of type
// "MotionVectors" of its shader; null without one (a shader without such a pass is reported once).
Material* MotionVectorMaterial(int32_t& objectPass);

// A renderer's world matrix of the last frame: the one it had before it moved this frame, its current one when it
// did not move this frame (the renderer keeps the matrix before its last move, however long ago that was).
Matrix4x4f PreviousWorldMatrixOf(const CullResults& results, int32_t nodeIndex, int32_t frame);
// The entries of the opaque records [begin, end), sorted: records of renderers that ask for per-object motion and
// moved (their matrix, or their vertices: the node has last positions), that force no motion, or whose shader has its
// own "MotionVectors" pass (drawn even when unmoved). "_HasLastPositionData" is 1 for a node with last positions.
void BuildMotionVectorEntries(const CullResults& results, size_t begin, size_t end, Material& builtin, int32_t builtinPass, int32_t frame,
                              dynamic_array<MotionVectorEntry>& entries);
bool CompareMotionVectorEntries(const CullResults& results, const MotionVectorEntry& a, const MotionVectorEntry& b);

// The whole loop over the opaque records [0, opaqueCount), the camera's target bound again at its end. Nothing (the
// texture unchanged) unless the camera asks and the shader can draw it. False when it did not run.
bool RunMotionVectorLoop(GfxDevice& device, Camera& camera, const CullResults& results, size_t opaqueCount);
