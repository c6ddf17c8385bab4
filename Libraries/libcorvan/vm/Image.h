// Run-time images: one module of an assembly with its run of type definitions and exported types, and the lookups
// of classes in it by name.
#pragma once

#include <cstdint>
#include <vector>

struct VmClassRecord;

namespace corvan::vm
{
struct ImageNameTable;
}

// Built once per image definition when the metadata cache starts; lives for the life of the process.
struct ImageRecord
{
    const char* name;  // module file name with its extension, e.g. "mscorlib.dll"
    int32_t assembly_index;
    int32_t first_type;
    uint32_t type_count;
    int32_t first_exported_type;
    uint32_t exported_type_count;
    int32_t entry_point_index;
    corvan::vm::ImageNameTable* name_table;  // built on the first lookup by name; read with acquire loads
    uint32_t token;
};

namespace corvan::vm
{
const char* ImageName(const ImageRecord* image);

// The image of "mscorlib.dll"; runtime start-up finds it and sets it.
const ImageRecord* CoreLibraryImage();
void SetCoreLibraryImage(const ImageRecord* image);

// A top-level class of the image (its own definitions first, then its exported types) by exact namespace and name.
VmClassRecord* ImageClassFromName(const ImageRecord* image, const char* namespaze, const char* name);

// A class by namespace and name (case-folded when `ignoreCase`), then down the nested names in order, each matched
// exactly.
VmClassRecord* ImageClassFromTypeName(const ImageRecord* image, const char* namespaze, const char* name,
                                      const char* const* nestedNames, uint32_t nestedCount, bool ignoreCase);

// Appends the class of every type definition of the image except "<Module>".
void ImageTypes(const ImageRecord* image, std::vector<VmClassRecord*>* out);

// The runtime's hash of a zero-terminated name, and the name-table hash of a (namespace, name) pair.
uint64_t MetadataStringHash(const char* text);
uint64_t ImageNameHash(const char* namespaze, const char* name);

// Frees the image's name table (metadata cache tear-down only).
void ReleaseImageNameTable(ImageRecord* image);
} // namespace corvan::vm
