/*
 * Builds and serves the name tables behind 32-bit identifiers. The binding table is filled once,
 * on the first request, and stays for the life of the program. The human attribute names are
 * assembled from shared text fragments, and the loop order decides an attribute's index. A second
 * list pairs those indices with hashed identifiers and is sorted, so lookup is a binary search.
 * Build and release change the two attribute lists without a lock, so they must not overlap with
 * readers.
 */
#include "Runtime/Animation/Records/AnimationNameTables.h"

#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <algorithm>
#include <mutex>

namespace movrel
{
namespace
{
// A name's position is its entry number in the built table, so inserting or reordering shifts the
// numbers the runtime asks for: "GravityWeight" has to stay at 43.
const char* const kBindingNames[kBindingNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR",
    "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT",
    "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ",
    "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY",
    "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ",
    "DynamicCurve"};

// Five runs of text laid end to end. The HumanNameKind values are the start offsets of these runs
// (0, 5, 8, 12, 37), so adding a text to one run means moving the offsets after it.
const char* const kNameTexts[92] = {
    // fingers
    "Thumb", "Index", "Middle", "Ring", "Little",
    // phalanges
    "Proximal", "Intermediate", "Distal",
    // finger motions
    "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
    // human bones
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    // muscles
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

BindingName g_BindingNames[kBindingNameCount];
std::once_flag g_BindingNamesOnce;

dynamic_array<core::string>& Names()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<core::string>& names = *new dynamic_array<core::string>(kMemDynamicArray);
    return names;
}
dynamic_array<HumanAttributeId>& Ids()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<HumanAttributeId>& ids = *new dynamic_array<HumanAttributeId>(kMemDynamicArray);
    return ids;
}

// Offsets into the human bone run: left foot, right foot, left hand, right hand. Their order sets
// the attribute order.
constexpr int kGoalBones[4] = {5, 6, 18, 19};
// Spine, chest, upper chest, neck, both upper legs and both shoulders: the bones that get
// translation attributes, in attribute order.
constexpr int kTranslationBones[8] = {7, 8, 9, 10, 1, 2, 12, 13};
} // namespace

uint32_t AnimationNameId(const char* name) { return CRC32Table::OfText(name); }

const BindingName* GetBindingNameTable()
{
    // A thread that arrives during the fill waits here until it is complete, so no caller receives
    // a half-built table. The stored name pointers refer to string literals and stay valid.
    std::call_once(g_BindingNamesOnce, [] {
        for (BindingName& entry : g_BindingNames)
            entry = BindingName{};
        for (int i = 0; i < kBindingNameCount; ++i)
            g_BindingNames[i] = BindingName{AnimationNameId(kBindingNames[i]), kBindingNames[i]};
    });
    return g_BindingNames;
}

// Adds the index to the start of the kind's run: kMuscleNames with index 0 gives entry 37, "Spine
// Front-Back". The index is not checked, and one past the end of a run reads the next kind's text.
const char* HumanNameText(HumanNameKind kind, int index) { return kNameTexts[static_cast<int>(kind) + index]; }

void BuildHumanAttributeNames()
{
    // Emptying first lets a repeated build start again at index 0 instead of appending a second
    // set.
    ReleaseHumanAttributeNames();
    dynamic_array<core::string>& names = Names();
    // The groups below add 14, 28, 55, 40 and 24 names, which makes the 161 reserved here.
    names.reserve(kHumanAttributeCount);
    auto add = [&names](const core::string& name) { names.push_back(name); };
    // Indices 0 to 13: "MotionT.x" is 0, "MotionQ.w" is 6 and "RootT.x" is 7.
    for (const char* prefix : {"Motion", "Root"})
        for (const char* suffix : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
            add(core::string(prefix) + suffix);
    // Indices 14 to 41, seven for a goal bone, starting with "LeftFootT.x".
    for (int bone : kGoalBones)
        for (const char* suffix : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
            add(core::string(HumanNameText(kHumanBoneNames, bone)) + suffix);
    // Indices 42 to 96, in the order of the muscle texts.
    for (int m = 0; m < kHumanMuscleCount; ++m)
        add(core::string(HumanNameText(kMuscleNames, m)));
    // Indices 97 to 136, with the motion changing fastest: "LeftHand.Index.Spread" is 97 + 1 * 4 +
    // 1 = 102.
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (int finger = 0; finger < 5; ++finger)
            for (int motion = 0; motion < 4; ++motion)
                add(core::string(hand) + HumanNameText(kFingerNames, finger) + "." +
                    HumanNameText(kFingerMotionNames, motion));
    // Indices 137 to 160, three for a bone, from "SpineTDOF.x" on.
    for (int bone : kTranslationBones)
        for (const char* suffix : {"TDOF.x", "TDOF.y", "TDOF.z"})
            add(core::string(HumanNameText(kHumanBoneNames, bone)) + suffix);

    dynamic_array<HumanAttributeId>& ids = Ids();
    ids.resize_uninitialized(names.size());
    // The position is stored beside the hash because the sort below breaks the match between the
    // two lists.
    for (size_t i = 0; i < names.size(); ++i)
        ids[i] = HumanAttributeId{static_cast<uint32_t>(i), CRC32Table::Of(names[i].c_str(), names[i].size())};
    // FindHumanAttribute searches by halves and depends on this ascending unsigned order.
    std::sort(ids.begin(), ids.end(),
              [](const HumanAttributeId& a, const HumanAttributeId& b) { return a.id < b.id; });
}

void ReleaseHumanAttributeNames()
{
    Names().clear();
    Ids().clear();
}

// Both accessors return the live list, so a release or rebuild changes what a holder of the
// reference sees.
const dynamic_array<core::string>& HumanAttributeNames() { return Names(); }
const dynamic_array<HumanAttributeId>& HumanAttributeIds() { return Ids(); }

int32_t FindHumanAttribute(uint32_t id)
{
    const dynamic_array<HumanAttributeId>& ids = Ids();
    const HumanAttributeId* found = std::lower_bound(
        ids.begin(), ids.end(), id, [](const HumanAttributeId& entry, uint32_t value) { return entry.id < value; });
    // The search stops at the first identifier not below the wanted one, which may be the end or a
    // larger value. With 10, 20 and 30 stored, looking up 25 stops at 30 and must give -1.
    return found != ids.end() && found->id == id ? static_cast<int32_t>(found->index) : -1;
}
} // namespace movrel
