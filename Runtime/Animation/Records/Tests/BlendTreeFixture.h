// Blend trees for the tests, written by the blob writer into one block: a list of nodes with their children and
// the data of their type.
#pragma once

#include "Runtime/Animation/Records/BlendTreeEvaluation.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <deque>
#include <memory>
#include <vector>

namespace movrel::testing
{
// The fixture attaches the 1D or 2D block whenever thresholds or positions are non-empty, whatever
// the type says, and the direct block only for kBlendDirect. A test can therefore build a node
// whose type and data disagree.
struct TreeNodeSource
{
    uint32_t type = kBlend1D;
    uint32_t x = 0;
    uint32_t y = 0;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<float2> positions;
    std::vector<uint32_t> directParameters;
    bool normalize = false;
    uint32_t clip = kNoClip;
    float durationFactor = 1.0f;
};

// A leaf keeps the default type kBlend1D but has no thresholds, so its node gets no 1D block and
// no children.
inline TreeNodeSource Leaf(uint32_t clip, float durationFactor = 1.0f)
{
    TreeNodeSource node;
    node.clip = clip;
    node.durationFactor = durationFactor;
    return node;
}

class BlendTreeFixture
{
public:
    explicit BlendTreeFixture(const std::vector<TreeNodeSource>& sources)
    {
        for (const TreeNodeSource& source : sources)
        {
            // A deque keeps its elements in place as it grows, so the addresses of blend1d,
            // blend2d, direct and node taken below stay good. A vector could move them.
            Owned& owned = m_Owned.emplace_back();
            owned.children = source.children;
            owned.thresholds = source.thresholds;
            owned.positions = source.positions;
            owned.parameters = source.directParameters;
            BlendTreeNodeConstant& node = owned.node;
            node.blendType = source.type;
            node.firstParameter = source.x;
            node.secondParameter = source.y;
            // Point takes a non-const vector and the sources are const, so it is given the copies
            // held in owned.
            Point(node.children, owned.children);
            node.clipIndex = source.clip;
            node.durationFactor = source.durationFactor;
            if (!owned.thresholds.empty())
            {
                Point(owned.blend1d.thresholds, owned.thresholds);
                node.blend1d = &owned.blend1d;
            }
            if (!owned.positions.empty())
            {
                Point(owned.blend2d.positions, owned.positions);
                node.blend2d = &owned.blend2d;
            }
            // Chosen by type, not by content: a direct node without parameters still gets its
            // block, with a count of 0 and a null pointer.
            if (source.type == kBlendDirect)
            {
                Point(owned.direct.parameters, owned.parameters);
                owned.direct.normalize = source.normalize ? 1 : 0;
                node.direct = &owned.direct;
            }
        }
        // Filled after the last node exists and sized once, so the array handed to tree.nodes does
        // not move before the blob is written.
        m_Pointers.resize(m_Owned.size());
        for (size_t i = 0; i < m_Owned.size(); ++i)
            m_Pointers[i].record = &m_Owned[i].node;
        BlendTreeConstant tree;
        Point(tree.nodes, m_Pointers);
        // The tree is a local that ends with the constructor; Tree() reads the blob's record
        // instead, which lives as long as the fixture.
        m_Blob = std::make_unique<BlobRecord<BlendTreeConstant>>(tree);
    }
    const BlendTreeConstant& Tree() const { return **m_Blob; }

private:
    // The array borrows the vector's storage, so the vector must not grow between this call and
    // the writing of the blob.
    template <class T>
    static void Point(OffsetArray<T>& array, std::vector<T>& elements)
    {
        array.count = static_cast<uint32_t>(elements.size());
        array.data = elements.empty() ? nullptr : elements.data();
    }
    struct Owned
    {
        BlendTreeNodeConstant node;
        std::vector<uint32_t> children;
        std::vector<float> thresholds;
        std::vector<float2> positions;
        std::vector<uint32_t> parameters;
        Blend1dData blend1d;
        Blend2dData blend2d;
        BlendDirectData direct;
    };
    std::deque<Owned> m_Owned;
    std::vector<RecordPointer<BlendTreeNodeConstant>> m_Pointers;
    std::unique_ptr<BlobRecord<BlendTreeConstant>> m_Blob;
};
} // namespace movrel::testing
