// Test fixtures for the runtime records: constants made from a list of element types, value arrays filled from
// lists, and tolerant comparisons of 4-float vectors.
#pragma once

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace movrel::testing
{
// A constant whose element i has type types[i], id 100 + i, and the next index of its kind.
inline ValueArrayConstant* MakeConstant(std::initializer_list<uint32_t> types, memory::Allocator& allocator)
{
    ValueArrayConstant* constant =
        CreateValueArrayConstantOfType(kUnsetType, static_cast<uint32_t>(types.size()), allocator);
    uint32_t next[11] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        const uint32_t kind = type == kTriggerType ? kBoolType : type;
        constant->values[i] = ValueConstant{100 + i, type, next[kind]++};
        ++i;
    }
    return constant;
}

inline void ExpectNear4(const float4& actual, const float4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
} // namespace movrel::testing
