/*
 * Matches transform bindings to the Transforms of a hierarchy and later copies evaluated values
 * into them. BindTransforms lists the hierarchy with path hashes, finds a Transform for each
 * binding, lets TrimConstantBindings shorten the constant tail and records the kept bindings in
 * order. WriteTransformValues walks that same list and recounts the value indices per kind, so the
 * order of the bound list is what ties a binding to its value. The bound list holds plain
 * Transform pointers, so it must be bound again before it is used once any of them has been
 * destroyed.
 */
#include "Runtime/Animation/Animator/HierarchyBinding.h"

#include "Runtime/Animation/RecordMemory/ValueArray.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <cmath>
#include <cstring>

namespace
{
// One tolerance serves every form: position and scale units, quaternion components and Euler
// degrees.
constexpr float kConstantTolerance = 1e-5f;
constexpr float kDegreesPerRadian = 57.29577951308232f;
// The rotation order Euler bindings are compared in.
constexpr int kCompareRotationOrder = 4;

const char* NameOf(const Transform& transform)
{
    const GameObject* go = transform.GetGameObject();
    return go != nullptr ? go->GetObjectName() : "";
}

// `crc` is the running register of the parent's path (kInitial for the root, whose path is empty).
void Visit(Transform& node, uint32_t crc, bool isRoot, dynamic_array<VisitedTransform>& out)
{
    // Only the stored hash is finished; children continue from the unfinished register, so each
    // node hashes just its own name and not the whole path. For "Arm/Hand", Arm adds "Arm" to the
    // initial register and Hand then adds "/" and "Hand".
    out.push_back(VisitedTransform{CRC32Table::Finish(crc), &node});
    for (size_t i = 0; i < node.GetChildCount(); ++i)
    {
        Transform* child = node.GetChild(i);
        if (child == nullptr)
            continue;
        uint32_t childCrc = crc;
        // Children of the root get no leading slash, so their path is the bare name;
        // TransformPathHash must be given paths in that same form.
        if (!isRoot)
            childCrc = CRC32Table::Update(childCrc, "/", 1);
        const char* name = NameOf(*child);
        childCrc = CRC32Table::Update(childCrc, name, std::strlen(name));
        Visit(*child, childCrc, false, out);
    }
}

int32_t ValueCount(uint32_t attribute)
{
    // Euler rotations count as 3 values; only the quaternion form has 4.
    return attribute == kBindRotation ? 4 : 3;
}

// The Transform's current local value in the binding's form.
void CurrentValues(const Transform& transform, uint32_t attribute, float values[4])
{
    if (attribute == kBindPosition || attribute == kBindScale)
    {
        const Vector3f v = attribute == kBindPosition ? transform.ReadLocalPosition() : transform.ReadLocalScale();
        values[0] = v.x;
        values[1] = v.y;
        values[2] = v.z;
        return;
    }
    const Quaternionf q = transform.ReadLocalRotation();
    if (attribute == kBindEulerRotation)
    {
        // The conversion result is scaled from radians, so an Euler binding's constants are
        // compared in degrees. The fourth value stays untouched, and ValueCount keeps callers from
        // reading it.
        const Vector3f euler = QuaternionToEuler(q, kCompareRotationOrder);
        values[0] = euler.x * kDegreesPerRadian;
        values[1] = euler.y * kDegreesPerRadian;
        values[2] = euler.z * kDegreesPerRadian;
        return;
    }
    values[0] = q.x;
    values[1] = q.y;
    values[2] = q.z;
    values[3] = q.w;
}
} // namespace

void VisitHierarchy(Transform& root, dynamic_array<VisitedTransform>& out)
{
    out.clear_elements();
    Visit(root, CRC32Table::kInitial, true, out);
}

uint32_t TransformPathHash(const char* path)
{
    return CRC32Table::Of(path, std::strlen(path));
}

int32_t TrimConstantBindings(const TransformBindingList& list, const dynamic_array<BoundTransform>& matches)
{
    int32_t kept = list.constantStart;
    const float* constants = list.constantValues;
    // A null constantValues ends the loop at once and leaves kept at constantStart.
    for (int32_t i = list.constantStart; i < list.count && constants != nullptr; ++i)
    {
        const uint32_t attribute = list.bindings[i].attribute;
        const int32_t count = ValueCount(attribute);
        if (Transform* transform = matches[size_t(i)].transform)
        {
            float current[4] = {};
            CurrentValues(*transform, attribute, current);
            for (int32_t c = 0; c < count; ++c)
                if (std::fabs(current[c] - constants[c]) > kConstantTolerance)
                {
                    // Everything before the last differing binding stays, even if it matches. With
                    // constantStart 5, count 8 and only binding 6 differing, kept is 7: binding 5
                    // stays and binding 7 goes. Cutting only the tail keeps the value indices of
                    // the remaining bindings unchanged.
                    kept = i + 1;
                    break;
                }
        }
        // The values are packed, so the pointer moves on for unbound bindings too: after a
        // quaternion the next binding's values start 4 floats later.
        constants += count;
    }
    return kept;
}

