/*
 * Turns an Avatar's text block into a rig and compiles it into the bytes the asset stores.
 * SetAvatarFields starts a RigSource with a nameless root node, then sends the bones list to
 * ReadBones and the other fields to ReadSetting; the first problem ends the work. The skeleton and
 * pose records get the vectors' addresses only once all fields are read, because a growing vector
 * moves its contents. The Avatar itself is touched in the last step, when the compiled bytes are
 * handed over, so a block refused earlier leaves it as it was.
 */
#include "Tools/ContentBuilder/AvatarContent.h"

#include <cmath>
#include <map>
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Tools/ContentBuilder/AnimationContentValues.h"

namespace
{
using namespace movrel;
using namespace movrel::math;

constexpr const char* kBoneShape =
    "bones = [{ path = \"Hips/...\", position = (x, y, z), bone = \"Hips\" | \"LeftUpperLeg\" | ..., min = (x, y, z), "
    "max = (x, y, z) in degrees, mass = m, length = l }, ...], each node's parent path listed before it";

constexpr float kDegrees = 3.14159265f / 180.0f;
// Limits of a bone the block gives none for: a quarter turn each way about every axis.
constexpr float kDefaultLimit = 90.0f;

using animation_content::Entry;
using animation_content::Fail;
using animation_content::Number;
using animation_content::OnlyFields;

// Reads an optional (x, y, z) into out, each number multiplied by scale. A missing value is a
// success that leaves out as the caller filled it, which is how defaults survive; false means a
// value is there but malformed.
bool Triple(const TextValue* value, float4& out, float scale)
{
    if (value == nullptr)
        return true;
    if (value->kind != TextValue::kTuple || value->numbers.size() != 3)
        return false;
    // The limit applies to the number as written, before scaling. NaN and infinity are refused as
    // well, so the casts below give finite floats.
    for (double v : value->numbers)
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            return false;
    out = math::F4(float(value->numbers[0]) * scale, float(value->numbers[1]) * scale, float(value->numbers[2]) * scale, 0);
    return true;
}

// The index found also addresses the bones and masses arrays of the human record. The match is
// exact, case included, and -1 stands for no such bone.
int BoneIndex(const std::string& name)
{
    for (int b = 0; b < kLastHumanBone; ++b)
        if (name == HumanNameText(kHumanBoneNames, b))
            return b;
    return -1;
}

// The rig as plain records pointing into vectors, compiled by the avatar's own creation into one constant.
struct RigSource
{
    // nodes, ids, rest and paths run in parallel: entry i of each belongs to node i, and entry 0
    // is the root. axes holds entries for human bones alone, reached through a node's axesId.
    std::vector<SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<LimitedAxes> axes;
    std::vector<xform> rest;
    std::vector<std::string> paths;
    // Once linked, these records point into the vectors above and at each other, so from then on
    // the rig must stay in place and the vectors must not grow.
    Skeleton skeleton;
    SkeletonPose pose;
    HumanConstant human;
};

// Appends one node for each list item to a rig that already holds its root as node 0. After a
// failure the rig keeps the items read before the bad one, so the caller has to drop it.
bool ReadBones(const TextField& field, RigSource& rig, AnimationContentProblem& problem)
{
    if (field.value.kind != TextValue::kList || field.value.items.empty() || field.value.items.size() > 200)
        return Fail(problem, field.line, kBoneShape);
    // The empty path stands for the root, so a path without a slash finds its parent at node 0.
    std::map<std::string, int32_t> nodeOf{{"", 0}};
    for (const TextValue& item : field.value.items)
    {
        const int line = animation_content::LineOf(item, field.line);
        if (!OnlyFields(item, {"path", "position", "bone", "min", "max", "mass", "length"}, kBoneShape, problem, line))
            return false;
        const TextValue* path = Entry(item, "path");
        if (path == nullptr || path->kind != TextValue::kText || path->text.empty())
            return Fail(problem, line, kBoneShape);
        // "Hips/Spine" has the parent "Hips", and "Hips" has the empty path. As the parent must
        // already be in nodeOf, a node's parent index is smaller than its own.
        const size_t slash = path->text.rfind('/');
        const std::string parentPath = slash == std::string::npos ? std::string() : path->text.substr(0, slash);
        if (nodeOf.count(path->text) != 0)
            return Fail(problem, line, "the node '" + path->text + "' is given twice");
        if (nodeOf.count(parentPath) == 0)
            return Fail(problem, line, "the parent '" + parentPath + "' of '" + path->text + "' is not listed before it");
        const int32_t node = int32_t(rig.nodes.size());
        xform rest = IdentityTransform();
        if (!Triple(Entry(item, "position"), rest.t, 1.0f))
            return Fail(problem, line, kBoneShape);
        // An axesId of -1 marks a node without limits and stays so unless the item names a human
        // bone.
        SkeletonNode record{nodeOf[parentPath], -1};
        if (const TextValue* bone = Entry(item, "bone"))
        {
            const int index = bone->kind == TextValue::kText ? BoneIndex(bone->text) : -1;
            if (index < 0)
                return Fail(problem, line, "'" + (bone->kind == TextValue::kText ? bone->text : std::string()) +
                                               "' is no human bone (Hips, LeftUpperLeg, ..., Jaw)");
            // Relies on SetAvatarFields having filled bones with -1; another value means an
            // earlier node took this bone.
            if (rig.human.bones[index] != -1)
                return Fail(problem, line, "the human bone '" + bone->text + "' is given twice");
            LimitedAxes axes;
            axes.preQ = math::QuatIdentity();
            axes.postQ = math::QuatIdentity();
            axes.sign = math::F4(1, 1, 1, 1);
            // Limits are kept in radians, so the default 90 becomes about 1.571. A min or max in
            // the text replaces its own default and leaves the other: min = (-30, 0, 0) gives
            // about -0.524 on x while max stays at 1.571.
            axes.min = math::F4(-kDefaultLimit, -kDefaultLimit, -kDefaultLimit, 0) * kDegrees;
            axes.max = math::F4(kDefaultLimit, kDefaultLimit, kDefaultLimit, 0) * kDegrees;
            float mass = 1.0f;
            if (!Triple(Entry(item, "min"), axes.min, kDegrees) || !Triple(Entry(item, "max"), axes.max, kDegrees) ||
                !Number(Entry(item, "mass"), 0.0, 1e6, mass) || !Number(Entry(item, "length"), 0.0, 1e6, axes.length))
                return Fail(problem, line, kBoneShape);
            // Each axis range has to contain 0, so min = (10, 0, 0) is refused. The test runs
            // after the defaults are in, which lets an item give just one of the two limits.
            if (axes.min.x > 0 || axes.min.y > 0 || axes.min.z > 0 || axes.max.x < 0 || axes.max.y < 0 || axes.max.z < 0)
                return Fail(problem, line, "a bone's min limits are at most 0 and its max limits at least 0");
            record.axesId = int32_t(rig.axes.size());
            rig.axes.push_back(axes);
            rig.human.bones[index] = node;
            rig.human.masses[index] = mass;
        }
        else if (Entry(item, "min") != nullptr || Entry(item, "max") != nullptr || Entry(item, "mass") != nullptr ||
                 Entry(item, "length") != nullptr)
            return Fail(problem, line, "only a human bone takes min, max, mass and length");
        // The path is registered only once the item has passed its checks, and the four pushes go
        // together to keep the parallel vectors in step.
        nodeOf[path->text] = node;
        rig.nodes.push_back(record);
        rig.ids.push_back(TransformPathHash(path->text.c_str()));
        rig.rest.push_back(rest);
        rig.paths.push_back(path->text);
    }
    return true;
}

// Writes straight into the human record, so a setting the block leaves out keeps the value the
// record already had.
bool ReadSetting(const TextField& field, HumanConstant& human, AnimationContentProblem& problem)
{
    if (field.name == "scale" || field.name == "armStretch" || field.name == "legStretch" ||
        field.name == "feetSpacing")
    {
        float& value = field.name == "scale"        ? human.scale
                       : field.name == "armStretch" ? human.armStretch
                       : field.name == "legStretch" ? human.legStretch
                                                    : human.feetSpacing;
        const bool scale = field.name == "scale";
        // The scale runs from 1e-4 to 1e4, which shuts out 0; the other three settings may be 0
        // and end at 1.
        if (!Number(&field.value, scale ? 1e-4 : 0.0, scale ? 1e4 : 1.0, value))
            return Fail(problem, field.line, field.name + (scale ? " needs a number above 0" : " needs a number from 0 to 1"));
        return true;
    }
    if (field.name == "twist")
    {
        // Arm, forearm, upper leg and lower leg: the share of each limb bone's twist it keeps.
        float* shares[] = {&human.armTwist, &human.foreArmTwist, &human.upperLegTwist, &human.legTwist};
        if (field.value.kind != TextValue::kTuple || field.value.numbers.size() != 4)
            return Fail(problem, field.line, "twist needs (arm, forearm, upper leg, leg) shares from 0 to 1");
        for (size_t i = 0; i < 4; ++i)
        {
            const double share = field.value.numbers[i];
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too.
            if (!(share >= 0.0 && share <= 1.0))
                return Fail(problem, field.line, "twist needs (arm, forearm, upper leg, leg) shares from 0 to 1");
            *shares[i] = float(share);
        }
        return true;
    }
    return Fail(problem, field.line,
                "Avatar has no field '" + field.name +
                    "' (bones, scale, armStretch, legStretch, feetSpacing, twist)");
}
}  // namespace

