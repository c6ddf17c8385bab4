// The forward render loop over one camera's cull results: opaque records (queue up to 2500) by queue,
// then shader and material, nearer first; transparent records (queue above 2500) by queue, sorting layer
// and order, then farther first. Each record applies its material's passes and draws its node's submesh.
#pragma once
#include "Runtime/Camera/CameraCulling.h"

class GfxDevice;
class GrabPassCache;

constexpr int32_t kLastOpaqueQueue = 2500;

// Strict weak orders over draw records (every float compared is finite).
bool OpaqueRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b);
bool TransparentRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b);
// Sorts the records into drawing order: the opaque band first, then the transparent one.
void SortDrawRecords(dynamic_array<VisibleDrawRecord>& records);
// Draws the sorted records; the number of pass applications.
int DrawForwardRecords(GfxDevice& device, const CullResults& results);
// The same for records [begin, end) (one band of the sorted records); grab passes grab through grabs
// when given.
int DrawForwardRecordRange(GfxDevice& device, const CullResults& results, size_t begin, size_t end, GrabPassCache* grabs = nullptr);
// Reserves the grabs of every record's material in grabs, before any record draws; the number of grab
// passes that will grab (a material is asked once per run of neighbouring records).
int PrepareForwardGrabPasses(const CullResults& results, GrabPassCache& grabs);
