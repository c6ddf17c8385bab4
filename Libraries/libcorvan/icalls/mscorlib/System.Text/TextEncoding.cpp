#include "Libraries/libcorvan/icalls/mscorlib/System.Text/TextEncoding.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace corvan::icalls::mscorlib::System::Text
{
namespace
{
constexpr const char* kSystemCharset = "UTF-8";
constexpr int32_t kUtf8Flag = 0x10000000;

// A number sets the code for the names after it. The entries are compared with the normalised name as they stand,
// so "UTF_16LE", upper-case, never matches.
struct AliasEntry
{
    int32_t code;  // 0 for a name entry
    const char* name;
};
constexpr AliasEntry kAliases[] = {
    {1, nullptr}, {0, "ascii"}, {0, "us_ascii"}, {0, "us"}, {0, "ansi_x3.4_1968"}, {0, "ansi_x3.4_1986"},
    {0, "cp367"}, {0, "csascii"}, {0, "ibm367"}, {0, "iso_ir_6"}, {0, "iso646_us"}, {0, "iso_646.irv:1991"},
    {2, nullptr}, {0, "utf_7"}, {0, "csunicode11utf7"}, {0, "unicode_1_1_utf_7"}, {0, "unicode_2_0_utf_7"},
    {0, "x_unicode_1_1_utf_7"}, {0, "x_unicode_2_0_utf_7"},
    {3, nullptr}, {0, "utf_8"}, {0, "unicode_1_1_utf_8"}, {0, "unicode_2_0_utf_8"}, {0, "x_unicode_1_1_utf_8"},
    {0, "x_unicode_2_0_utf_8"},
    {4, nullptr}, {0, "utf_16"}, {0, "UTF_16LE"}, {0, "ucs_2"}, {0, "unicode"}, {0, "iso_10646_ucs2"},
    {5, nullptr}, {0, "unicodefffe"}, {0, "utf_16be"},
    {6, nullptr}, {0, "iso_8859_1"},
};

std::string NormalisedCharset(const char* charset)
{
    std::string text(charset);
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '-')
            c = '_';
    }
    return text;
}
} // namespace

int32_t TextEncoding::CodePageOfCharset(const char* charset)
{
    const std::string name = NormalisedCharset(charset != nullptr ? charset : "");
    int32_t code = -1;
    int32_t current = -1;
    for (const AliasEntry& entry : kAliases)
    {
        if (entry.name == nullptr)
            current = entry.code;
        else if (name == entry.name)
        {
            code = current;
            break;
        }
    }
    if (name.find("utf_8") != std::string::npos)
        code |= kUtf8Flag;
    return code;
}

ManagedStringHeader* TextEncoding::GetSystemCodePage(int32_t* codePage)
{
    const bool wantName = codePage != nullptr && *codePage != 0;
    const int32_t code = CodePageOfCharset(kSystemCharset);
    if (codePage != nullptr)
        *codePage = code;
    return wantName && code == -1 ? vm::NewStringFromUtf8(kSystemCharset) : nullptr;
}
} // namespace corvan::icalls::mscorlib::System::Text
