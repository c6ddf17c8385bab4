// Which reflection probes a drawn renderer samples: of the cube probes whose boxes overlap its sample box, the two
// best (higher importance first, then the larger overlap, then the nearer box), mixed by one blend factor, or the
// default reflection where none applies.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ReflectionProbeRecord
{
    int32_t textureID = 0;
    Vector4f hdrDecode;
    Vector3f boxOffset;
    float blendDistance = 0;
    Matrix4x4f localToWorld;
    int32_t importance = 0;
    int32_t textureInstanceID = 0;
    bool boxProjection = false;
    int32_t probeInstanceID = 0;
    bool valid = true;
    uint64_t sceneCullingMask = ~uint64_t(0);
};

struct NodeReflectionSlot
{
    Vector3f boxCenter;
    Vector3f boxExtent;
    int32_t textureID = 0;
    Vector4f hdrDecode;
    Vector3f probePosition;
    float boxProjection = 0.0f;
};

struct NodeReflectionData
{
    NodeReflectionSlot slots[2];
    float blendFactor = 0.0f;
};

struct ReflectionProbeCullData
{
    dynamic_array<AABB> bounds{kMemRenderer};
    dynamic_array<ReflectionProbeRecord> data{kMemRenderer};
    NodeReflectionData defaultReflection;
};

enum ReflectionProbeUsage
{
    kReflectionProbesOff = 0,
    kReflectionProbesBlend = 1,
    kReflectionProbesBlendWithSkybox = 2,
    kReflectionProbesSimple = 3,
};

// The default record: both slots an unbounded box with the default texture and its decode values, factor 0.
NodeReflectionData MakeDefaultReflection(int32_t textureID, const Vector4f& hdrDecode);
// The volume the boxes share, at least 0.00001, or -1 when they do not meet.
float ProbeOverlapVolume(const AABB& a, const AABB& b);
float ProbeBlendFactor(int32_t importance0, const AABB& box0, int32_t importance1, const AABB& box1, const AABB& sample, int32_t usage, float weight0,
                       float weight1);
// anchorIndex -1: no anchor; an anchor forces its probe alone.
void BlendReflectionProbes(const ReflectionProbeCullData& data, const AABB& sample, int32_t anchorIndex, int32_t anchorImportance, int32_t usage,
                           NodeReflectionData& out);
