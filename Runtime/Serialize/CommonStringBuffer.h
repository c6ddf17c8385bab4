// CommonStringBuffer: the constant block of 101 frequent type and field names (each NUL-terminated,
// then one more NUL, the empty name) that type trees refer to by offset with bit 31 set. The block is
// part of the stored format. CommonStringPool::Find maps a text to its copy inside the block.
#pragma once
#include <cstdint>

enum : uint32_t
{
    kCommonStringBufferSize = 1058,
    kCommonStringCount = 102,  // the 101 names and the final empty name
    kCommonStringFlag = 0x80000000u,
    kCommonString_Empty = 1057,
    kCommon_AABB = 0,
    kCommon_Array = 49,
    kCommon_Base = 55,
    kCommon_bool = 76,
    kCommon_char = 81,
    kCommon_data = 106,
    kCommon_double = 117,
    kCommon_first = 155,
    kCommon_float = 161,
    kCommon_int = 222,
    kCommon_map = 241,
    kCommon_m_GameObject = 374,
    kCommon_m_Script = 490,
    kCommon_pair = 543,
    kCommon_Quaternionf = 741,
    kCommon_second = 778,
    kCommon_set = 785,
    kCommon_short = 789,
    kCommon_size = 795,
    kCommon_SInt16 = 800,
    kCommon_SInt32 = 807,
    kCommon_SInt64 = 814,
    kCommon_SInt8 = 821,
    kCommon_string = 840,
    kCommon_TypelessData = 894,
    kCommon_UInt16 = 907,
    kCommon_UInt32 = 914,
    kCommon_UInt64 = 921,
    kCommon_UInt8 = 928,
    kCommon_unsigned_int = 934,
    kCommon_vector = 981,
    kCommon_Vector2f = 988,
    kCommon_Vector3f = 997,
    kCommon_m_ScriptingClassIdentifier = 1015,
    kCommon_Type_ = 1051,
};

extern const char kCommonStringBuffer[kCommonStringBufferSize];

inline const char* CommonString(uint32_t offset)
{
    return kCommonStringBuffer + offset;
}
inline bool IsInCommonStringBuffer(const char* text)
{
    return text >= kCommonStringBuffer && text < kCommonStringBuffer + kCommonStringBufferSize;
}

namespace CommonStringPool
{
// Null for null; a pointer into the block unchanged; else the block's copy of the text or null.
const char* Find(const char* text);
}
