// Display names of assemblies ("Example, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null") and the assembly
// names of classes and images.
#pragma once

#include <string>

struct AssemblyNameRecord;
struct ImageRecord;
struct VmClassRecord;

namespace corvan::vm
{
void AppendAssemblyNameText(std::string* text, const AssemblyNameRecord* name);
std::string AssemblyNameText(const AssemblyNameRecord* name);

// The display name of the assembly an image belongs to; empty for a null image or one without an assembly record.
void AppendImageAssemblyDisplayName(std::string* text, const ImageRecord* image);
std::string ImageAssemblyDisplayName(const ImageRecord* image);

// The name of the class's image ("mscorlib.dll"); null for a class without an image.
const char* AssemblyNameOfClass(const VmClassRecord* klass);
} // namespace corvan::vm
