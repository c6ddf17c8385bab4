// A state machine described as plain sources (states, transitions, conditions, junctions, one-leaf or 1D blend
// trees) and the builder that lays its records out, each piece kept by the builder until the machine is written into
// one block by the blob writer: what the content builder compiles a controller with, and what the tests build theirs
// with.
#pragma once

#include "Runtime/Animation/Records/ControllerRecords.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace movrel
{
struct ConditionSource
{
    uint32_t mode;
    uint32_t parameter;
    float threshold = 0.0f;
};
struct TransitionSource
{
    uint32_t destination = 0;
    std::vector<ConditionSource> conditions;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitPoint = 0.0f;
    bool useExitPoint = false;
    bool fixed = false;
    int32_t interruptSource = 0;
    bool ordered = false;
    bool selfAllowed = false;
    // The transition's full path, short and user name hashes.
    uint32_t fullNameID = 0;
    uint32_t nameID = 0;
    uint32_t userID = 0;
};
// A 1D blend tree over one float parameter: each child a clip at its threshold (rising).
struct BlendChildSource
{
    uint32_t clip = 0;
    float threshold = 0.0f;
};
struct BlendSource
{
    uint32_t parameter = 0;
    std::vector<BlendChildSource> children;
};
struct StateSource
{
    // The state's full path hash, and the hashes of its short name and of its path without the layer.
    uint32_t id = 0;
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    std::vector<TransitionSource> transitions;
    // Per motion set the clip its one-leaf tree plays, kNoClip for no tree.
    std::vector<uint32_t> clips = {0};
    // With children, motion set 0 plays this tree instead of its one leaf.
    BlendSource blend;
    float speed = 1.0f;
    uint32_t speedParameter = 0;
    // A human avatar's feet reach the clip's foot goals by IK.
    bool footIK = false;
};
struct JunctionSource
{
    bool entry = true;
    uint32_t id = 0;
    std::vector<std::pair<uint32_t, std::vector<ConditionSource>>> transitions;
};
struct MachineSource
{
    std::vector<StateSource> states;
    std::vector<TransitionSource> anyState;
    std::vector<JunctionSource> junctions;
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;
};

// Keeps every piece a machine's records point at, then writes the machine into one block.
class MachineBuilder
{
public:
    StateGraphConstant* Build(const MachineSource& source)
    {
        StateGraphConstant& graph = Make<StateGraphConstant>();
        std::vector<RecordPointer<StateConstant>>& states = MakeVector<RecordPointer<StateConstant>>();
        states.resize(source.states.size());
        for (size_t i = 0; i < source.states.size(); ++i)
            states[i].record = &MakeState(source.states[i]);
        Point(graph.m_States, states);
        graph.m_AnyStateTransitions = MakeTransitions(source.anyState);
        std::vector<RecordPointer<JunctionConstant>>& junctions = MakeVector<RecordPointer<JunctionConstant>>();
        junctions.resize(source.junctions.size());
        for (size_t i = 0; i < source.junctions.size(); ++i)
        {
            JunctionConstant& j = Make<JunctionConstant>();
            j.m_IsEntry = source.junctions[i].entry ? 1 : 0;
            j.m_JunctionFullNameID = source.junctions[i].id;
            std::vector<RecordPointer<JunctionTransitionConstant>>& list =
                MakeVector<RecordPointer<JunctionTransitionConstant>>();
            list.resize(source.junctions[i].transitions.size());
            for (size_t k = 0; k < list.size(); ++k)
            {
                JunctionTransitionConstant& t = Make<JunctionTransitionConstant>();
                t.m_Destination = source.junctions[i].transitions[k].first;
                t.m_Conditions = MakeConditions(source.junctions[i].transitions[k].second);
                list[k].record = &t;
            }
            Point(j.m_Transitions, list);
            junctions[i].record = &j;
        }
        Point(graph.m_Junctions, junctions);
        graph.m_DefaultStateIndex = source.defaultState;
        graph.m_MotionSetCount = source.motionSets;
        return &graph;
    }

    template <class T>
    T& Make()
    {
        m_Objects.push_back(std::make_shared<Holder<T>>());
        return static_cast<Holder<T>*>(m_Objects.back().get())->value;
    }
    template <class T>
    std::vector<T>& MakeVector()
    {
        return Make<std::vector<T>>();
    }
    template <class T>
    static void Point(OffsetArray<T>& array, std::vector<T>& elements)
    {
        array.count = static_cast<uint32_t>(elements.size());
        array.data = elements.empty() ? nullptr : elements.data();
    }

private:
    struct HolderBase
    {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase
    {
        T value{};
    };

    ConditionList MakeConditions(const std::vector<ConditionSource>& sources)
    {
        std::vector<RecordPointer<TransitionTestConstant>>& list = MakeVector<RecordPointer<TransitionTestConstant>>();
        list.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
        {
            TransitionTestConstant& c = Make<TransitionTestConstant>();
            c.m_Mode = sources[i].mode;
            c.m_ParameterID = sources[i].parameter;
            c.m_Threshold = sources[i].threshold;
            list[i].record = &c;
        }
        ConditionList result;
        Point(result, list);
        return result;
    }
    TransitionList MakeTransitions(const std::vector<TransitionSource>& sources)
    {
        std::vector<RecordPointer<TransitionRuleConstant>>& list = MakeVector<RecordPointer<TransitionRuleConstant>>();
        list.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const TransitionSource& s = sources[i];
            TransitionRuleConstant& t = Make<TransitionRuleConstant>();
            t.m_Conditions = MakeConditions(s.conditions);
            t.m_Destination = s.destination;
            t.m_Duration = s.duration;
            t.m_Offset = s.offset;
            t.m_ExitPoint = s.exitPoint;
            t.m_UseExitPoint = s.useExitPoint ? 1 : 0;
            t.m_DurationIsFixed = s.fixed ? 1 : 0;
            t.m_InterruptSource = s.interruptSource;
            t.m_InterruptOrdered = s.ordered ? 1 : 0;
            t.m_SelfAllowed = s.selfAllowed ? 1 : 0;
            t.m_TransitionFullNameID = s.fullNameID;
            t.m_TransitionNameID = s.nameID;
            t.m_TransitionUserID = s.userID;
            list[i].record = &t;
        }
        TransitionList result;
        Point(result, list);
        return result;
    }
    // The root blends its children (nodes 1 to n, each a leaf playing its clip) by the parameter's value.
    void MakeBlend1d(const BlendSource& blend, std::vector<RecordPointer<BlendTreeNodeConstant>>& nodes)
    {
        BlendTreeNodeConstant& root = Make<BlendTreeNodeConstant>();
        root.blendType = kBlend1D;
        root.firstParameter = blend.parameter;
        std::vector<uint32_t>& children = MakeVector<uint32_t>();
        std::vector<float>& thresholds = MakeVector<float>();
        Blend1dData& data = Make<Blend1dData>();
        nodes.push_back({});
        nodes[0].record = &root;
        for (const BlendChildSource& child : blend.children)
        {
            children.push_back(static_cast<uint32_t>(nodes.size()));
            thresholds.push_back(child.threshold);
            BlendTreeNodeConstant& leaf = Make<BlendTreeNodeConstant>();
            leaf.clipIndex = child.clip;
            nodes.push_back({});
            nodes.back().record = &leaf;
        }
        Point(root.children, children);
        Point(data.thresholds, thresholds);
        root.blend1d = &data;
    }
    StateConstant& MakeState(const StateSource& source)
    {
        StateConstant& state = Make<StateConstant>();
        state.m_Transitions = MakeTransitions(source.transitions);
        std::vector<int32_t>& indices = MakeVector<int32_t>();
        std::vector<RecordPointer<BlendTreeConstant>>& trees = MakeVector<RecordPointer<BlendTreeConstant>>();
        for (uint32_t clip : source.clips)
        {
            if (clip == kNoClip)
            {
                indices.push_back(-1);
                continue;
            }
            const bool blended = indices.empty() && !source.blend.children.empty();
            indices.push_back(static_cast<int32_t>(trees.size()));
            std::vector<RecordPointer<BlendTreeNodeConstant>>& nodes = MakeVector<RecordPointer<BlendTreeNodeConstant>>();
            if (blended)
                MakeBlend1d(source.blend, nodes);
            else
            {
                BlendTreeNodeConstant& leaf = Make<BlendTreeNodeConstant>();
                leaf.clipIndex = clip;
                nodes.push_back({});
                nodes[0].record = &leaf;
            }
            BlendTreeConstant& tree = Make<BlendTreeConstant>();
            Point(tree.nodes, nodes);
            trees.push_back({});
            trees.back().record = &tree;
        }
        Point(state.m_MotionSetBlendTreeIndices, indices);
        Point(state.m_BlendTrees, trees);
        state.m_FullNameID = source.id;
        state.m_LocalNameID = source.nameID;
        state.m_PathID = source.pathID;
        state.m_Speed = source.speed;
        state.m_FootIKFlag = source.footIK ? 1 : 0;
        state.m_SpeedParameterID = source.speedParameter;
        return state;
    }

    std::deque<std::shared_ptr<HolderBase>> m_Objects;
};

} // namespace movrel
