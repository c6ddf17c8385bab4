/*
 * Records the positions a moving object passes through in a ring of timed points and draws them as
 * a ribbon that starts at the object's present position. A transform change reaches
 * ComputeBoundsFromWorldMatrix, which adds a point, expires old ones and updates the box, in that
 * order. After culling, PrepareGeometry expires points again, puts the remaining trails into one
 * TrailGeometryPass and stores where their vertices lie, for EmitRenderNode to use. Points and
 * parameters are reference counted and shared with the jobs, so code here that writes to them
 * calls Unshare or MakeUnique first.
 */
#include "Runtime/Lines/TrailRenderer.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Lines/LineGeometryBuilder.h"
#include "Runtime/Lines/LineParametersTransfer.h"
#include "Runtime/Lines/LineWidthAnimationBinding.h"
#include "Runtime/Lines/LinesModule.h"
#include "Runtime/Lines/TrailGeometryJobs.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(TrailRenderer, 96, &ProduceNativeObject<TrailRenderer>, &TrailRenderer::InitializeClass, nullptr, &TrailRenderer::CleanupClass)

namespace
{
// Minimum at plus and maximum at minus infinity mark a box without points: the first point
// compared replaces both.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Version 1 kept five packed colours at quarter steps.
struct DeprecatedColors
{
    LinesPrivate::StoredPackedColor colors[5];
    static const char* GetTypeString() { return "DeprecatedColors"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Each colour is stored as a field of its own with the index in its name, not as an array.
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            TransferField(transfer, kNames[i], colors[i]);
    }
};
}  // namespace

TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode),
      m_Points(SharedTrailPoints::Create(label)),
      m_PointMin(kInfinity, kInfinity, kInfinity),
      m_PointMax(-kInfinity, -kInfinity, -kInfinity),
      m_Parameters(LineParameters::Create(label))
{
    SetPackedSetting(kReflectionProbeUsageShift, 3, 0);
    SetPackedSetting(kLightProbeUsageShift, 3, 0);
}

TrailRenderer::~TrailRenderer()
{
    // Only the trail's own references go; a job that still holds one keeps the data alive.
    m_Parameters->Release();
    m_Points->Release();
}

template<class TransferFunction>
void TrailRenderer::ReadVersion1(TransferFunction& transfer)
{
    float start = 1.0f;
    float end = 1.0f;
    DeprecatedColors old;
    TransferField(transfer, "m_StartWidth", start);
    TransferField(transfer, "m_EndWidth", end);
    TransferField(transfer, "m_Colors", old);
    ColorRGBA32 first = old.colors[0].Unpacked();
    ColorRGBA32 last = old.colors[4].Unpacked();
    ConvertOldLineWidthsAndColors(*m_Parameters, start, end, first, last);
    // The conversion above sees just the first and last colours, so the three between them come in
    // here. The keys stand at 0, 0.25, 0.5, 0.75 and 1, with alpha in a key list of its own.
    GradientColorKey colors[5];
    GradientAlphaKey alphas[5];
    for (int i = 0; i < 5; ++i)
    {
        const ColorRGBAf c = UnpackColorRGBA32(old.colors[i].Unpacked());
        colors[i] = GradientColorKey{c, float(i) * 0.25f};
        alphas[i] = GradientAlphaKey{c.a, float(i) * 0.25f};
    }
    m_Parameters->colorGradient.SetColorKeys(colors, 5);
    m_Parameters->colorGradient.SetAlphaKeys(alphas, 5);
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    // Reading writes into the parameters in place, so they must not be shared with a job at that
    // moment.
    if constexpr (TransferFunction::kIsReading)
        m_Parameters = LineParameters::MakeUnique(m_Parameters);
    TransferField(transfer, "m_Time", m_Time);
    TransferField(transfer, "m_Parameters", *m_Parameters);
    TransferField(transfer, "m_MinVertexDistance", m_MinVertexDistance);
    TransferField(transfer, "m_Autodestruct", m_Autodestruct);
    // Runs after the current fields are read, so that the converted old widths and colours are
    // what remains in the parameters.
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(1))
            ReadVersion1(transfer);
    // Without autodestruction the memory of live points is dropped: one must be found alive again
    // before RemoveExpiredPoints may destroy the object.
    if constexpr (TransferFunction::kIsReading)
        if (!m_Autodestruct)
            m_HadLivePoints = false;
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(TrailRenderer)

