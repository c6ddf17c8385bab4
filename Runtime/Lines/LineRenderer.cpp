/*
 * Keeps a polyline's positions and parameters in reference-counted records and turns them into
 * bounds, per-camera geometry and a render node. The setters, loading and the consistency check
 * unshare a record before writing to it, so another holder of the old record keeps its values.
 * After a camera's culling, PrepareVisibleLines queues a build request for each visible line with
 * two or more positions, and the result belongs to that line's m_Geometry. EmitRenderNode hands
 * over m_Geometry, so it has to run after the callback for the same camera.
 */
#include "Runtime/Lines/LineRenderer.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Lines/LineGeometryBuilder.h"
#include "Runtime/Lines/LineParametersTransfer.h"
#include "Runtime/Lines/LineWidthAnimationBinding.h"
#include "Runtime/Lines/LinesModule.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(LineRenderer, 120, &ProduceNativeObject<LineRenderer>, &LineRenderer::InitializeClass, nullptr, &LineRenderer::CleanupClass)

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode), m_Parameters(LineParameters::Create(label)), m_Positions(SharedLinePositions::Create(label))
{
    SetPackedSetting(kMotionVectorsShift, 3, 0);
    SetPackedSetting(kLightProbeUsageShift, 3, 0);
    SetPackedSetting(kReflectionProbeUsageShift, 3, 0);
}

LineRenderer::~LineRenderer()
{
    // Drops only this renderer's reference; a record that geometry still holds outlives the
    // renderer.
    m_Positions->Release();
    m_Parameters->Release();
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // Reading overwrites both records in place, so they are unshared first; writing leaves them
    // shared.
    if constexpr (TransferFunction::kIsReading)
    {
        MakePositionsUnique();
        m_Parameters = LineParameters::MakeUnique(m_Parameters);
    }
    TransferField(transfer, "m_Positions", m_Positions->positions, kTransferMetaAlignBytes);
    TransferField(transfer, "m_Parameters", *m_Parameters);
    TransferField(transfer, "m_UseWorldSpace", m_UseWorldSpace);
    TransferField(transfer, "m_Loop", m_Loop);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(LineRenderer)

void LineRenderer::RestoreDefaults()
{
    Renderer::RestoreDefaults();
    m_UseWorldSpace = true;
    m_Loop = false;
    MakePositionsUnique();
    m_Positions->positions.clear_elements();
    m_Positions->positions.push_back(LinePosition(Vector3f(0, 0, 0)));
    m_Positions->positions.push_back(LinePosition(Vector3f(0, 0, 1)));
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    m_Parameters->ResetToDefaults();
}

void LineRenderer::CheckConsistency()
{
    // The component's own check keeps a damaged game object link from making two owners.
    Renderer::CheckConsistency();
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    m_Parameters->Validate();
    // Loaded data may be damaged: a position that is not finite would make every vertex of the line so.
    const dynamic_array<LinePosition>& positions = m_Positions->positions;
    // Tested on the shared record first, so that only damaged data costs a copy.
    if (std::any_of(positions.begin(), positions.end(), [](const LinePosition& p) { return !IsFinite(p); }))
    {
        VELMO_LOG_ERROR_OBJECT("LineRenderer positions that are not finite were removed.", GetInstanceID());
        // May replace the record, so the reference taken above is not used after this; the
        // writable one is taken anew.
        MakePositionsUnique();
        dynamic_array<LinePosition>& writable = m_Positions->positions;
        // Compacts in place and keeps the order: A, NaN, B becomes A, B with kept = 2, and the
        // resize drops the tail.
        size_t kept = 0;
        for (size_t i = 0; i < writable.size(); ++i)
            if (IsFinite(writable[i]))
                writable[kept++] = writable[i];
        writable.resize_uninitialized(kept);
    }
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    BoundsChanged();
}

LineParameters& LineRenderer::GetWritableParameters()
{
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    return *m_Parameters;
}

bool LineRenderer::SetPositions(const Vector3f* positions, size_t count)
{
    // All positions are checked before the first write, so a refusal changes nothing. A count of 0
    // passes and empties the line.
    for (size_t i = 0; i < count; ++i)
        if (!IsFinite(positions[i]))
        {
            VELMO_LOG_ERROR_OBJECT("LineRenderer.SetPositions: a position is not finite; the positions were left as they were.", GetInstanceID());
            return false;
        }
    MakePositionsUnique();
    dynamic_array<LinePosition>& stored = m_Positions->positions;
    stored.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        stored[i] = LinePosition(positions[i]);
    BoundsChanged();
    return true;
}

bool LineRenderer::SetPosition(size_t index, const Vector3f& position)
{
    if (index >= m_Positions->positions.size() || !IsFinite(position))
    {
        VELMO_LOG_ERROR_OBJECT("LineRenderer.SetPosition: the index is outside the positions or the position is not finite.", GetInstanceID());
        return false;
    }
    MakePositionsUnique();
    m_Positions->positions[index] = LinePosition(position);
    BoundsChanged();
    return true;
}

AABB LineRenderer::ComputePositionBounds() const
{
    const dynamic_array<LinePosition>& positions = m_Positions->positions;
    // The loop below starts from positions[0], which an empty line does not have.
    if (positions.empty())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Vector3f low = positions[0], high = positions[0];
    for (const LinePosition& p : positions)
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    // The widest point of the width curve, so a line wider than its multiplier is not culled while visible.
    const float half = m_Parameters->GetLargestWidth() * 0.5f;
    // Centre and half size, grown by half the width on each axis: (0, 0, 0) and (0, 0, 1) with a
    // largest width of 1 give centre (0, 0, 0.5) and extent (0.5, 0.5, 1).
    return AABB((low + high) * 0.5f, (high - low) * 0.5f + Vector3f(half, half, half));
}

// Returns true when both boxes were set here, and false when only the local box was and the world
// box still has to be derived from it.
bool LineRenderer::ComputeBoundsFromWorldMatrix()
{
    const Matrix4x4f& world = m_WorldMatrix;
    if (m_Positions->positions.empty())
    {
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        m_WorldAABB = AABB(world.GetPosition(), Vector3f(0, 0, 0));
        return true;
    }
    const AABB positions = ComputePositionBounds();
    if (m_UseWorldSpace)
    {
        // World-space positions ignore the transform, so their box is the world box already and
        // the local box is derived backwards from it.
        m_WorldAABB = positions;
        m_LocalAABB = LocalBoundsOfWorldBox(positions, world);
        return true;
    }
    // Local positions: the box is carried through the matrix as every renderer's.
    m_LocalAABB = positions;
    return false;
}

int LineRenderer::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    // One position makes no segment. PrepareVisibleLines uses the same limit, so a line that
    // passes here also had a build request.
    if (m_Positions->positions.size() < 2)
        return -1;
    return EmitLineRenderNode(*this, queue, request, m_Geometry);
}

