// Test fixtures for the runtime records: constants made from a list of element types, value arrays filled from
// lists, and tolerant comparisons of 4-float vectors.
#pragma once

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/Skeleton.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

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
// A record tree laid out by the blob writer into one block of its own: what a stored constant is.
template <class T>
class BlobRecord
{
public:
    explicit BlobRecord(T& source) { m_Record = CloneRecord(source, m_Allocator, m_Length); }
    ~BlobRecord() { m_Allocator.Deallocate(m_Record); }
    BlobRecord(const BlobRecord&) = delete;
    BlobRecord& operator=(const BlobRecord&) = delete;
    T& operator*() const { return *m_Record; }
    T* operator->() const { return m_Record; }
    T* Get() const { return m_Record; }
    size_t Length() const { return m_Length; }

private:
    memory::MovrelAllocator m_Allocator{kMemAnimation};
    size_t m_Length = 0;
    T* m_Record = nullptr;
};

// A skeleton of the given parents (identifiers 1000 + i unless given) and limited axes, written into one block.
inline BlobRecord<Skeleton>* MakeSkeleton(std::vector<int32_t> parents, std::vector<uint32_t> ids = {},
                                          std::vector<LimitedAxes> axes = {}, std::vector<int32_t> axesIds = {})
{
    std::vector<SkeletonNode> nodes(parents.size());
    for (size_t i = 0; i < parents.size(); ++i)
        nodes[i] = SkeletonNode{parents[i], i < axesIds.size() ? axesIds[i] : -1};
    if (ids.empty())
        for (size_t i = 0; i < parents.size(); ++i)
            ids.push_back(static_cast<uint32_t>(1000 + i));
    Skeleton source;
    source.nodes.count = static_cast<uint32_t>(nodes.size());
    source.nodes.data = nodes.empty() ? nullptr : nodes.data();
    source.ids = ids.empty() ? nullptr : ids.data();
    source.axes.count = static_cast<uint32_t>(axes.size());
    source.axes.data = axes.empty() ? nullptr : axes.data();
    return new BlobRecord<Skeleton>(source);
}

inline xform MakeTransform(const float4& t, const float4& q = math::QuatIdentity(),
                           const float4& s = math::F4(1, 1, 1, 1))
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}
} // namespace movrel::testing
