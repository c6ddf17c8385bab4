/*
 * Fills animation clips, avatar masks, animator controllers and avatars from parsed text blocks
 * and reports the first problem with its line. SetAnimationAssetFields picks the reader by the
 * object's type. The clip, mask and controller readers gather a whole block first and hand it to
 * the asset at the end, so a problem in the text leaves the asset unwritten. A controller is read
 * in two passes, parameters before layers, into one ControllerText, which is then compiled to
 * bytes and stored together with its names, clips and masks.
 */
#include "Tools/ContentBuilder/AnimationAssetFields.h"

#include <cmath>
#include <map>
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/ControllerSource.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Tools/ContentBuilder/AnimationContentValues.h"
#include "Tools/ContentBuilder/AvatarContent.h"

namespace
{
using movrel::ControllerSource;

// The CRC32 of the name's bytes, the id by which parameters, layers and states are referred to in
// the compiled controller.
uint32_t NameHash(const std::string& name)
{
    return CRC32Table::Of(name.data(), name.size());
}

using animation_content::Entry;
using animation_content::Fail;
using animation_content::LineOf;
using animation_content::Number;
using animation_content::OnlyFields;

// Takes Entry's result as it is: null for a missing entry fails like a value of another kind or an
// empty text. On failure out keeps what it held.
bool Text(const TextValue* value, std::string& out)
{
    if (value == nullptr || value->kind != TextValue::kText || value->text.empty())
        return false;
    out = value->text;
    return true;
}

// The index of a human attribute by name, when it and the next two are in the table.
bool HumanCurveAttribute(const std::string& name, uint32_t& index)
{
    // The table is built on first use, so it must be filled before it is searched.
    if (movrel::HumanAttributeNames().empty())
        movrel::BuildHumanAttributeNames();
    const auto& names = movrel::HumanAttributeNames();
    // A human curve drives three attributes in a row, so the last two names cannot begin one: of
    // 10 names, only indices 0 to 7 can match.
    for (size_t i = 0; i + 2 < names.size(); ++i)
        if (name == names[i].c_str())
        {
            index = uint32_t(i);
            return true;
        }
    return false;
}

// The fields may come in any order. A sampleRate or loop that is not given keeps the default of
// SampledCurves; the curves themselves are required.
bool SetClipFields(AnimationClip& clip, const TextBlock& block, AnimationContentProblem& problem)
{
    SampledCurves curves;
    bool haveCurves = false;
    for (const TextField& field : block.fields)
    {
        if (field.name == "sampleRate")
        {
            // The range is tested as a negated "inside", so a NaN, which fails both comparisons,
            // is refused as well.
            if (field.value.kind != TextValue::kNumber || !(field.value.number > 0.0 && field.value.number <= 1000.0))
                return Fail(problem, field.line, "sampleRate needs a number above 0 and at most 1000");
            curves.sampleRate = float(field.value.number);
        }
        else if (field.name == "loop")
        {
            if (field.value.kind != TextValue::kBool)
                return Fail(problem, field.line, "loop needs true or false");
            curves.loop = field.value.flag ? 1 : 0;
        }
        else if (field.name == "curves")
        {
            if (!ReadSampledCurves(field, curves, problem))
                return false;
            haveCurves = true;
        }
        else
            return Fail(problem, field.line, "AnimationClip has no field '" + field.name + "' (sampleRate, loop, curves)");
    }
    // The clip is touched only here, after each field has been accepted. SetCurves may still
    // refuse the set, and that is reported with the same message as missing curves.
    if (!haveCurves || !clip.SetCurves(curves))
        return Fail(problem, block.line, "an AnimationClip needs its curves");
    return true;
}

constexpr const char* kMaskShape = "bodyParts = [13 bools], elements = [{ path = \"...\", weight = 0 to 1 }, ...]";

// Neither field is required: an empty block stores the defaults of AvatarMaskRecord.
bool SetMaskFields(AvatarMask& mask, const TextBlock& block, AnimationContentProblem& problem)
{
    AvatarMaskRecord record;
    for (const TextField& field : block.fields)
    {
        if (field.name == "bodyParts")
        {
            if (field.value.kind != TextValue::kList || field.value.items.size() != kMaskPartCount)
                return Fail(problem, field.line, kMaskShape);
            // The position in the list is the number of the body part, so the order of the bools
            // matters and none may be left out.
            for (int part = 0; part < kMaskPartCount; ++part)
            {
                if (field.value.items[part].kind != TextValue::kBool)
                    return Fail(problem, field.line, kMaskShape);
                record.bodyParts[part] = field.value.items[part].flag ? 1 : 0;
            }
        }
        else if (field.name == "elements" && field.value.kind == TextValue::kList)
        {
            for (const TextValue& item : field.value.items)
            {
                const int line = LineOf(item, field.line);
                AvatarMaskElement element;
                const TextValue* path = Entry(item, "path");
                if (!OnlyFields(item, {"path", "weight"}, kMaskShape, problem, line))
                    return false;
                // The path must be a text but may be empty, which is why its kind is tested here
                // instead of calling Text, which refuses empty ones.
                if (path == nullptr || path->kind != TextValue::kText || !Number(Entry(item, "weight"), 0.0, 1.0, element.weight))
                    return Fail(problem, line, kMaskShape);
                element.path = path->text.c_str();
                record.elements.push_back(element);
            }
        }
        else
            return Fail(problem, field.line, "AvatarMask has no field '" + field.name + "' (" + kMaskShape + ")");
    }
    mask.SetRecord(record);
    return true;
}

// What the controller's text names while it is read: the names its hashes stand for, the clips in first-use
// order, the parameters by name.
struct ControllerText
{
    // The parameters and layers in text order, the input of WriteControllerConstant.
    ControllerSource source;
    // Stored with the controller as two parallel arrays, so a hash can be turned back into its
    // name.
    std::map<uint32_t, std::string> names;
    dynamic_array<PPtr<AnimationClip>> clips{kMemTempAlloc};
    // One entry per layer, in layer order; a layer without a mask has an empty reference here.
    dynamic_array<PPtr<AvatarMask>> masks{kMemTempAlloc};
    // Set once any layer names a mask; while it is false the masks are dropped before storing.
    bool anyMask = false;
    // Filled by ReadParameters; conditions and blend trees look up here whether a parameter exists
    // and has a type they can use.
    std::map<std::string, uint32_t> parameterTypes;