void BindTransforms(const TransformBindingList& list, Transform& root, bool allowConstantOptimization, BoundTransforms& out)
{
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(root, visited);
    dynamic_array<BoundTransform> matches(kMemTempAlloc);
    matches.resize_initialized(size_t(list.count), BoundTransform());
    for (int32_t i = 0; i < list.count; ++i)
    {
        matches[size_t(i)].attribute = list.bindings[i].attribute;
        // Siblings with equal names share a hash; the break gives the binding to the first one
        // visited.
        for (const VisitedTransform& node : visited)
            if (node.pathHash == list.bindings[i].pathHash)
            {
                matches[size_t(i)].transform = node.transform;
                break;
            }
    }
    const int32_t kept = allowConstantOptimization ? TrimConstantBindings(list, matches) : list.count;

    out.bound.clear_elements();
    out.rootPosition = out.rootRotation = out.rootScale = -1;
    out.changeBits = 0;
    // Also true when the optimisation is allowed and the list had no constant run to begin with.
    out.constantsTrimmed = allowConstantOptimization && kept <= list.constantStart;
    int32_t positions = 0;
    int32_t rotations = 0;
    int32_t scales = 0;
    for (int32_t i = 0; i < kept; ++i)
    {
        const BoundTransform& match = matches[size_t(i)];
        // A binding without a Transform is still added, because it owns a value slot that later
        // bindings of its kind count past.
        out.bound.push_back(match);
        const uint32_t attribute = match.attribute;
        // Kinds position, position, rotation, Euler, scale get the indices 0, 1, 0, 1, 0: both
        // rotation forms share one counter.
        int32_t& counter = attribute == kBindPosition ? positions : (attribute == kBindScale ? scales : rotations);
        if (match.transform == &root)
        {
            int32_t& rootIndex = attribute == kBindPosition ? out.rootPosition
                                                            : (attribute == kBindScale ? out.rootScale : out.rootRotation);
            rootIndex = counter;
        }
        ++counter;
        // The bits of 3 are contained in 11, so one bound scale makes the result 11 whatever else
        // is bound.
        if (match.transform != nullptr)
            out.changeBits |= attribute == kBindScale ? 11u : 3u;
    }
}

void WriteTransformValues(const BoundTransforms& bound, const movrel::ValueArray& values, const Transform& root)
{
    uint32_t positions = 0;
    uint32_t rotations = 0;
    uint32_t scales = 0;
    for (const BoundTransform& binding : bound.bound)
    {
        uint32_t* counter = nullptr;
        if (binding.attribute == kBindPosition)
            counter = &positions;
        else if (binding.attribute == kBindScale)
            counter = &scales;
        else if (binding.attribute == kBindRotation || binding.attribute == kBindEulerRotation)
            counter = &rotations;
        else
            continue;
        // The index advances before the skip below. If position 0 belongs to the root and position
        // 1 to Arm, the root is passed over and Arm still reads value 1.
        const uint32_t index = (*counter)++;
        Transform* transform = binding.transform;
        if (transform == nullptr || transform == &root)
            continue;
        // When the value array is shorter than the bindings, the Transforms past its end keep
        // their current values.
        if (binding.attribute == kBindPosition && index < values.positions.count)
        {
            const movrel::float4& v = values.positions[index];
            transform->WriteLocalPositionSilently(Vector3f(v.x, v.y, v.z));
        }
        else if (binding.attribute == kBindScale && index < values.scales.count)
        {
            const movrel::float4& v = values.scales[index];
            transform->WriteLocalScaleSilently(Vector3f(v.x, v.y, v.z));
        }
        else if (binding.attribute != kBindPosition && binding.attribute != kBindScale && index < values.quaternions.count)
        {
            // Euler bindings are read from here as well: their evaluated values arrive as
            // quaternions, not as angles.
            const movrel::float4& q = values.quaternions[index];
            transform->WriteLocalRotationSilently(Quaternionf(q.x, q.y, q.z, q.w));
        }
    }
}