void LineRenderer::PrepareVisibleLines(Renderer* const* renderers, int count, Camera&, const Matrix4x4f& worldToCamera)
{
    dynamic_array<LineBuildRequest> requests(kMemTempAlloc);
    requests.reserve(size_t(count));
    Matrix4x4f viewInput, viewOutput;
    // These depend on the camera alone, so one pair serves every view-aligned line of this call.
    ViewFacingLineMatrices(worldToCamera, viewInput, viewOutput);
    for (int i = 0; i < count; ++i)
    {
        // The cast relies on this callback being registered for kRendererTypeLine only.
        LineRenderer& line = *static_cast<LineRenderer*>(renderers[i]);
        const size_t stored = line.m_Positions->positions.size();
        if (stored < 2)
        {
            // Drops what an earlier build left, as no request will replace it.
            line.m_Geometry.Clear();
            continue;
        }
        LineBuildRequest request;
        request.parameters = line.m_Parameters;
        request.positions = line.m_Positions->positions.data();
        // A closed line counts its first point again at the end: 4 stored positions give 5 points,
        // though the array still holds 4.
        request.pointCount = uint32_t(stored) + (line.m_Loop ? 1u : 0u);
        request.loop = line.m_Loop;
        // The request only borrows the line's records and state, without a reference of its own,
        // so the line must not change before the build has used them.
        request.state = &line.m_Geometry;
        if (line.m_Parameters->alignment == kLineAlignmentView)
        {
            request.inputMatrix = viewInput;
            request.outputMatrix = viewOutput;
        }
        else
        {
            // The largest half size of the world box goes in as one number: an extent of (1, 4, 2)
            // gives 4. The world bounds must be current by now.
            const Vector3f& e = line.m_WorldAABB.GetExtent();
            TransformFacingLineMatrices(line.m_WorldMatrix, std::max(e.x, std::max(e.y, e.z)), request.inputMatrix, request.outputMatrix);
        }
        // Local positions go through the world matrix first, then the input matrix; world-space
        // positions need only the latter.
        if (!line.m_UseWorldSpace)
            request.inputMatrix = request.inputMatrix * line.m_WorldMatrix;
        requests.push_back(request);
    }
    BuildLineGeometry(requests.data(), int(requests.size()));
}

void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    InitializeLinesModule();
    AfterCullingCallbacks* list = GetAfterCullingCallbacks(kRendererTypeLine);
    // Keeps a repeated initialization from registering the callback twice.
    if (!list->IsRegistered(&PrepareVisibleLines))
        list->Register(&PrepareVisibleLines);
    RegisterRendererTypeCallbacks(kRendererTypeLine, &DefaultPrepareOnMainThread, &PrepareLineRenderersInJob);
    InstallLineRendererWidthBinding();
}

void LineRenderer::CleanupClass()
{
    GetAfterCullingCallbacks(kRendererTypeLine)->Unregister(&PrepareVisibleLines);
    RegisterRendererTypeCallbacks(kRendererTypeLine, nullptr, nullptr);
    ReleaseLineRendererWidthBinding();
}
