// What line and trail renderers share between the camera's culling and its draw: the geometry of the
// visible ones, built for that camera into the device's dynamic vertex buffer (one chunk per vertex
// layout for all of them), the record a render node carries and the draw of runs of such nodes.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Lines/LineParameters.h"

class GfxDevice;
class Renderer;

// Where a renderer's vertices of the last pass that included it are.
struct LineGeometryState
{
    DynamicVBOChunkHandle chunk;
    uint32_t firstVertexByte = 0;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
    // Vertices of another frame are gone with their chunk.
    bool IsDrawable() const;
    void Clear() { *this = LineGeometryState(); }
};

// One line of a pass: the parameters and points read by the builder, its matrices, and where the
// result is recorded.
struct LineBuildRequest
{
    const LineParameters* parameters;
    Matrix4x4f inputMatrix;
    Matrix4x4f outputMatrix;
    const Vector3f* positions;
    uint32_t pointCount;
    bool loop;
    LineGeometryState* state;
};

// Builds every request into chunks of the current device, back to back per layout in request order
// (each start rounded up to its stride). A request of fewer than 2 points, or one the device has no
// room for, gets a cleared state.
void BuildLineGeometry(LineBuildRequest* requests, int count);

// The matrices of a line facing the camera: camera space in, its inverse out.
void ViewFacingLineMatrices(const Matrix4x4f& worldToCamera, Matrix4x4f& input, Matrix4x4f& output);
// The matrices of a line lying in its transform's x-y plane: out has the world matrix's axes and an
// origin along its z axis past the bounds (largestExtent), in is its inverse (zero where the axes are
// degenerate).
void TransformFacingLineMatrices(const Matrix4x4f& world, float largestExtent, Matrix4x4f& input, Matrix4x4f& output);
// The robust inverse of the 3x3 part (normalised by the root-mean-square axis length; zero below a
// mean squared length of 1e-30 and for near-singular axes).
Matrix4x4f InverseOfAxes(const Matrix4x4f& world);

// The record of the request's node: the base record, then the geometry to draw; -1 when the state has
// nothing drawable (or kRenderNodeLeftToMainThread as the base record answers).
int EmitLineRenderNode(Renderer& renderer, RenderNodeQueue& queue, const RenderNodeRequest& request, const LineGeometryState& state);

// Box of a world-space point box around a world matrix: the local box that the inverse of its axes gives.
AABB LocalBoundsOfWorldBox(const AABB& world, const Matrix4x4f& matrix);

// The layouts' vertex formats: registered with the static formats at start-up.
void RegisterLineVertexFormats();