    // Hashes a name and remembers it for the stored name table. Where the name has already been
    // through here, as with a parameter named by a condition, NameHash alone is enough.
    uint32_t Name(const std::string& name)
    {
        const uint32_t hash = NameHash(name);
        names[hash] = name;
        return hash;
    }
    // Clips are told apart by instance ID, so a clip used again gets its first index back: states
    // playing A, B, A get 0, 1, 0. The search is linear over the clips found so far.
    uint32_t ClipIndex(const AnimationClip& clip)
    {
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].GetInstanceID() == clip.GetInstanceID())
                return uint32_t(i);
        clips.push_back(PPtr<AnimationClip>(&clip));
        return uint32_t(clips.size() - 1);
    }
};

constexpr const char* kParameterShape = "{ name = \"...\", type = \"float\" | \"int\" | \"bool\" | \"trigger\", default = v }";

bool ReadParameters(const TextField& field, ControllerText& text, AnimationContentProblem& problem)
{
    // An empty list is accepted, since a controller may do without parameters.
    if (field.value.kind != TextValue::kList || field.value.items.size() > 256)
        return Fail(problem, field.line, std::string("parameters needs [") + kParameterShape + ", ...]");
    for (const TextValue& item : field.value.items)
    {
        const int line = LineOf(item, field.line);
        if (!OnlyFields(item, {"name", "type", "default"}, kParameterShape, problem, line))
            return false;
        std::string name, type;
        if (!Text(Entry(item, "name"), name) || !Text(Entry(item, "type"), type))
            return Fail(problem, line, kParameterShape);
        // Conditions and blend trees refer to a parameter by name alone, so a second one of the
        // same name could not be told from the first.
        if (text.parameterTypes.count(name) != 0)
            return Fail(problem, line, "the parameter '" + name + "' is given twice");
        movrel::ParameterSource p;
        p.id = text.Name(name);
        const TextValue* value = Entry(item, "default");
        if (type == "float")
        {
            p.type = movrel::kFloatType;
            if (!Number(value, -1e9, 1e9, p.defaultFloat))
                return Fail(problem, line, "a float parameter's default is a number");
        }
        else if (type == "int")
        {
            p.type = movrel::kIntType;
            float whole = 0.0f;
            // The number arrives as a float and must equal its own floor: -3 passes, 2.5 has the
            // floor 2 and is refused.
            if (!Number(value, -1e9, 1e9, whole) || std::floor(whole) != whole)
                return Fail(problem, line, "an int parameter's default is a whole number");
            p.defaultInt = int32_t(whole);
        }
        else if (type == "bool" || type == "trigger")
        {
            p.type = type == "bool" ? movrel::kBoolType : movrel::kTriggerType;
            // Any default on a trigger is an error, even false. A bool without a default starts as
            // false.
            if (value != nullptr && (value->kind != TextValue::kBool || type == "trigger"))
                return Fail(problem, line, "a bool parameter's default is true or false; a trigger has none");
            p.defaultBool = value != nullptr && value->flag;
        }
        else
            return Fail(problem, line, kParameterShape);
        // Entered only after the type and default have passed, so the map holds complete
        // parameters.
        text.parameterTypes[name] = p.type;
        text.source.parameters.push_back(p);
    }
    return true;
}

