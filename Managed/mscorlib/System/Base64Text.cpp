// Method bodies of System.Convert's Base64 forms; decoding is the runtime's class-library decoder.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Base64.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <string>

// Turns a byte array into Base64 text here, three bytes to four characters, and hands the opposite
// direction to the runtime's decoder. An empty array gives an empty string; a null one raises.
ManagedStringHeader* System_Convert_ToBase64String(ManagedArrayHeader* inArray, const VmMethodRecord*)
{
    if (inArray == nullptr)
        corvan::classlib::RaiseArgumentNull("inArray");
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = reinterpret_cast<const uint8_t*>(inArray) + kManagedArrayElementsOffset;
    const size_t count = inArray->max_length;
    std::u16string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3)
    {
        // Bytes past the end count as zero bits, so a short last group never reads outside the
        // array.
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                               (i + 2 < count ? uint32_t(bytes[i + 2]) : 0u);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        // One leftover byte ends in two pads: 0x4D alone becomes "TQ==".
        text += i + 1 < count ? kAlphabet[(group >> 6) & 63] : u'=';
        text += i + 2 < count ? kAlphabet[group & 63] : u'=';
    }
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

ManagedArrayHeader* System_Convert_FromBase64String(ManagedStringHeader* s, const VmMethodRecord*)
{
    return corvan::icalls::mscorlib::System::Base64::Decode(s, true);
}
