// SystemHeapBlockRecord: the exact, process-wide set of system-heap blocks handed out for the
// global operator new. Asking the C library about a pointer it did not hand out is undefined,
// so ownership is answered from this record instead. Sharded by address hash, one small lock
// per shard; storage comes straight from the system heap. It outlives any allocator instance,
// so blocks made before a shutdown are still recognised afterwards.
#pragma once

namespace SystemHeapBlockRecord
{
// False when the record could not grow (the block is then not handed out).
bool Insert(const void* block);
// True when the block was recorded (and now is not).
bool Remove(const void* block);
bool Contains(const void* block);
}  // namespace SystemHeapBlockRecord