constexpr const char* kConditionShape =
    "{ mode = \"if\" | \"ifNot\" | \"greater\" | \"less\" | \"equals\" | \"notEqual\", parameter = \"...\", threshold = x }";

// Reads one test of a transition. The parameters must have been read before, because the mode is
// checked against the type of the parameter it names.
bool ReadCondition(const TextValue& item, int line, ControllerText& text, movrel::ConditionSource& condition,
                   AnimationContentProblem& problem)
{
    if (!OnlyFields(item, {"mode", "parameter", "threshold"}, kConditionShape, problem, line))
        return false;
    std::string mode, parameter;
    if (!Text(Entry(item, "mode"), mode) || !Text(Entry(item, "parameter"), parameter) ||
        !Number(Entry(item, "threshold"), -1e9, 1e9, condition.threshold))
        return Fail(problem, line, kConditionShape);
    const auto type = text.parameterTypes.find(parameter);
    if (type == text.parameterTypes.end())
        return Fail(problem, line, "the condition names no parameter '" + parameter + "'");
    const bool flag = type->second == movrel::kBoolType || type->second == movrel::kTriggerType;
    static const std::pair<const char*, uint32_t> kModes[] = {{"if", 1}, {"ifNot", 2}, {"greater", 3}, {"less", 4}, {"equals", 6}, {"notEqual", 7}};
    // Zero means that no known mode was matched; the values in the table start at 1.
    condition.mode = 0;
    for (const auto& m : kModes)
        if (mode == m.first)
            condition.mode = m.second;
    if (condition.mode == 0)
        return Fail(problem, line, kConditionShape);
    // A bool or trigger takes only "if" and "ifNot" (1 and 2), a number only the others, and
    // "equals" and "notEqual" (6 and 7) need an int. For a float with "equals", flag is false and
    // 6 is above 2, so the first test lets it through, but the second refuses it because the type
    // is not int.
    if (flag != (condition.mode <= 2) || (condition.mode >= 6 && type->second != movrel::kIntType))
        return Fail(problem, line, "the condition's mode '" + mode + "' does not test a parameter of the type of '" + parameter + "'");
    condition.parameter = NameHash(parameter);
    return true;
}

constexpr const char* kTransitionShape =
    "{ to = \"State\", duration = seconds, offset = 0 to 1, exitTime = t, conditions = [...] }";

