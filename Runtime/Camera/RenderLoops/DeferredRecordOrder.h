// The order in which the deferred loops draw their opaque records: the sorting layer and order, the queue, the
// statically batched records grouped by batch, then (with front-to-back sorting) coarse distance bands, lightmaps
// and batching keys, nearer first at the end. The light pre-pass breaks the last ties by the node's extra sort word.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Camera/CameraCulling.h"

class Camera;

// Whether the deferred loops sort front to back: opaque sort mode 1, or the default 0 on a GPU that does not remove
// hidden surfaces itself.
bool DeferredSortsFrontToBack(int32_t opaqueSortMode, bool hiddenSurfaceRemoval);

// Strict weak orders over the records' order keys (CameraCulling.h); records equal in every key keep their culling
// order.
bool DeferredRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b, bool frontToBack);
bool LegacyDeferredRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b, bool frontToBack);

// Sorts [begin, end) in place by one of the two orders.
void SortDeferredRecords(VisibleDrawRecord* begin, VisibleDrawRecord* end, bool frontToBack, bool legacy);
// The records [begin, end) of a camera's results in the order of its deferred loop, the direction from the camera's
// opaque sort mode and the device.
void SortCameraDeferredRecords(const Camera& camera, CullResults& results, size_t begin, size_t end, bool legacy);
