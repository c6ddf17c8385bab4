// The forward render loop over one camera's cull results: opaque records (queue up to 2500) by queue,
// then shader and material, nearer first; transparent records (queue above 2500) by queue, sorting layer
// and order, then farther first. Each record applies its material's passes and draws its node's submesh.
#pragma once
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"

class GfxDevice;
class GrabPassCache;
class Material;
struct PassShaderState;

constexpr int32_t kLastOpaqueQueue = 2500;

// Strict weak orders over draw records (every float compared is finite).
bool OpaqueRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b);
bool TransparentRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b);
// Sorts the records into drawing order: the opaque band first, then the transparent one.
void SortDrawRecords(dynamic_array<VisibleDrawRecord>& records);
// Draws the record's node with the channels of the pass just applied.
void DrawRecordNode(GfxDevice& device, const CullResults& results, const VisibleDrawRecord& record, uint32_t channels);
// Draws the sorted records; the number of pass applications.
int DrawForwardRecords(GfxDevice& device, const CullResults& results);
// The same for records [begin, end) (one band of the sorted records), in the jobs of that many
// workers (-1: the job system's); the number of pass applications. Grab passes grab through grabs
// when given.
int DrawForwardRecordRange(GfxDevice& device, const CullResults& results, size_t begin, size_t end, int workers = -1,
                           GrabPassCache* grabs = nullptr);
// The same for the listed records, in list order (the deferred loops' leftovers).
int DrawForwardRecordList(GfxDevice& device, const CullResults& results, const int32_t* records, size_t count, int workers = -1,
                          GrabPassCache* grabs = nullptr);
// Reserves the grabs of every record's material in grabs, before any record draws; the number of grab
// passes that will grab (a material is asked once per run of neighbouring records).
int PrepareForwardGrabPasses(const CullResults& results, GrabPassCache& grabs);

// One pass of one record to draw: bits 0-7 the pass index in the subshader, 8-15 its pass type (light
// mode), 16-23 the additional light of an additive pass; the flags below.
enum ForwardEntryFlags : uint32_t
{
    kForwardEntryFirstPass = 1u << 24,
    kForwardEntryMultiPass = 1u << 25,
    kForwardEntryGrab = 1u << 26,
};
struct ForwardDrawEntry
{
    int32_t record;
    uint32_t flags;
};
// The forward loop draws passes of types 0 (always), 4 (base) and 5 (additional lights, once per such
// light of the object, ForwardLightingHooks.h), unless the material disables the type.
bool ForwardAcceptPass(int passType, bool hasAddLights, const Material& material);
// The entries of records [begin, end) in record order; true when one of them grabs the screen.
bool BuildForwardDrawEntries(const CullResults& results, size_t begin, size_t end, dynamic_array<ForwardDrawEntry>& entries);
bool BuildForwardDrawEntriesOf(const CullResults& results, const int32_t* records, size_t count, dynamic_array<ForwardDrawEntry>& entries);
// Jobs for the entries: one with a grab pass (it reads what the entries before it drew), else up to
// one per worker with at least kForwardEntriesPerJobMinimum entries each.
constexpr int kForwardEntriesPerJobMinimum = 128;
int ForwardJobCount(size_t entryCount, bool grab, int workers);
struct ForwardJobStats
{
    int passApplications;
    int batches;
    int singleDraws;
};
// One job: its entries through a draw batcher, a batch broken where material, pass, the
// odd-negative-scale or LOD-fade state change (always around additional-light passes). The batcher
// works in keptLists when given.
ForwardJobStats RunForwardJob(GfxDevice& device, const CullResults& results, const ForwardDrawEntry* entries, size_t count, PassShaderState& passState,
                              GrabPassCache* grabs = nullptr, DrawBatcher::Lists* keptLists = nullptr);
// The loop keeps its sort and draw working arrays from frame to frame; this frees them (when no draw or
// sort has them out).
void FreeKeptForwardLoopArrays();