// Appends the transitions of one state to out. The states map holds the names of this layer with
// their indices, so a target in another layer is refused, while a state may lead to itself.
bool ReadTransitions(const TextValue& list, int line, const std::map<std::string, uint32_t>& states,
                     ControllerText& text, std::vector<movrel::TransitionSource>& out, AnimationContentProblem& problem)
{
    if (list.kind != TextValue::kList)
        return Fail(problem, line, std::string("transitions needs [") + kTransitionShape + ", ...]");
    for (const TextValue& item : list.items)
    {
        const int at = LineOf(item, line);
        if (!OnlyFields(item, {"to", "duration", "offset", "exitTime", "conditions"}, kTransitionShape, problem, at))
            return false;
        movrel::TransitionSource t;
        std::string to;
        if (!Text(Entry(item, "to"), to) || states.count(to) == 0)
            return Fail(problem, at, "a transition goes to one of the layer's states (" + std::string(kTransitionShape) + ")");
        t.destination = states.at(to);
        t.fixed = true;
        if (!Number(Entry(item, "duration"), 0.0, 1e6, t.duration) || !Number(Entry(item, "offset"), 0.0, 1.0, t.offset))
            return Fail(problem, at, kTransitionShape);
        // The entry's presence, not its value, turns the exit point on: exitTime = 0 is a real
        // exit time, while leaving it out makes the transition depend on its conditions alone.
        if (const TextValue* exit = Entry(item, "exitTime"))
        {
            t.useExitPoint = true;
            if (!Number(exit, 0.0, 1e6, t.exitPoint))
                return Fail(problem, at, kTransitionShape);
        }
        if (const TextValue* conditions = Entry(item, "conditions"))
        {
            if (conditions->kind != TextValue::kList)
                return Fail(problem, at, kTransitionShape);
            for (const TextValue& c : conditions->items)
            {
                movrel::ConditionSource condition{0, 0};
                if (!ReadCondition(c, LineOf(c, at), text, condition, problem))
                    return false;
                t.conditions.push_back(condition);
            }
        }
        // With neither of them, nothing would ever set the transition off.
        if (t.conditions.empty() && !t.useExitPoint)
            return Fail(problem, at, "a transition needs conditions or an exit time");
        out.push_back(std::move(t));
    }
    return true;
}

// Returns the clip a value refers to, or null once the failure has been reported, so callers just
// return false on null.
AnimationClip* ClipReference(const TextValue* value, int line, const AnimationReferenceResolver& resolve,
                             AnimationContentProblem& problem)
{
    if (value == nullptr || (value->kind != TextValue::kLocalReference && value->kind != TextValue::kAssetReference))
    {
        Fail(problem, line, "a clip is a reference to an AnimationClip (&id)");
        return nullptr;
    }
    Object* object = resolve(*value, problem);
    // The resolver was given the problem for its own report, so nothing is added here.
    if (object == nullptr)
        return nullptr;
    // The type is tested before the cast below, because a reference can lead to any kind of
    // object.
    if (!object->Is<AnimationClip>())
    {
        Fail(problem, LineOf(*value, line), "'" + value->text + "' is no AnimationClip");
        return nullptr;
    }
    return static_cast<AnimationClip*>(object);
}

constexpr const char* kStateShape = "{ name = \"...\", clip = &clip | blend = { parameter = \"...\", children = "
                                    "[{ clip = &clip, threshold = x }, ...] }, speed = x, footIK = true, transitions = [...] }";

