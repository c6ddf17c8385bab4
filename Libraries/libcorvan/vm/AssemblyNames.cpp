/*
 * Builds an assembly's display text by appending to a string the caller owns; the forms that
 * return a string start from an empty one and call the appending forms. An image gets its text
 * through its assembly index, and a null image or assembly record appends nothing, leaving earlier
 * text untouched. The name of a class is simpler: it is its image's name, with no version or key.
 */
#include "Libraries/libcorvan/vm/AssemblyNames.h"

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
// The text of a string index, with a bad index read as absent rather than followed.
const char* OptionalString(int32_t index)
{
    return index == kNoIndex ? nullptr : StringByIndex(index);
}
} // namespace

void AppendAssemblyNameText(std::string* text, const AssemblyNameRecord* name)
{
    if (name == nullptr)
        return;
    // Without a name the text still gets its other parts and so starts at ", Version=".
    if (const char* assemblyName = OptionalString(name->name_index))
        text->append(assemblyName);
    text->append(", Version=");
    text->append(std::to_string(name->major)).push_back('.');
    text->append(std::to_string(name->minor)).push_back('.');
    text->append(std::to_string(name->build)).push_back('.');
    text->append(std::to_string(name->revision));
    text->append(", Culture=");
    const char* culture = OptionalString(name->culture_index);
    text->append(culture != nullptr ? culture : "neutral");
    text->append(", PublicKeyToken=");
    // The first byte alone decides between "null" and the hexadecimal form.
    if (name->public_key_token[0] == 0)
    {
        text->append("null");
    }
    else
    {
        static constexpr char kHexDigits[] = "0123456789abcdef";
        for (uint8_t byte : name->public_key_token)
        {
            // The high half comes first, so a byte of 0x5c is written "5c", and every byte gives
            // two digits, 0x07 giving "07".
            text->push_back(kHexDigits[byte >> 4]);
            text->push_back(kHexDigits[byte & 0xf]);
        }
    }
    constexpr uint32_t kAssemblyRetargetable = 0x0100;
    if ((name->flags & kAssemblyRetargetable) != 0)
        text->append(", Retargetable=Yes");
}

std::string AssemblyNameText(const AssemblyNameRecord* name)
{
    std::string text;
    AppendAssemblyNameText(&text, name);
    return text;
}

void AppendImageAssemblyDisplayName(std::string* text, const ImageRecord* image)
{
    if (image == nullptr)
        return;
    if (const AssemblyRecord* assembly = AssemblyRecordByIndex(image->assembly_index))
        AppendAssemblyNameText(text, &assembly->aname);
}

std::string ImageAssemblyDisplayName(const ImageRecord* image)
{
    std::string text;
    AppendImageAssemblyDisplayName(&text, image);
    return text;
}

const char* AssemblyNameOfClass(const VmClassRecord* klass)
{
    return klass != nullptr && klass->image != nullptr ? ImageName(klass->image) : nullptr;
}
} // namespace corvan::vm
