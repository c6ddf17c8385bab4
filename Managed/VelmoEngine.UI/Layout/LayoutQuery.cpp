// Bodies of the layout size queries: each size of a rectangle is voted by the size sources on its object, the
// highest priority first and the largest value among equals; a preferred size is never below the minimum.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

using namespace velmo_ui;
using namespace velmo_ui::layout;

namespace
{
using Property = VelmoEngine_UI_LayoutSizeProperty;

float Read(VelmoEngine_Component* source, Property property)
{
    switch (property)
    {
    case VelmoEngine_UI_LayoutSizeProperty_MinWidth: return VelmoEngine_UI_ILayoutSizeSource_get_minWidth_Interface(source);
    case VelmoEngine_UI_LayoutSizeProperty_PreferredWidth: return VelmoEngine_UI_ILayoutSizeSource_get_preferredWidth_Interface(source);
    case VelmoEngine_UI_LayoutSizeProperty_FlexibleWidth: return VelmoEngine_UI_ILayoutSizeSource_get_flexibleWidth_Interface(source);
    case VelmoEngine_UI_LayoutSizeProperty_MinHeight: return VelmoEngine_UI_ILayoutSizeSource_get_minHeight_Interface(source);
    case VelmoEngine_UI_LayoutSizeProperty_PreferredHeight: return VelmoEngine_UI_ILayoutSizeSource_get_preferredHeight_Interface(source);
    default: return VelmoEngine_UI_ILayoutSizeSource_get_flexibleHeight_Interface(source);
    }
}
} // namespace

// The minimum, preferred (never below the minimum) and flexible sizes of an axis.
static float MinOf(VelmoEngine_RectTransform* rect, int32_t axis)
{
    return VelmoEngine_UI_LayoutQuery_QuerySizeProperty(rect, axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_MinWidth : VelmoEngine_UI_LayoutSizeProperty_MinHeight,
                                                      0.0f, nullptr);
}
static float PreferredOf(VelmoEngine_RectTransform* rect, int32_t axis)
{
    const float preferred = VelmoEngine_UI_LayoutQuery_QuerySizeProperty(
        rect, axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_PreferredWidth : VelmoEngine_UI_LayoutSizeProperty_PreferredHeight, 0.0f, nullptr);
    const float min = MinOf(rect, axis);
    return preferred > min ? preferred : min;
}
static float FlexibleOf(VelmoEngine_RectTransform* rect, int32_t axis)
{
    return VelmoEngine_UI_LayoutQuery_QuerySizeProperty(
        rect, axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_FlexibleWidth : VelmoEngine_UI_LayoutSizeProperty_FlexibleHeight, 0.0f, nullptr);
}

float VelmoEngine_UI_LayoutQuery_QueryMinSize(VelmoEngine_RectTransform* rect, int32_t axis, const VmMethodRecord*)
{
    return MinOf(rect, axis == 0 ? 0 : 1);
}
float VelmoEngine_UI_LayoutQuery_QueryPreferredSize(VelmoEngine_RectTransform* rect, int32_t axis, const VmMethodRecord*)
{
    return PreferredOf(rect, axis == 0 ? 0 : 1);
}
float VelmoEngine_UI_LayoutQuery_QueryFlexibleSize(VelmoEngine_RectTransform* rect, int32_t axis, const VmMethodRecord*)
{
    return FlexibleOf(rect, axis == 0 ? 0 : 1);
}
float VelmoEngine_UI_LayoutQuery_QueryMinWidth(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return MinOf(rect, 0); }
float VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return PreferredOf(rect, 0); }
float VelmoEngine_UI_LayoutQuery_QueryFlexibleWidth(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return FlexibleOf(rect, 0); }
float VelmoEngine_UI_LayoutQuery_QueryMinHeight(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return MinOf(rect, 1); }
float VelmoEngine_UI_LayoutQuery_QueryPreferredHeight(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return PreferredOf(rect, 1); }
float VelmoEngine_UI_LayoutQuery_QueryFlexibleHeight(VelmoEngine_RectTransform* rect, const VmMethodRecord*) { return FlexibleOf(rect, 1); }

// One vote: the first source of a higher priority wins even with a smaller value; a negative value is no opinion;
// among equal priorities the largest value wins, the earlier on a tie. A source's value is read only when its
// priority can still count.
namespace
{
struct Tally
{
    Property property;
    float best;
    int32_t bestPriority = INT32_MIN;

    void Count(VelmoEngine_Component* source, int32_t priority)
    {
        if (priority < bestPriority)
            return;
        CountValue(Read(source, property), priority);
    }
    void CountValue(float value, int32_t priority)
    {
        if (priority < bestPriority)
            return;
        if (!(value >= 0.0f))
            return;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
        }
        else if (value > best)
            best = value;
    }
};
} // namespace

// A plain layout element's getters return its fields: its three votes of an axis without the interface calls.
static void CountElement(Tally (&tallies)[3], const VelmoEngine_UI_LayoutElement* element, int axis)
{
    tallies[0].CountValue(axis == 0 ? element->m_MinWidth : element->m_MinHeight, element->m_SizePriority);
    tallies[1].CountValue(axis == 0 ? element->m_PreferredWidth : element->m_PreferredHeight, element->m_SizePriority);
    tallies[2].CountValue(axis == 0 ? element->m_FlexibleWidth : element->m_FlexibleHeight, element->m_SizePriority);
}

