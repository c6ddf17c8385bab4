/*
 * A class deriving from this loses its implicit copy and move operations.
 */
#pragma once

namespace corvan::utils
{
class NonCopyable
{
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
} // namespace corvan::utils
