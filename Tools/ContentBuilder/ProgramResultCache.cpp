/*
 * Keeps results of this program on disk, keyed by a result name and the build ID in the program's
 * own ELF notes, so that a rebuilt program with another ID does not pick up old results.
 * StoreProgramResult wraps the bytes in a checked entry, writes it and prunes older ones;
 * FindProgramResult maps the entry and verifies it before handing out a view. Without a build ID
 * or a cache folder, finding misses and storing does nothing.
 */
#include "Tools/ContentBuilder/ProgramResultCache.h"
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include <elf.h>
#include <link.h>
#include <xxhash.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
const char kEntryMagic[8] = {'V', 'P', 'R', 'C', '0', '0', '0', '1'};
// Entries of other builds of the program are kept for a while (a tree may switch between a few builds), then the
// oldest go.
constexpr size_t kEntriesKeptPerName = 8;

// Callback for dl_iterate_phdr, which stops at the first nonzero return. Every path returns 1, so
// shared libraries are not looked at, and the identifier stays empty if the program has no such
// note.
int FindBuildIdentifier(dl_phdr_info* info, size_t, void* context)
{
    auto* identifier = static_cast<std::string*>(context);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        // Program headers hold link-time addresses; adding the load base gives the place in
        // memory.
        const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = at + header.p_memsz;
        while (end - at >= static_cast<std::ptrdiff_t>(sizeof(ElfW(Nhdr))))
        {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const char* name = at + sizeof(ElfW(Nhdr));
            // Name and description are each padded to 4 bytes: a length of 5 takes 8, one of 20
            // stays 20.
            const char* description = name + ((note->n_namesz + 3) & ~3u);
            const char* next = description + ((note->n_descsz + 3) & ~3u);
            if (next > end)
                break;
            // The name length of 4 counts the terminating zero, which memcmp compares as well.
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && memcmp(name, "GNU", 4) == 0)
            {
                static const char kDigits[] = "0123456789abcdef";
                for (uint32_t b = 0; b < note->n_descsz; ++b)
                {
                    const auto byte = static_cast<unsigned char>(description[b]);
                    // High half first, so byte 0x3f becomes "3f" and a 20-byte ID gives 40
                    // characters.
                    identifier->push_back(kDigits[byte >> 4]);
                    identifier->push_back(kDigits[byte & 15]);
                }
                return 1;
            }
            at = next;
        }
    }
    // The first object listed is the program itself; its notes decide.
    return 1;
}

std::string CacheFolder()
{
    // The environment variable wins over the built-in folder; set but empty, it turns the cache
    // off through EntryPath.
    if (const char* given = getenv("VELMO_CONTENT_BUILD_CACHE"))
        return given;
    return VELMO_CONTENT_BUILD_CACHE_FOLDER;
}

std::string EntryPath(const char* name)
{
    const std::string folder = CacheFolder();
    if (folder.empty() || ProgramBuildIdentifier().empty())
        return std::string();
    return folder + "/" + name + "-" + ProgramBuildIdentifier() + ".kept";
}

// Drops the oldest entries of `name` made by other builds beyond the few kept.
void DropOldEntries(const std::string& folder, const char* name, const std::string& kept)
{
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
    const std::string prefix = std::string(name) + "-";
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
    {
        const std::string fileName = file.path().filename().string();
        // The length test comes before the compare, whose start, size minus 5, would wrap around
        // for a shorter name.
        if (fileName.rfind(prefix, 0) == 0 && fileName.size() > 5 && fileName.compare(fileName.size() - 5, 5, ".kept") == 0 && file.path().string() != kept)
            others.emplace_back(file.last_write_time(error), file.path());
    }
    // The entry just written counts towards the limit of 8, so 7 others may stay. With 10 others,
    // sorted oldest first, indexes 0 to 2 are removed.
    if (others.size() < kEntriesKeptPerName)
        return;
    std::sort(others.begin(), others.end());
    for (size_t i = 0; i + kEntriesKeptPerName - 1 < others.size(); ++i)
        std::filesystem::remove(others[i].second, error);
}
}  // namespace

const std::string& ProgramBuildIdentifier()
{
    // Worked out once, on the first call, then shared by all callers.
    static const std::string identifier = [] {
        std::string found;
        dl_iterate_phdr(&FindBuildIdentifier, &found);
        return found;
    }();
    return identifier;
}

std::string WriteProgramResultEntry(const std::string& program, const char* name, const std::string& bytes)
{
    std::string entry(kEntryMagic, sizeof(kEntryMagic));
    PutCachePiece(entry, program);
    PutCachePiece(entry, std::string(name));
    PutCachePiece(entry, bytes);
    // Hashed before the hash itself is appended, because the reader hashes all but the last 8
    // bytes.
    const uint64_t check = XXH64(entry.data(), entry.size(), 0);
    entry.append(reinterpret_cast<const char*>(&check), sizeof(check));
    return entry;
}

bool ReadProgramResultEntry(std::string_view entry, const std::string& program, const char* name, std::string_view& bytes)
{
    uint64_t check = 0;
    // At least 16 bytes are needed, 8 of magic and 8 of hash; the size is tested first so that the
    // reads below stay inside the entry.
    if (entry.size() < sizeof(kEntryMagic) + sizeof(check) || memcmp(entry.data(), kEntryMagic, sizeof(kEntryMagic)) != 0)
        return false;
    // The check covers everything before it, so a cut or damaged file is no hit.
    const std::string_view body = entry.substr(0, entry.size() - sizeof(check));
    memcpy(&check, entry.data() + body.size(), sizeof(check));
    if (check != XXH64(body.data(), body.size(), 0))
        return false;
    size_t at = sizeof(kEntryMagic);
    std::string_view storedProgram, storedName, stored;
    // The pieces must come in the order they were written and end exactly where the hash begins;
    // leftover bytes make it a miss.
    if (!ReadCachePiece(body, at, storedProgram) || !ReadCachePiece(body, at, storedName) || !ReadCachePiece(body, at, stored) || at != body.size())
        return false;
    if (storedProgram != program || storedName != name)
        return false;
    // This is a view into entry, not a copy, so it lasts only as long as the entry's memory.
    bytes = stored;
    return true;
}

bool FindProgramResult(const char* name, std::string_view& bytes)
{
    const std::string path = EntryPath(name);
    std::string_view entry;
    if (path.empty() || !MapBuildCacheFile(path, entry))
        return false;
    // On a hit the mapping stays, because bytes points into it; on a miss it is released.
    if (ReadProgramResultEntry(entry, ProgramBuildIdentifier(), name, bytes))
        return true;
    UnmapBuildCacheFile(entry);
    return false;
}

void StoreProgramResult(const char* name, const std::string& bytes)
{
    const std::string path = EntryPath(name);
    if (path.empty())
        return;
    WriteBuildCacheFile(path, WriteProgramResultEntry(ProgramBuildIdentifier(), name, bytes));
    // Runs after the write and is given the new path, so that the fresh entry is not among those
    // dropped.
    DropOldEntries(CacheFolder(), name, path);
}
