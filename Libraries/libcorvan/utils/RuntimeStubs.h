// Stubs that some internal calls forward to.
#pragma once

#include <utility>

namespace corvan::utils
{
inline int StubClearOut(void** outCell)
{
    *outCell = nullptr;
    return 0;
}

template <typename T>
T StubIdentity(T value)
{
    return value;
}

template <typename T, typename U>
std::pair<T, U> StubIdentityPair(T first, U second)
{
    return {first, second};
}
} // namespace corvan::utils
