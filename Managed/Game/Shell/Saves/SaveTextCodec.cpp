// Bodies of Game.SaveTextCodec: the saved text's scrambling on 16-bit character codes, and the two UTF-8 conversions.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <cstring>

using namespace corvan::vm;

namespace
{
constexpr char16_t kTag[] = u"2.0";
constexpr int32_t kTagLength = 3;

// The period and the offset of the shift are part of every save ever written: they must NEVER change, or every
// player's progress becomes unreadable.
constexpr int32_t kPeriod = 23;
constexpr int32_t kOffset = 5;

// The shift of position i.
int32_t ShiftOf(int32_t i) { return i % kPeriod + kOffset; }

void Warn(const char* text) { VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(text)->object, nullptr); }
} // namespace

// (char)(direction == 0 ? code + amount : direction == 1 ? code - amount : code)
char16_t Game_SaveTextCodec_Shift(char16_t code, int32_t amount, int32_t direction, const VmMethodRecord*)
{
    if (direction == 0)
        return static_cast<char16_t>(static_cast<uint32_t>(code) + static_cast<uint32_t>(amount));
    if (direction == 1)
        return static_cast<char16_t>(static_cast<uint32_t>(code) - static_cast<uint32_t>(amount));
    return code;
}

// "2.0" + each t[i] shifted up by s(i)
ManagedStringHeader* Game_SaveTextCodec_Encode(ManagedStringHeader* text, const VmMethodRecord*)
{
    const int32_t length = text == nullptr ? 0 : StringLength(text);
    ManagedStringHeader* result = NewStringOfLength(length + kTagLength);
    char16_t* out = StringChars(result);
    std::memcpy(out, kTag, kTagLength * sizeof(char16_t));
    for (int32_t i = 0; i < length; ++i)
        out[kTagLength + i] = Game_SaveTextCodec_Shift(StringChars(text)[i], ShiftOf(i), 0, nullptr);
    return result;
}

// A tagged text is shifted back by s(j); an untagged one (the earlier scheme) by its position. Too short for the tag:
// unreadable, null.
ManagedStringHeader* Game_SaveTextCodec_Decode(ManagedStringHeader* text, const VmMethodRecord*)
{
    if (text == nullptr || StringLength(text) < kTagLength)
    {
        Warn("Save text: too short to be a saved text, unreadable");
        return nullptr;
    }
    const int32_t length = StringLength(text);
    const char16_t* in = StringChars(text);
    if (std::memcmp(in, kTag, kTagLength * sizeof(char16_t)) != 0)
    {
        ManagedStringHeader* earlier = NewStringOfLength(length);
        for (int32_t i = 0; i < length; ++i)
            StringChars(earlier)[i] = Game_SaveTextCodec_Shift(in[i], i, 1, nullptr);
        return earlier;
    }
    ManagedStringHeader* result = NewStringOfLength(length - kTagLength);
    for (int32_t j = 0; j < length - kTagLength; ++j)
        StringChars(result)[j] = Game_SaveTextCodec_Shift(in[j + kTagLength], ShiftOf(j), 1, nullptr);
    return result;
}

// Invalid UTF-8 is refused as a whole (the empty text, with a warning) rather than read in part.
ManagedStringHeader* Game_SaveTextCodec_TextFromUtf8(ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    if (bytes == nullptr || ArrayLength(bytes) == 0)
    {
        Warn("Save text: no bytes to read, the empty text");
        return EmptyString();
    }
    const auto* data = reinterpret_cast<const char*>(&ArrayElementAt<uint8_t>(bytes, 0));
    ManagedStringHeader* text = NewStringFromUtf8Counted(data, ArrayLength(bytes));
    if (StringLength(text) == 0)
        Warn("Save text: the bytes are not UTF-8, the empty text");
    return text;
}

ManagedArrayHeader* Game_SaveTextCodec_TextToUtf8(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = Game_SaveTextCodec_TextToUtf8_Uses();
    if (text == nullptr || StringLength(text) == 0)
    {
        Warn("Save text: no text to write, zero bytes");
        return CodegenNewVector(uses.System_Byte_Array, 0);
    }
    const std::string utf8 = StringToUtf8(text);
    ManagedArrayHeader* bytes = CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(utf8.size()));
    std::memcpy(&ArrayElementAt<uint8_t>(bytes, 0), utf8.data(), utf8.size());
    return bytes;
}