// Fills one state of a layer. ReadLayers calls it after collecting the layer's state names, which
// its transitions need.
bool ReadState(const TextValue& item, int line, const std::string& layerName,
               const std::map<std::string, uint32_t>& states, const AnimationReferenceResolver& resolve,
               ControllerText& text, movrel::StateSource& state, AnimationContentProblem& problem)
{
    std::string name;
    // The result can be ignored: ReadLayers has already refused states without a non-empty name.
    Text(Entry(item, "name"), name);
    // The id hashes the name with its layer in front, "Base.Walk" for Walk in the layer Base, so
    // states of the same name in two layers get ids of their own. The nameID hashes "Walk" alone
    // and is the same in both.
    state.id = text.Name(layerName + "." + name);
    state.nameID = text.Name(name);
    state.pathID = state.nameID;
    if (!Number(Entry(item, "speed"), -1e3, 1e3, state.speed))
        return Fail(problem, line, kStateShape);
    if (const TextValue* footIK = Entry(item, "footIK"))
    {
        if (footIK->kind != TextValue::kBool)
            return Fail(problem, line, "a state's footIK is true or false");
        state.footIK = footIK->flag;
    }
    const TextValue* clip = Entry(item, "clip");
    const TextValue* blend = Entry(item, "blend");
    // True when both are given and when both are missing, so exactly one of them gets through.
    if ((clip == nullptr) == (blend == nullptr))
        return Fail(problem, line, "a state plays one clip or one blend tree: " + std::string(kStateShape));
    if (clip != nullptr)
    {
        AnimationClip* found = ClipReference(clip, line, resolve, problem);
        if (found == nullptr)
            return false;
        state.clips = {text.ClipIndex(*found)};
    }
    else
    {
        const TextValue* children = Entry(*blend, "children");
        std::string parameter;
        // Unknown entries in the blend record are refused here too, together with a missing
        // parameter name and a child count outside 2 to 64.
        if (!OnlyFields(*blend, {"parameter", "children"}, kStateShape, problem, line) ||
            !Text(Entry(*blend, "parameter"), parameter) || children == nullptr || children->kind != TextValue::kList ||
            children->items.size() < 2 || children->items.size() > 64)
            return Fail(problem, line, "a blend tree blends 2 to 64 children by a float parameter: " + std::string(kStateShape));
        const auto type = text.parameterTypes.find(parameter);
        // A blend position moves continuously between thresholds, so an int or bool parameter is
        // refused even if it exists.
        if (type == text.parameterTypes.end() || type->second != movrel::kFloatType)
            return Fail(problem, line, "a blend tree's parameter '" + parameter + "' is one of the float parameters");
        state.blend.parameter = NameHash(parameter);
        // Lies below the lowest threshold allowed, -1e6, so the first child passes the rising
        // test.
        float last = -1e30f;
        for (const TextValue& child : children->items)
        {
            const int at = LineOf(child, line);
            movrel::BlendChildSource source;
            // The separate null test makes the threshold mandatory instead of leaving a missing
            // one to Number.
            if (!OnlyFields(child, {"clip", "threshold"}, kStateShape, problem, at) ||
                Entry(child, "threshold") == nullptr || !Number(Entry(child, "threshold"), -1e6, 1e6, source.threshold))
                return Fail(problem, at, kStateShape);
            // Equal thresholds are refused as well: 0, 0.5, 0.5 fails at the third child. Two
            // children at one threshold would leave no distance to blend across.
            if (source.threshold <= last)
                return Fail(problem, at, "a blend tree's thresholds rise from child to child");
            last = source.threshold;
            AnimationClip* found = ClipReference(Entry(child, "clip"), at, resolve, problem);
            if (found == nullptr)
                return false;
            // Children share the controller-wide clip list, so a clip used both here and in a
            // plain state has one index.
            source.clip = text.ClipIndex(*found);
            state.blend.children.push_back(source);
        }
        state.clips = {0};
    }
    // Transitions are optional; a state without them is complete at this point.
    if (const TextValue* transitions = Entry(item, "transitions"))
        return ReadTransitions(*transitions, line, states, text, state.transitions, problem);
    return true;
}

constexpr const char* kLayerShape =
    "{ name = \"...\", weight = 0 to 1, mask = &mask, defaultState = \"...\", states = [...] }";

