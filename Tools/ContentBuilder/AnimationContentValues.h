// The small readers the animation assets' blocks share: a problem noted with its line, a record's entry by name, a
// record holding only known entries, a number within bounds.
#pragma once
#include <initializer_list>
#include <string>
#include "Tools/ContentBuilder/AnimationAssetFields.h"

namespace animation_content
{
inline bool Fail(AnimationContentProblem& problem, int line, const std::string& what)
{
    problem.line = line;
    problem.what = what;
    return false;
}

inline int LineOf(const TextValue& value, int fallback)
{
    return value.line != 0 ? value.line : fallback;
}

inline const TextValue* Entry(const TextValue& record, const char* name)
{
    for (const NamedValue<TextValue>& entry : record.fields)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

// The record's fields are all among `known`.
inline bool OnlyFields(const TextValue& record, std::initializer_list<const char*> known, const std::string& shape,
                       AnimationContentProblem& problem, int line)
{
    if (record.kind != TextValue::kRecord)
        return Fail(problem, line, shape);
    for (const NamedValue<TextValue>& entry : record.fields)
    {
        bool found = false;
        for (const char* name : known)
            found = found || entry.first == name;
        if (!found)
            return Fail(problem, LineOf(entry.second, line), "'" + entry.first + "' is not one of " + shape);
    }
    return true;
}

// Absent is fine (out keeps its value); present, a number in [low, high].
inline bool Number(const TextValue* value, double low, double high, float& out)
{
    if (value == nullptr)
        return true;
    if (value->kind != TextValue::kNumber || !(value->number >= low && value->number <= high))
        return false;
    out = float(value->number);
    return true;
}
}  // namespace animation_content
