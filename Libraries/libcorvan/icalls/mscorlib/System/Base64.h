// Base64 decoding for the class library's System.Convert.
#pragma once

struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System
{
class Base64
{
public:
    // The bytes the text encodes in the standard alphabet, whitespace ignored. A text of whitespace only gives an
    // empty array when `allowWhitespaceOnly` is set. Malformed text raises System.FormatException ("Invalid
    // character found.", "Invalid length.", "Invalid format."); null raises System.ArgumentNullException.
    static ManagedArrayHeader* Decode(ManagedStringHeader* text, bool allowWhitespaceOnly);
};
} // namespace corvan::icalls::mscorlib::System