// Reads the layers in text order, each in two passes over its states: the first gathers names and
// indices, the second reads the contents. Source layers and masks grow together, one entry each
// per layer.
bool ReadLayers(const TextField& field, const AnimationReferenceResolver& resolve, ControllerText& text,
                AnimationContentProblem& problem)
{
    if (field.value.kind != TextValue::kList || field.value.items.empty() || field.value.items.size() > 32)
        return Fail(problem, field.line, std::string("layers needs 1 to 32 layers [") + kLayerShape + ", ...]");
    for (const TextValue& item : field.value.items)
    {
        const int line = LineOf(item, field.line);
        if (!OnlyFields(item, {"name", "weight", "mask", "defaultState", "states"}, kLayerShape, problem, line))
            return false;
        movrel::LayerSource layer;
        std::string name, defaultState;
        const TextValue* states = Entry(item, "states");
        if (!Text(Entry(item, "name"), name) || !Number(Entry(item, "weight"), 0.0, 1.0, layer.weight) ||
            states == nullptr || states->kind != TextValue::kList || states->items.empty() || states->items.size() > 1000)
            return Fail(problem, line, kLayerShape);
        layer.nameID = text.Name(name);
        // The states by name first, so a transition may lead to a later state.
        std::map<std::string, uint32_t> indices;
        for (const TextValue& state : states->items)
        {
            std::string stateName;
            if (!OnlyFields(state, {"name", "clip", "blend", "speed", "footIK", "transitions"}, kStateShape, problem, LineOf(state, line)))
                return false;
            // The index is taken before the name goes in, so the first state gets 0 and the third
            // gets 2, matching the list order. A repeated name is not inserted, and the false in
            // second makes it an error.
            if (!Text(Entry(state, "name"), stateName) || !indices.emplace(stateName, uint32_t(indices.size())).second)
                return Fail(problem, LineOf(state, line), "every state has a name of its own in its layer");
        }
        // Sized up front, so each state is written at the index its name has in the map and
        // transition targets match the array.
        layer.machine.states.resize(states->items.size());
        for (size_t i = 0; i < states->items.size(); ++i)
            if (!ReadState(states->items[i], LineOf(states->items[i], line), name, indices, resolve, text,
                           layer.machine.states[i], problem))
                return false;
        // A defaultState may be left out, but one that is given must name a state of this very
        // layer; the lookup further down relies on that.
        if (Entry(item, "defaultState") != nullptr &&
            (!Text(Entry(item, "defaultState"), defaultState) || indices.count(defaultState) == 0))
            return Fail(problem, line, "the layer's defaultState is one of its states");
        // Without a defaultState the first state in the list is the default.
        layer.machine.defaultState = defaultState.empty() ? 0 : indices[defaultState];
        PPtr<AvatarMask> mask;
        if (const TextValue* maskValue = Entry(item, "mask"))
        {
            Object* object = resolve(*maskValue, problem);
            if (object == nullptr)
                return false;
            if (!object->Is<AvatarMask>())
                return Fail(problem, line, "the layer's mask is an AvatarMask");
            mask = static_cast<AvatarMask*>(object);
            // The mask is used in two ways: its body parts are turned into bits in the layer's
            // source, and the mask itself is kept as a reference in masks.
            layer.bodyMask = ConvertAvatarMaskToHumanMask(static_cast<AvatarMask*>(object)->GetRecord());
            text.anyMask = true;
        }
        // Pushed for unmasked layers too. If only the second of three layers has a mask, the list
        // is empty, mask, empty, and index 1 still belongs to layer 1.
        text.masks.push_back(mask);
        text.source.layers.push_back(std::move(layer));
    }
    return true;
}

