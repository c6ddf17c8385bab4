// The managed resources that ship beside the program: one file per assembly, named by the image name followed by
// "-resources.dat" in the "Resources" folder of the data directory. All integers are little-endian signed 32-bit:
// a header size H, a count N, N entries {data size, name length L, L bytes of UTF-8 name}, and from offset H + 4
// the resources' bytes one after the other in entry order. Every part is checked against the file's length before it
// is read: a file that does not hold together is treated as absent, with a note on stderr.
#pragma once

#include "Libraries/libcorvan/vm/ResourceCaches.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CorvanObject;
struct ImageRecord;

namespace corvan::os
{
class OsMutex;
}

namespace corvan::icalls::mscorlib::System::Reflection
{
struct ManagedResourceEntry
{
    std::string name;
    int64_t data_offset;  // from the start of the file
    int32_t size;
};

// The entries of a resource file's bytes, in file order; false with what is wrong in `problem` when the header, the
// count, an entry's name or an entry's data does not lie inside the bytes (sums are taken in 64 bits).
bool ReadManagedResourceEntries(const uint8_t* bytes, uint64_t length, std::vector<ManagedResourceEntry>* entries,
                                std::string* problem);

// The bytes of a resource file holding the named resources in order, as the build step writes them.
std::vector<uint8_t> EncodeManagedResources(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& resources);

// "<data directory>/Resources/<image name>-resources.dat".
std::string ManagedResourceFilePath(const ImageRecord* image);

// Maps the whole file read-only and checks it; a null address when it cannot be opened, mapped or closed, or does not
// hold together (then with a note on stderr).
vm::MappedResourceFile MapManagedResourceFile(const std::string& path);

// The one process-wide lock around handing out resources of assemblies.
os::OsMutex& AssemblyResourceLock();

// The entries of the assembly's resource file, mapping and recording the file on first use; false when the assembly
// has no usable resource file. The caller holds AssemblyResourceLock.
bool AssemblyResources(CorvanObject* assembly, vm::MappedResourceFile* file,
                       std::vector<ManagedResourceEntry>* entries);
} // namespace corvan::icalls::mscorlib::System::Reflection