// Fields may come in any order, since each fills its own part of the rig. The bones list must be
// there exactly once.
bool SetAvatarFields(Avatar& avatar, const TextBlock& block, AnimationContentProblem& problem)
{
    RigSource rig;
    // The root, with no parent and no axes, has to be entry 0 of each parallel vector before
    // ReadBones numbers its first node 1.
    rig.nodes.push_back(SkeletonNode{-1, -1});
    rig.ids.push_back(TransformPathHash(""));
    rig.rest.push_back(IdentityTransform());
    rig.paths.push_back("");
    HumanConstant& human = rig.human;
    human.root = IdentityTransform();
    for (int b = 0; b < kLastHumanBone; ++b)
    {
        // The mark for a bone without a node is -1 because 0 is a real index, the root's.
        human.bones[b] = -1;
        human.masses[b] = 0.0f;
    }
    bool haveBones = false;
    for (const TextField& field : block.fields)
    {
        if (field.name == "bones")
        {
            // haveBones is tested first, so a second list is never read into the rig. When
            // ReadBones fails, its own message stands.
            if (haveBones || !ReadBones(field, rig, problem))
                return haveBones ? Fail(problem, field.line, "bones is given twice") : false;
            haveBones = true;
        }
        else if (!ReadSetting(field, human, problem))
            return false;
    }
    if (!haveBones)
        return Fail(problem, block.line, std::string("an Avatar needs its ") + kBoneShape);
    // The counts include the root: a block with two bones gives three nodes and three transforms.
    rig.skeleton.nodes.count = uint32_t(rig.nodes.size());
    rig.skeleton.nodes.data = rig.nodes.data();
    rig.skeleton.ids = rig.ids.data();
    rig.skeleton.axes.count = uint32_t(rig.axes.size());
    rig.skeleton.axes.data = rig.axes.empty() ? nullptr : rig.axes.data();
    rig.pose.transforms.count = uint32_t(rig.rest.size());
    rig.pose.transforms.data = rig.rest.data();
    human.skeleton = &rig.skeleton;
    human.defaultPose = &rig.pose;
    if (!HumanConstantIsUsable(human))
    {
        // The check above answers only yes or no, so the reason is worked out here. Bones of this
        // list that have no node are named; when none is missing, the mass is blamed, as ReadBones
        // accepts a mass of 0.
        std::string missing;
        for (int b : {kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot,
                      kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand})
            if (!human.Has(b))
                missing += std::string(missing.empty() ? "" : ", ") + HumanNameText(kHumanBoneNames, b);
        return Fail(problem, block.line,
                    missing.empty() ? std::string("the Avatar's bones have no mass")
                                    : "the Avatar lacks the human bones " + missing);
    }
    memory::MovrelAllocator allocator(kMemTempAlloc);
    AvatarConstant* constant = CreateAvatarConstant(&rig.skeleton, &rig.pose, &rig.pose, &human, nullptr, -1,
                                                    IdentityTransform(), allocator);
    if (constant == nullptr)
        return Fail(problem, block.line, "the Avatar could not be compiled");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*constant, bytes);
    // The bytes are already written out, so the constant goes back to the allocator that made it
    // before the next step can return early.
    DestroyAvatarConstant(constant, allocator);
    if (!avatar.SetStored(bytes))
        return Fail(problem, block.line, "the Avatar does not load (see the log)");
    return true;
}