void TrailRenderer::RestoreDefaults()
{
    Renderer::RestoreDefaults();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    m_Parameters->ResetToDefaults();
    // Unshared before clearing, so a pass that holds the old points keeps them.
    m_Points = SharedTrailPoints::Unshare(m_Points);
    m_Points->ring.clear();
    // With no slots and no points the ring counts as full, which sends the next AddPosition to the
    // branch that grows it and never takes a modulo by zero.
    m_NewestIndex = m_OldestIndex = m_PointCount = 0;
    m_PointMin = Vector3f(kInfinity, kInfinity, kInfinity);
    m_PointMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void TrailRenderer::CheckConsistency()
{
    // The component's own check keeps a damaged game object link from making two owners.
    Renderer::CheckConsistency();
    // Validate changes values in place, for example 100 corner vertices to 90 or a width
    // multiplier of -1 to 0, hence the unshared copy first.
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    m_Parameters->Validate();
}

// Call this anew for each change: while a job shares the parameters, the trail moves on to a copy,
// and a reference kept from before may then point to the job's object.
LineParameters& TrailRenderer::GetWritableParameters()
{
    m_Parameters = LineParameters::MakeUnique(m_Parameters);
    return *m_Parameters;
}

// Index 0 is the oldest live point and m_PointCount - 1 the newest. With five slots and the oldest
// in slot 2, index 4 is slot 1. The ring must not be empty, since its size is the divisor.
const TrailPoint& TrailRenderer::GetPoint(int32_t i) const
{
    const dynamic_array<TrailPoint>& ring = m_Points->ring;
    return ring[size_t((m_OldestIndex + i) % int32_t(ring.size()))];
}

void TrailRenderer::AddPosition(const Vector3f& position)
{
    // A point that is not finite would spoil the ribbon and the bounds for its whole lifetime.
    if (!IsFinite(position))
        return;
    if (m_PointCount > 0)
    {
        const Vector3f d = m_Points->ring[size_t(m_NewestIndex)].position - position;
        // Squares are compared to spare the root. The distance must be exceeded: at 0.5, a move of
        // exactly 0.5 records nothing, and at 0 a repeated position is still refused.
        if (!(SqrMagnitude(d) > m_MinVertexDistance * m_MinVertexDistance))
            return;
    }
    // Must come before the ring is taken, because a shared list is replaced by a copy and the old
    // one stays with its holder.
    m_Points = SharedTrailPoints::Unshare(m_Points);
    dynamic_array<TrailPoint>& ring = m_Points->ring;
    // Fewer live points than slots means the slot after the newest has expired and can be reused.
    // If all have expired, the oldest index already stands on that slot, so both indices meet
    // there.
    if (size_t(m_PointCount) != ring.size())
        m_NewestIndex = (m_NewestIndex + 1) % int32_t(ring.size());
    else
    {
        // Full (or new): the live points oldest first, then one more slot.
        dynamic_array<TrailPoint> linear(kMemTempAlloc);
        linear.resize_uninitialized(size_t(m_PointCount));
        for (int32_t i = 0; i < m_PointCount; ++i)
            linear[size_t(i)] = ring[size_t((m_OldestIndex + i) % int32_t(ring.size()))];
        // The new slot goes to the end, which would break the order of a wrapped ring. With five
        // slots and the oldest in slot 2, slots 2, 3, 4, 0, 1 become 0 to 4 and the new point
        // takes slot 5.
        ring.push_back(TrailPoint{Vector3f(0, 0, 0), 0.0f});
        for (int32_t i = 0; i < m_PointCount; ++i)
            ring[size_t(i)] = linear[size_t(i)];
        m_OldestIndex = 0;
        m_NewestIndex = m_PointCount;
    }
    ++m_PointCount;
    ring[size_t(m_NewestIndex)] = TrailPoint{position, float(GetActiveClockTime())};
}

void TrailRenderer::RemoveExpiredPoints(bool allowAutodestruct)
{
    const float now = float(GetActiveClockTime());
    const dynamic_array<TrailPoint>& ring = m_Points->ring;
    while (m_PointCount > 0)
    {
        // Points lie in order of recording, so the loop can stop at the first live one. A point of
        // time 1 with a lifetime of 5 is alive at 6.0 and gone at 6.01. Its slot stays in the ring
        // for reuse.
        if (now > ring[size_t(m_OldestIndex)].time + m_Time)
        {
            m_OldestIndex = (m_OldestIndex + 1) % int32_t(ring.size());
            --m_PointCount;
            // The point may have been the one that held a side of the box, and a box cannot be
            // shrunk without looking at the rest.
            m_PointBoundsDirty = true;
            continue;
        }
        m_HadLivePoints = true;
        return;
    }
    // Reached only with no live point left. A trail that has not yet been seen with one is spared,
    // so an object that has not moved is not destroyed. The destruction is delayed because
    // PrepareGeometry goes on using the trail after this call.
    if (allowAutodestruct && m_Autodestruct && m_HadLivePoints && IsPlayingFlag())
        if (GameObject* gameObject = GetGameObject())
            DestroyObjectDelayed(gameObject, -100.0f);
}

// Rebuilds the box from all live points after an expiry; otherwise it widens the box by the newest
// point alone, so it has to follow each recorded move.
void TrailRenderer::UpdatePointBounds(const Vector3f& head)
{
    if (m_PointBoundsDirty)
    {
        // Everything expired and the move was too short to record, so the box shrinks to the head.
        if (m_PointCount == 0)
            m_PointMin = m_PointMax = head;
        else
        {
            m_PointMin = m_PointMax = GetPoint(0).position;
            for (int32_t i = 1; i < m_PointCount; ++i)
                for (int axis = 0; axis < 3; ++axis)
                {
                    m_PointMin[axis] = std::min(m_PointMin[axis], GetPoint(i).position[axis]);
                    m_PointMax[axis] = std::max(m_PointMax[axis], GetPoint(i).position[axis]);
                }
        }
        m_PointBoundsDirty = false;
        return;
    }
    if (m_PointCount == 0)
        return;
    const Vector3f& newest = m_Points->ring[size_t(m_NewestIndex)].position;
    for (int axis = 0; axis < 3; ++axis)
    {
        m_PointMin[axis] = std::min(m_PointMin[axis], newest[axis]);
        m_PointMax[axis] = std::max(m_PointMax[axis], newest[axis]);
    }
}

bool TrailRenderer::ComputeBoundsFromWorldMatrix()
{
    const Vector3f head = m_WorldMatrix.GetPosition();
    if (GetSceneHandle() >= 0)
    {
        // The first position in a scene is only remembered, so appearing somewhere leaves no
        // point. Later calls with an unchanged position, such as after a pure rotation, record
        // nothing either.
        if (m_HasHead && !(head == m_Head))
        {
            AddPosition(head);
            RemoveExpiredPoints(false);
            UpdatePointBounds(head);
        }
        m_HasHead = true;
        m_Head = head;
    }
    Vector3f low = m_PointMin, high = m_PointMax;
    // Without a point box the bounds start at the origin and are then stretched to the head: a
    // head at (0, 0, 5) with width 1 gives centre z 2.5 and extent z 2.5 + 0.5 = 3.
    if (low.x == kInfinity || high.x == -kInfinity)
        low = high = Vector3f(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        low[axis] = std::min(low[axis], head[axis]);
        high[axis] = std::max(high[axis], head[axis]);
    }
    // The widest point of the width curve, so a line wider than its multiplier is not culled while visible.
    const float half = m_Parameters->GetLargestWidth() * 0.5f;
    // A multiplier of 2 and a curve peaking at 3 make the largest width 6, so each side moves out
    // by 3.
    m_WorldAABB = AABB((low + high) * 0.5f, (high - low) * 0.5f + Vector3f(half, half, half));
    m_LocalAABB = LocalBoundsOfWorldBox(m_WorldAABB, m_WorldMatrix);
    return true;
}

int TrailRenderer::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    // The head counts as a position, so a single recorded point is enough for a ribbon.
    if (m_PointCount + 1 < 2)
        return -1;
    return EmitLineRenderNode(*this, queue, request, m_Geometry);
}

