// A shadow map's casters drawn in the device's asynchronous jobs. The casters are ranges, one per render node, of draw
// items (the node's records that have a shadow-caster pass); a pass of the map (a cascade, a cube face, the spot map)
// splits the ranges among its jobs, each of which sorts its ranges' items by one 64-bit key and draws them in that
// order, changing device state only where the key's upper bits (two-sided casters, material) change.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"

class AABB;
class GfxDevice;
class Shader;
struct CullResults;

// One record of a caster node drawn with the shadow-caster pass of its shader's subshader.
struct ShadowCasterDrawItem
{
    int32_t record;  // in the casters' cull results
    int32_t subShader;
    Shader* shader;
};

// One caster node: its items [firstItem, endItem) and the cascades it may shadow (bit c: cascade c; 1 for a single
// pass).
struct ShadowCasterRange
{
    int32_t nodeIndex;
    const AABB* bounds;
    uint32_t cascadeMask = 1;
    uint64_t firstItem = 0, endItem = 0;
};

// A light's casters for one map, kept between frames so that a steady frame grows no storage.
struct ShadowCasterSet
{
    dynamic_array<ShadowCasterRange> ranges{kMemRenderer};
    dynamic_array<ShadowCasterDrawItem> items{kMemRenderer};
    // The camera's culling view-projection: the items' distances in their keys.
    Matrix4x4f cullingViewProjection;
};

// The caster ranges of results (only: just the records it lists, in its order): a node's records in a row make one
// range of its records that have a shadow-caster pass; recordMasks (one per record of results, or null for 1 each)
// give the ranges' cascade masks, and a record whose mask is 0 is left out.
void CollectShadowCasterRanges(const CullResults& results, const dynamic_array<int32_t>* only, const dynamic_array<uint32_t>* recordMasks,
                               const Matrix4x4f& cullingViewProjection, ShadowCasterSet& out);

// The sort key of a caster item, ascending: bit 63 two-sided caster, 40..62 the material's low 23 id bits, 24..39 the
// node's batching key, 16..23 the item's submesh (0 for a static batch), 0..15 the distance word.
uint64_t ShadowCasterSortKey(bool bothFaces, uint32_t materialSortID, uint32_t batchingKey, uint32_t subMesh, uint32_t distance);
// The distance word: a static batch's first submesh; else z/w of the bounds' centre seen through the camera's culling
// view-projection, at most 1, times 16383 (0 when z/w is negative or not a number).
uint32_t ShadowCasterDistance(uint32_t staticBatchSubMeshCount, uint32_t staticBatchFirstSubMesh, const Vector3f& centre,
                              const Matrix4x4f& cullingViewProjection);

// How a map's ranges are split: j = min(device jobs, ceil(ranges / 128)) jobs a pass (at least one with ranges), each
// floor(ranges / j) consecutive ranges from its start, the last one the rest; every pass gets the same split, so
// there are j x passes jobs, pass by pass.
struct ShadowCasterJobRange
{
    int32_t pass;
    int32_t firstRange;
    int32_t rangeCount;
};
void SplitShadowCasterJobs(int32_t rangeCount, int32_t deviceJobs, int32_t passes, dynamic_array<ShadowCasterJobRange>& out);

// One job of a map's pass: its ranges, the pass (cascade or cube face; 0 for a spot map), the pass state it draws
// with and the number of draws it made. Several jobs of one pass each draw with a copy of their own (a threaded device
// records them side by side); a lone job draws with the caller's state, so steady frames build no parameter streams
// anew.
struct ShadowMapJobHeaderScratch : GfxAsyncCommandItem
{
    PassShaderState* state = nullptr;
    PassShaderState copy;
    const ShadowCasterRange* ranges = nullptr;
    int32_t rangeCount = 0;
    int32_t pass = 0;
    bool dynamicBatching = false;
    int draws = 0;
};
// Gives each scratch its pass state: the caller's for a lone scratch, else a copy each.
void PrepareShadowCasterScratches(ShadowMapJobHeaderScratch* const* scratches, int count, PassShaderState& passState);

// Draws the items of the ranges whose bit (1 << pass) is set in their cascade mask, or, with visibility (one byte a
// range), of those whose byte is not 0; in key order, with the current "velmo_LightShadowBias". The device's view and
// world matrices are restored and its forced cull mode left at -1. The number of draws.
int DrawShadowCasterRanges(GfxDevice& device, int pass, const CullResults& results, const ShadowCasterSet& casters, PassShaderState& passState,
                           const ShadowCasterRange* ranges, int32_t rangeCount, bool dynamicBatching, const uint8_t* visibility);

// The kind of map a pass draws into.
enum ShadowCasterPassKind
{
    kShadowCasterPassCascade = 0,  // a directional light's cascade: the ranges its bit selects
    kShadowCasterPassSpot = 1,     // every range
    kShadowCasterPassCubeFace = 2, // the ranges whose bounds meet the face's side planes
};
struct ShadowCasterPass
{
    ShadowCasterPassKind kind = kShadowCasterPassSpot;
    int32_t index = 0;             // the cascade or the face
    Matrix4x4f faceViewProjection; // a cube face's projection x view
};
// Draws one pass of a map: the casters split among the device's jobs (SplitShadowCasterJobs with one pass), each
// scratch a job of the device's asynchronous execution. The number of draws; jobs, when given, gets the number of
// jobs started.
int RenderShadowCasterPass(GfxDevice& device, const ShadowCasterPass& pass, const CullResults& results, const ShadowCasterSet& casters,
                           PassShaderState& passState, int* jobs = nullptr);
