// A named field of a record value (an object text's or a script object's): a name and the value, read as `first`
// and `second` as a pair's members are. A class of its own, not std::pair, because the record value holds a list of
// these while it is still being defined, and std::pair may not be named over an incomplete type.
#pragma once

#include <string>
#include <utility>

template <typename Value>
struct NamedValue
{
    std::string first;
    Value second;

    NamedValue() = default;
    NamedValue(std::string name, Value value) : first(std::move(name)), second(std::move(value)) {}
};