bool SetControllerFields(AnimatorController& controller, const TextBlock& block, const AnimationReferenceResolver& resolve,
                         AnimationContentProblem& problem)
{
    ControllerText text;
    // Only remembered in the loop and read after it, so the text may give layers before
    // parameters.
    const TextField* layers = nullptr;
    // Parameters first: conditions and blend trees name them.
    for (const TextField& field : block.fields)
    {
        if (field.name == "parameters")
        {
            if (!ReadParameters(field, text, problem))
                return false;
        }
        else if (field.name == "layers")
            layers = &field;
        else
            return Fail(problem, field.line, "AnimatorController has no field '" + field.name + "' (parameters, layers)");
    }
    if (layers == nullptr)
        return Fail(problem, block.line, "an AnimatorController needs its layers");
    if (!ReadLayers(*layers, resolve, text, problem))
        return false;
    // The compiled form of the source; a source that the compiler refuses stops here, before the
    // controller is touched.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!movrel::WriteControllerConstant(text.source, bytes))
        return Fail(problem, block.line, "the controller could not be compiled");
    dynamic_array<uint32_t> hashes(kMemTempAlloc);
    dynamic_array<core::string> names(kMemTempAlloc);
    // The same index in hashes and names belongs to one pair, and the map hands the pairs out in
    // rising order of hash.
    for (const auto& [hash, name] : text.names)
    {
        hashes.push_back(hash);
        names.push_back(core::string(name.c_str()));
    }
    // When no layer has a mask, an empty list is stored instead of one empty reference per layer.
    if (!text.anyMask)
        text.masks.clear_elements();
    // The one call that changes the controller. It can still refuse the bytes, which is reported
    // at the line of the block because no single field is to blame.
    if (!controller.SetStored(bytes, hashes, names, text.clips, text.masks))
        return Fail(problem, block.line, "the controller does not load (see the log)");
    return true;
}
}  // namespace

// Reads curves of three values per frame and appends them interleaved to curves.samples.
// pathHashes and attributes get one entry per curve in the same order, so an index names the same
// curve in both.
bool ReadSampledCurves(const TextField& field, SampledCurves& curves, AnimationContentProblem& problem)
{
    const char* shape = "curves needs [{ path = \"...\", property = \"position\" | \"scale\" | \"eulerAngles\" | "
                        "\"rootPosition\", frames = [(x, y, z), ...] }, ...], every curve with as many frames and at "
                        "most one rootPosition; a human curve is { human = \"LeftFootT.x\", frames = [...] }, no human "
                        "attribute twice";
    // An empty list has to fail here, because the frame count is later taken from the first curve.
    if (field.value.kind != TextValue::kList || field.value.items.empty() || field.value.items.size() > 256)
        return Fail(problem, field.line, shape);
    // Cleared so that a second curves field replaces the first instead of adding to it; sampleRate
    // and loop, which may have been read earlier, are left alone.
    curves.pathHashes.clear_elements();
    curves.attributes.clear_elements();
    curves.samples.clear_elements();
    // Each curve is kept whole at first, since interleaving needs all of them.
    std::vector<std::vector<float>> values;
    size_t roots = 0;
    for (const TextValue& item : field.value.items)
    {
        const TextValue* path = Entry(item, "path");
        const TextValue* property = Entry(item, "property");
        const TextValue* human = Entry(item, "human");
        const TextValue* frames = Entry(item, "frames");
        const int line = LineOf(item, field.line);
        if (human != nullptr)
        {
            // Three human attributes from the named one: { human = "LeftFootT.x", frames = [(x, y, z), ...] }.
            if (item.fields.size() != 2 || human->kind != TextValue::kText || frames == nullptr)
                return Fail(problem, line, shape);
            // Stands in for both entries so that the shared test below passes; the human branches
            // further down then never use it as a path or property.
            path = human;
            property = human;
        }
        // An ordinary curve has exactly three fields, and path, property and frames must all be
        // found, which leaves no room for an unknown one. The frames may number 1 to 10000.
        if (item.kind != TextValue::kRecord || (human == nullptr && item.fields.size() != 3) || path == nullptr ||
            property == nullptr || frames == nullptr || path->kind != TextValue::kText ||
            property->kind != TextValue::kText || frames->kind != TextValue::kList || frames->items.empty() ||
            frames->items.size() > 10000)
            return Fail(problem, line, shape);
        // Stays 0 for a property that is none of the four known ones, which the test below
        // refuses.
        uint32_t attribute = 0;
        uint32_t humanIndex = 0;
        if (human != nullptr)
        {
            if (!HumanCurveAttribute(human->text, humanIndex))
                return Fail(problem, line,
                            "'" + human->text + "' is no human attribute with two more after it (\"LeftFootT.x\", "
                            "\"Left Arm Down-Up\", ...)");
            attribute = kSampledHumanValues;
        }
        else if (property->text == "position")
            attribute = kCurvePosition;
        else if (property->text == "scale")
            attribute = kCurveScale;
        else if (property->text == "eulerAngles")
            attribute = kCurveEuler;
        else if (property->text == "rootPosition")
            attribute = kSampledRootPosition;
        // Counted over the whole list, so a second rootPosition fails even under another path.
        roots += attribute == kSampledRootPosition ? 1 : 0;
        if (attribute == 0 || roots > 1)
            return Fail(problem, line, shape);
        std::vector<float> curve;
        for (const TextValue& frame : frames->items)
        {
            if (frame.kind != TextValue::kTuple || frame.numbers.size() != 3)
                return Fail(problem, line, shape);
            for (double v : frame.numbers)
                curve.push_back(float(v));
        }
        // The first curve sets the length: if it has 30 frames, it holds 90 floats, and each later
        // curve needs 90 as well.
        if (!values.empty() && curve.size() != values.front().size())
            return Fail(problem, line, shape);
        // This slot has two meanings: the index of the first human attribute for a human curve,
        // otherwise the hash of the transform path. The attribute stored next to it tells which
        // one applies.
        curves.pathHashes.push_back(human != nullptr ? humanIndex : TransformPathHash(path->text.c_str()));
        curves.attributes.push_back(attribute);
        values.push_back(std::move(curve));
    }
    // Frame-major: every curve's three values of frame 0, then of frame 1, ...
    const size_t frameCount = values.front().size() / 3;
    // Value k of curve c in frame f lands at (f * curveCount + c) * 3 + k. With two curves, the x
    // of the second curve in frame 1 is at (1 * 2 + 1) * 3 = 9.
    for (size_t f = 0; f < frameCount; ++f)
        for (const std::vector<float>& curve : values)
            for (size_t k = 0; k < 3; ++k)
                curves.samples.push_back(curve[f * 3 + k]);
    return true;
}

