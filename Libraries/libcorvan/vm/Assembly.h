// The process's list of assemblies, registered from the metadata file at start-up in table order, and the lookups
// of an assembly by name.
#pragma once

#include <cstddef>

struct AssemblyRecord;
struct ImageRecord;

namespace corvan::vm
{
struct AssemblyListView
{
    const AssemblyRecord* const* entries;
    size_t count;
};

// Appends an assembly record of the mapped metadata file; only the metadata cache's start-up calls this.
void RegisterAssembly(const AssemblyRecord* assembly);
AssemblyListView AssemblyList();
// Empties the list (metadata cache tear-down).
void ClearAssemblyList();

// The assembly's name ("mscorlib"), without extension; null for a null assembly or a bad name index.
const char* AssemblyName(const AssemblyRecord* assembly);
const ImageRecord* ImageOfAssembly(const AssemblyRecord* assembly);

// The first assembly whose name equals `name` byte for byte; no extension is added or stripped.
const AssemblyRecord* AssemblyByName(const char* name);

// By assembly name; a name ending in ".dll" or ".exe" by image name; any other name is retried with ".dll" and
// then ".exe" appended.
const AssemblyRecord* LoadAssemblyByName(const char* name);
} // namespace corvan::vm
