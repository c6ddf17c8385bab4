#include "Libraries/libcorvan/vm/ClassThreadStatics.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
std::atomic<uint32_t> s_BlockCount{0};
std::atomic<uint32_t> s_BlockSizes[kMaxThreadStaticBlocks];
} // namespace

int32_t ReserveThreadStaticBlock(uint32_t size)
{
    uint32_t index = s_BlockCount.load(std::memory_order_relaxed);
    do
    {
        if (index >= kMaxThreadStaticBlocks)
            return -1;
    } while (!s_BlockCount.compare_exchange_weak(index, index + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    s_BlockSizes[index].store(size, std::memory_order_release);
    return static_cast<int32_t>(index);
}

uint32_t ThreadStaticBlockSize(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= s_BlockCount.load(std::memory_order_acquire))
        return 0;
    return s_BlockSizes[index].load(std::memory_order_acquire);
}

uint32_t ThreadStaticBlockCount()
{
    return s_BlockCount.load(std::memory_order_acquire);
}

void ClearThreadStaticBlocks()
{
    for (std::atomic<uint32_t>& size : s_BlockSizes)
        size.store(0, std::memory_order_relaxed);
    s_BlockCount.store(0, std::memory_order_release);
}
} // namespace corvan::vm
