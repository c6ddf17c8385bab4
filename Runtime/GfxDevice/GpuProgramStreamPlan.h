// The finished value streams a parameter table keeps for GpuProgramParamTable::WriteValueStream, and the
// few it keeps at once: materials that share a program each have their own sheet, so a table drawn with
// several materials in turn finds each one's stream ready instead of building it again on every draw.
// Internal to the table's own sources.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct BuiltinShaderValues;

struct GpuProgramPlanFill
{
    const uint8_t* source;   // inside a sheet's value buffer, the built-ins or the plan's image
    uint32_t destination;
    uint32_t bytes;
};

// One value that starts right after its block header: the header word goes with the copy.
struct GpuProgramPlanValue
{
    const uint8_t* source;
    uint32_t header;         // the block header word, written at destination - 4
    uint32_t destination;
};

struct GpuProgramPlanTexture
{
    const int32_t* textureID;   // the record's texture ID in its sheet, or a zero word when neither sheet has the texture
    uint32_t destination;       // of the texture ID word
    uint32_t param;             // index of the texture parameter
};

// A plan is the finished stream for one pair of sheet layouts, with the places whose bytes change from
// draw to draw: values copied from a sheet or the built-ins, and texture and buffer words. A write copies
// only the image bytes no value covers; a single vector or matrix carries its block header with it, so a
// table of plain values is written in one pass with no byte copied twice.
struct GpuProgramStreamPlan
{
    dynamic_array<uint8_t> image{kMemShader};
    // In order: the image bytes no value covers, any other value copy, the buffer words.
    dynamic_array<GpuProgramPlanFill> copies{kMemShader};
    dynamic_array<GpuProgramPlanValue> vectors{kMemShader};    // 16 bytes after their header
    dynamic_array<GpuProgramPlanValue> matrices{kMemShader};   // 64 bytes after their header
    dynamic_array<GpuProgramPlanTexture> textures{kMemShader};
};

// What a plan was built for. A sheet's layout stamp is unique in the process and changes whenever its
// value buffer moves, so the two stamps (0 for no sheet) and the built-ins cover every pointer the plan
// holds; a plan kept for a sheet since destroyed is never matched again. A key without built-ins is free.
struct GpuProgramPlanKey
{
    uint64_t localStamp = 0;
    uint64_t globalStamp = 0;
    const BuiltinShaderValues* builtins = nullptr;

    bool Matches(uint64_t local, uint64_t global, const BuiltinShaderValues* values) const
    {
        return builtins == values && localStamp == local && globalStamp == global;
    }
};

class GpuProgramStreamPlans
{
public:
    // Eight pairs of layouts: a program drawn with more materials than that in turn builds again as it
    // did with one plan, while each plan costs the table its stream's size and its copy lists.
    enum { kSlots = 8 };

    GpuProgramStreamPlans() = default;
    ~GpuProgramStreamPlans();
    GpuProgramStreamPlans(const GpuProgramStreamPlans&) = delete;
    GpuProgramStreamPlans& operator=(const GpuProgramStreamPlans&) = delete;

    // The thread that first writes a stream from the table owns its plans; other threads take the lookup
    // path, so the owner reads and rebuilds plans without taking a lock on every draw.
    bool OwnedByThisThread()
    {
        static thread_local char s_ThreadToken;
        const uintptr_t self = reinterpret_cast<uintptr_t>(&s_ThreadToken);
        uintptr_t owner = m_Owner.load(std::memory_order_acquire);
        if (owner == self)
            return true;
        return owner == 0 && m_Owner.compare_exchange_strong(owner, self, std::memory_order_acq_rel);
    }

    // The plan of the last write when it was built for these layouts, else null.
    const GpuProgramStreamPlan* Current(uint64_t local, uint64_t global, const BuiltinShaderValues* builtins) const
    {
        return m_CurrentKey.Matches(local, global, builtins) ? &m_Current : nullptr;
    }

    // Makes the kept plan for these layouts current. When none is kept, mustBuild is set and the returned
    // plan is to be built by the caller before it writes from it: the current plan's own memory when it
    // holds none yet, else a free slot's or the least recently used plan's (the current one is kept).
    GpuProgramStreamPlan& Select(uint64_t local, uint64_t global, const BuiltinShaderValues* builtins, bool& mustBuild);

    // Every plan forgotten (the table changed); their memory is kept for the next ones.
    void Forget();

private:
    enum { kKept = kSlots - 1 };

    // The current plan lives in place, beside its key, so a write from it reads no further pointer than
    // one plan alone did; a change of layouts swaps it with a kept one (the arrays' storage moves with them,
    // so the copies' pointers into a plan's image stay valid).
    std::atomic<uintptr_t> m_Owner{0};
    GpuProgramPlanKey m_CurrentKey;
    GpuProgramStreamPlan m_Current;
    uint64_t m_Clock = 0;
    GpuProgramPlanKey m_Keys[kKept];
    uint64_t m_LastUse[kKept] = {};   // the clock when the plan stopped being current
    GpuProgramStreamPlan* m_Plans[kKept] = {};
};