void TrailRenderer::PrepareGeometry(Renderer* const* renderers, int count, Camera&, const Matrix4x4f& worldToCamera)
{
    Matrix4x4f viewInput, viewOutput;
    ViewFacingLineMatrices(worldToCamera, viewInput, viewOutput);
    // Sized for the whole list, though trails without points take no entry, so Add cannot run out
    // of room.
    TrailGeometryPass pass(count);
    dynamic_array<TrailRenderer*> built(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        TrailRenderer& trail = *static_cast<TrailRenderer*>(renderers[i]);
        trail.RemoveExpiredPoints(true);
        // Cleared before the early exit, so a trail that has run empty does not keep the range of
        // an earlier pass.
        trail.m_Geometry.Clear();
        if (trail.m_PointCount == 0)
            continue;
        Matrix4x4f input = viewInput, output = viewOutput;
        if (trail.m_Parameters->alignment != kLineAlignmentView)
        {
            const Vector3f e = (trail.m_PointMax - trail.m_PointMin) * 0.5f;
            // Points added without a move leave the box inverted and its extent at minus infinity;
            // the size is then taken as 0.
            const float largest = std::isfinite(e.x) ? std::max(e.x, std::max(e.y, e.z)) : 0.0f;
            TransformFacingLineMatrices(trail.m_WorldMatrix, largest, input, output);
        }
        const int32_t positions = trail.m_PointCount + 1;
        LineGeometryState& state = trail.m_Geometry;
        state.firstVertexByte = pass.Add(*trail.m_Parameters, *trail.m_Points, positions, trail.m_OldestIndex, trail.m_WorldMatrix.GetPosition(), input, output);
        // Count and stride come from the same parameters as in Add, so they match the range
        // reserved for this trail.
        state.vertexCount = TrailVertexCount(*trail.m_Parameters, positions);
        state.stride = LineVertexStride(*trail.m_Parameters);
        built.push_back(&trail);
    }
    DynamicVBOChunkHandle chunk;
    // Without a device Run is skipped, and the pass drops its references when it goes out of
    // scope.
    const bool written = HasGfxDevice() && pass.Run(GetGfxDevice(), chunk);
    // The chunk is known only after Run, so offsets are stored in the first loop and the chunk
    // here. On failure the state is cleared, so no trail points at vertices that were not written.
    for (TrailRenderer* trail : built)
    {
        if (written)
            trail->m_Geometry.chunk = chunk;
        else
            trail->m_Geometry.Clear();
    }
}

void TrailRenderer::InitializeClass()
{
    InitializeLinesModule();
    AfterCullingCallbacks* list = GetAfterCullingCallbacks(kRendererTypeTrail);
    // The check keeps a repeated initialization from preparing every trail twice per pass.
    if (!list->IsRegistered(&PrepareGeometry))
        list->Register(&PrepareGeometry);
    RegisterRendererTypeCallbacks(kRendererTypeTrail, &DefaultPrepareOnMainThread, &PrepareLineRenderersInJob);
    InstallTrailRendererWidthBinding();
}

void TrailRenderer::CleanupClass()
{
    // Undoes InitializeClass, so that no callback into this class stays behind; the Lines module
    // itself is not shut down here.
    GetAfterCullingCallbacks(kRendererTypeTrail)->Unregister(&PrepareGeometry);
    RegisterRendererTypeCallbacks(kRendererTypeTrail, nullptr, nullptr);
    ReleaseTrailRendererWidthBinding();
}