// The names must agree with those in ProduceAnimationAsset: one added only here would be accepted
// and then produce null.
bool IsAnimationAssetClass(const std::string& className)
{
    return className == "AnimationClip" || className == "AvatarMask" || className == "AnimatorController" ||
           className == "Avatar";
}

// Creates and registers an object of the named class, or returns null for any other name. Its
// content comes afterwards from SetAnimationAssetFields.
Object* ProduceAnimationAsset(const std::string& className)
{
    const TypeRecord* type = className == "AnimationClip"      ? AnimationClip::GetTypeRecordStatic()
                             : className == "AvatarMask"       ? AvatarMask::GetTypeRecordStatic()
                             : className == "AnimatorController" ? AnimatorController::GetTypeRecordStatic()
                             : className == "Avatar"             ? Avatar::GetTypeRecordStatic()
                                                                  : nullptr;
    return type != nullptr ? Object::Produce(type, 0, kMemDefault, ObjectCreationMode::Register) : nullptr;
}

// Goes by the type of the object itself, not by a class name. Among these readers only the
// controller's takes the resolver, because its states and layers refer to clips and masks.
bool SetAnimationAssetFields(Object& asset, const TextBlock& block, const AnimationReferenceResolver& resolve,
                             AnimationContentProblem& problem)
{
    if (asset.Is<AnimationClip>())
        return SetClipFields(static_cast<AnimationClip&>(asset), block, problem);
    if (asset.Is<AvatarMask>())
        return SetMaskFields(static_cast<AvatarMask&>(asset), block, problem);
    if (asset.Is<AnimatorController>())
        return SetControllerFields(static_cast<AnimatorController&>(asset), block, resolve, problem);
    if (asset.Is<Avatar>())
        return SetAvatarFields(static_cast<Avatar&>(asset), block, problem);
    // An object of any other type is an error at the line of its block.
    return Fail(problem, block.line, "no animation asset");
}
