// The primitive widening rules by which a boxed number is stored into an array of another primitive type: an
// unsigned value into an integer wide enough to hold it, a signed value into a signed integer at least as wide, any
// integer into a floating-point element, a Single into a Double.
#pragma once

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
enum class WideningResult
{
    kStored,
    kNotWidening,  // both sides are primitives, but the store would narrow the value or change its kind
    kInvalidCast,  // one side is not a primitive number
};

// Stores the value of type code `valueCode` found at `value` into the element of type code `elementCode` at
// `element`, converted; the element is written only when the result is kStored.
WideningResult StoreWidenedPrimitive(uint8_t elementCode, void* element, uint8_t valueCode, const void* value);
} // namespace corvan::icalls::mscorlib::System