static void AxisTallies(Tally (&tallies)[3], int axis)
{
    tallies[0] = Tally{axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_MinWidth : VelmoEngine_UI_LayoutSizeProperty_MinHeight, 0.0f};
    tallies[1] = Tally{axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_PreferredWidth : VelmoEngine_UI_LayoutSizeProperty_PreferredHeight, 0.0f};
    tallies[2] = Tally{axis == 0 ? VelmoEngine_UI_LayoutSizeProperty_FlexibleWidth : VelmoEngine_UI_LayoutSizeProperty_FlexibleHeight, 0.0f};
}

static float Vote(const LayoutComponents& sources, Property property, float defaultValue)
{
    Tally tally{property, defaultValue};
    for (int32_t i = 0; i < sources.Count(); ++i)
        tally.Count(sources[i], VelmoEngine_UI_ILayoutSizeSource_get_sizePriority_Interface(sources[i]));
    return tally.best;
}


// A missing rectangle answers 0, not the default.
float VelmoEngine_UI_LayoutQuery_QuerySizeProperty(VelmoEngine_RectTransform* rect, VelmoEngine_UI_LayoutSizeProperty property, float defaultValue,
                                                   const VmMethodRecord*)
{
    if (!IsAlive(rect))
        return 0.0f;
    return Vote(LayoutComponents(rect, kSizeSourceBit, true), property, defaultValue);
}

namespace velmo_ui::layout
{
// The three sizes of an axis as the three queries give them, from one look at the object's sources: a group asks
// this for every child in every pass. In a rebuild the first vote of the rectangle's axis is kept and answers again.
void QueryAxisSizes(VelmoEngine_RectTransform* rect, int axis, float& min, float& preferred, float& flexible, int32_t entry)
{
    LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running();
    if (answers != nullptr && entry == LayoutRebuildAnswers::kNone)
        entry = answers->EntryOf(rect);
    if (answers == nullptr)
        entry = LayoutRebuildAnswers::kNone;
    if (entry != LayoutRebuildAnswers::kNone)
        if (const float* kept = answers->KeptSizes(entry, axis))
        {
            min = kept[0];
            preferred = kept[1];
            flexible = kept[2];
            return;
        }
    if (entry != LayoutRebuildAnswers::kNone && answers->IsPlain(entry))
    {
        PlainAxisSizes(*answers, entry, axis, min, preferred, flexible);
        return;
    }
    // A missing rectangle has no sources: every vote gives its default, 0.
    // The three votes in one pass: each source's priority is read once for all three.
    Tally tallies[3];
    AxisTallies(tallies, axis);
    VmClassRecord* plain = nullptr;
    auto count = [&](VelmoEngine_Component* source) {
        if (reinterpret_cast<CorvanObject*>(source)->klass == plain)
        {
            CountElement(tallies, reinterpret_cast<const VelmoEngine_UI_LayoutElement*>(source), axis);
            return;
        }
        const int32_t priority = VelmoEngine_UI_ILayoutSizeSource_get_sizePriority_Interface(source);
        for (Tally& tally : tallies)
            tally.Count(source, priority);
    };
    if (entry != LayoutRebuildAnswers::kNone)
    {
        // The kept answer's sources that take part and are still alive, in component order.
        plain = answers->LayoutElementClass();
        for (int32_t k = 0; k < answers->ComponentCount(entry); ++k)
        {
            const uint8_t bits = answers->BitsOf(entry, k);
            if ((bits & kSizeSourceBit) != 0 && (bits & kTakesPartBit) != 0 && IsAlive(answers->Component(entry, k)))
                count(answers->Component(entry, k));
        }
    }
    else
    {
        plain = VelmoEngine_UI_LayoutComponentRecord_Install_Uses().LayoutElement;
        const LayoutComponents sources(rect, kSizeSourceBit, true);
        for (int32_t i = 0; i < sources.Count(); ++i)
            count(sources[i]);
    }
    min = tallies[0].best;
    preferred = tallies[1].best > min ? tallies[1].best : min;
    flexible = tallies[2].best;
    if (entry != LayoutRebuildAnswers::kNone)
        answers->KeepSizes(entry, axis, min, preferred, flexible);
}

// A plain child with several elements (or one of the lowest priority): the ones that take part and are still alive
// are read in place, with the tallies of the general vote.
void CountedPlainAxisSizes(LayoutRebuildAnswers& answers, int32_t entry, int axis, float& min, float& preferred, float& flexible)
{
    Tally tallies[3];
    AxisTallies(tallies, axis);
    for (int32_t k = 0; k < answers.ComponentCount(entry); ++k)
    {
        if (PlainElementCounts(answers, entry, k))
            CountElement(tallies, reinterpret_cast<const VelmoEngine_UI_LayoutElement*>(answers.Component(entry, k)), axis);
    }
    min = tallies[0].best;
    preferred = tallies[1].best > min ? tallies[1].best : min;
    flexible = tallies[2].best;
    answers.KeepSizes(entry, axis, min, preferred, flexible);
}
} // namespace velmo_ui::layout
