// Two passes over a camera's culled draw records that draw without lights: the depth pass draws
// every opaque record's shadow-caster pass (the camera's depth texture), the replacement pass draws
// every record with the matching subshader of a replacement shader (the depth-normals texture, with
// the tag "RenderType"). Items carry one 64-bit key, so most comparisons are one integer compare.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GfxDevice;
class Material;
class Shader;
struct CullResults;
struct PassShaderState;

struct ReplacementInfo
{
    Shader* shader = nullptr;
    int32_t tagID = 0;  // 0: every record takes the replacement's first subshader
};

// The subshader a record draws with: without a replacement its shader's active one; with a
// replacement and no tag the replacement's first; else the first replacement subshader whose tag
// has the record's value (the material's override, else its shader's active subshader's). -1: none.
int FindReplacementSubShader(Shader& shader, const ReplacementInfo& info, const Material& material);

struct DepthItem
{
    uint64_t key;
    int32_t record;     // index into the cull results' records
    int32_t subShader;
    Shader* shader;
};

// Geometry id, material and subshader with the view depth's top bits: ascending keys draw nearer
// objects first within one subshader and material.
uint64_t DepthSortKey(uint32_t geometryID, int32_t materialInstanceID, float distance, int32_t subShader);
// The subshader and shader whose shadow-caster pass draws record r in a depth pass (an opaque record, for a shadow map
// only one whose renderer casts shadows); false when none does.
bool FindDepthPass(const CullResults& results, const ReplacementInfo& info, size_t r, bool shadowCastersOnly, int32_t& subShader, Shader*& shader);
struct VisibleDrawRecord;
// Applies the shadow-caster pass of the shader's subshader with the record's material: the channels its program reads,
// -1 when it could not be applied.
int PrepareDepthPass(const VisibleDrawRecord& record, Shader* shader, int32_t subShader, PassShaderState& passState);
// The opaque records (queue up to 2500) whose subshader has a shadow-caster pass, sorted; for a shadow map only
// those whose renderers cast shadows; with only, just the records it lists.
void BuildDepthItems(const CullResults& results, const ReplacementInfo& info, dynamic_array<DepthItem>& items, bool shadowCastersOnly = false,
                     const dynamic_array<int32_t>* only = nullptr);
// How the sorted items are split among draw jobs: count = min(deviceJobs, items / 256 + 1) (at least 1 with
// items), each job items / count items from its start, the last taking the rest.
struct PassJobRange
{
    int32_t first;
    int32_t count;
};
void SplitPassJobs(int32_t itemCount, int32_t deviceJobs, dynamic_array<PassJobRange>& jobs);
// Draws the depth items' shadow-caster passes in the device's jobs (GetJobThreadCount, split as above, each with its own
// copy of the pass state, through ExecuteAsync); the number of draws.
int RenderDepthOfRecords(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                         bool shadowCastersOnly = false, const dynamic_array<int32_t>* only = nullptr);
struct ReplacementItem
{
    uint64_t key;         // DepthSortKey with the replacement subshader
    int32_t record;
    uint32_t sortingKey;  // the renderer's (sorting layer and order)
};
// The records the replacement shader has a subshader for, by the renderers' sorting key, then the key (nearer first
// within one subshader and material), then record order; with only, just the records it lists.
void BuildReplacementItems(const CullResults& results, const ReplacementInfo& info, dynamic_array<ReplacementItem>& items,
                           const dynamic_array<int32_t>* only = nullptr);
// Draws every pass of each record's replacement subshader with the record's material properties, in the items'
// order, in the device's jobs as the depth pass does; the number of draws. The range form draws records [begin, end) in their own order (a camera's
// replacement render, whose records the driver sorted).
int RenderReplacementOfRecords(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                               const dynamic_array<int32_t>* only = nullptr);
int RenderReplacementOfRecordRange(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                                   size_t begin, size_t end);
// A camera rendering with a replacement shader keeps only the records its shader has a subshader for;
// a record without a queue of its material's own takes the replacement shader's.
void KeepReplacementRecords(CullResults& results, const ReplacementInfo& info);
