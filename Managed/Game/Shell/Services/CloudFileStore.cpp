// Bodies of Game.CloudFileStore, Game.LocalDocumentFolder and Game.CloudDocumentFolder: named files in one folder,
// the iCloud document folder when it was there at the first use, the persistent data folder otherwise. A name is
// plain and relative: a rooted name, a ".." part or a path that a link leads out of the folder is refused with an
// error and the operation fails (false, null), never reaches another folder. Writes replace the file whole (a
// temporary file, flushed, renamed), so a kill leaves the old bytes or the new.
#include "Managed/Game/Shell/ShellSupport.h"
#include "Managed/Game/Shell/Saves/SaveFiles.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace corvan::vm;

namespace
{
// ListFiles leaves out names that end in this. The array includes the closing NUL, so its text
// length is sizeof - 1, which is 7.
constexpr char kSavingSuffix[] = ".saving";

void LogError(const std::string& line) { VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(line.c_str())->object, nullptr); }

bool Exists(const std::string& path)
{
    // lstat looks at the link itself, so a link whose target is gone still counts as existing. A
    // directory counts too, and a path that cannot be examined for some other reason counts as
    // missing.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which has to be freed here. It fails for a
    // path that does not exist, and the empty string stands for that.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::string();
    std::string text = real;
    free(real);
    return text;
}

// Why a name may not be used under the folder; empty when it may.
std::string Refusal(const std::string& root, const std::string& name)
{
    if (name.empty())
        return "the name is empty";
    // The file calls take C strings and stop at the first NUL, so the name checked and the name
    // opened would differ.
    if (name.find('\0') != std::string::npos)
        return "the name holds a NUL";
    if (name[0] == '/')
        return "the name is rooted";
    // The bound is inclusive so that a trailing slash is seen: for "a/" the second turn starts at
    // 2, the size, and finds an empty part, which is refused. "saves/slot" gives "saves", then
    // "slot", and ends with start at 11.
    for (size_t start = 0; start <= name.size();)
    {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return "the name leaves its folder (\"..\")";
        if (part.empty() || part == ".")
            return "the name has an empty or \".\" part";
        start = end + 1;
    }
    // Links inside the folder must not lead the name out of it.
    const std::string rootReal = RealPath(root);
    // Without a resolved root there is nothing to compare with, so a missing folder refuses all
    // names.
    if (rootReal.empty())
        return "the folder " + root + " does not exist";
    const std::string path = root + "/" + name;
    struct stat leaf;
    // A leaf that is a link is resolved itself, because it may point elsewhere. Otherwise its
    // parent is enough, and the leaf need not exist yet.
    std::string probe = lstat(path.c_str(), &leaf) == 0 && S_ISLNK(leaf.st_mode) ? path : path.substr(0, path.rfind('/'));
    // Drops missing directories from the end until something exists, since realpath needs an
    // existing path. For "/data/a/b/c.txt" with no "a" the probe goes from "/data/a/b" to
    // "/data/a" to "/data".
    while (!probe.empty() && !Exists(probe))
        probe = probe.substr(0, probe.rfind('/'));
    const std::string real = RealPath(probe.empty() ? root : probe);
    // The slash is part of the comparison so that a sibling with the same beginning does not pass:
    // with the root "/data", the real path "/data2/x" differs at the sixth character. A link with
    // no target resolves to an empty string and is refused here too.
    if (real != rootReal && real.compare(0, rootReal.size() + 1, rootReal + "/") != 0)
        return "the name leads out of the folder";
    return std::string();
}

// The full path of a name under the folder, or nothing after an error naming the operation and the reason.
std::optional<std::string> Checked(Game_LocalDocumentFolder* folder, ManagedStringHeader* name, const char* operation)
{
    const std::string root = game::shell::Utf8(CodegenNullCheck(folder)->rootPath);
    const std::string text = name == nullptr ? std::string() : StringToUtf8(name);
    // A null name gets its own reason and never reaches Refusal, which would call it empty.
    const std::string why = name == nullptr ? std::string("no name") : Refusal(root, text);
    if (!why.empty())
    {
        LogError(std::string("Cloud file store: ") + operation + " refused '" + text + "': " + why);
        return std::nullopt;
    }
    return root + "/" + text;
}

std::string BytesOf(ManagedArrayHeader* bytes)
{
    const uint32_t length = ArrayLength(bytes);
    // An empty array has no element 0 to take the address of, so it is answered separately. The
    // length is passed along, so zero bytes in the data are kept.
    return length == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&ArrayElementAt<uint8_t>(bytes, 0u)), length);
}

bool Replace(const std::string& path, const std::string& bytes)
{
    std::string error;
    return game::saves::ReplaceFile(path, bytes, "Cloud file store", error);
}

// The whole file, or nothing: a missing file without a word, an unreadable one with an error.
std::optional<std::string> Read(const std::string& path)
{
    // Checked first so that a missing file can be told from one that fails to read; only the
    // second is logged. An empty file gives an empty string, not nothing.
    if (!Exists(path))
        return std::nullopt;
    std::string bytes;
    std::string error;
    if (!game::saves::ReadWholeFile(path, bytes, error))
    {
        LogError("Cloud file store: " + error);
        return std::nullopt;
    }
    return bytes;
}

Game_LocalDocumentFolder* Folder(VmClassRecord* store) { return StaticFieldsOf<Game_CloudFileStore_StaticFields>(store)->folder; }

bool WriteLocal(Game_LocalDocumentFolder* folder, ManagedStringHeader* name, const std::string& bytes, const char* operation)
{
    const std::optional<std::string> path = Checked(folder, name, operation);
    return path && Replace(*path, bytes);
}

// In place when the document is already in the iCloud folder; otherwise written to the persistent data folder and
// moved into the iCloud folder by the binding (false when that fails: the local copy stays).
bool WriteCloud(Game_CloudDocumentFolder* folder, ManagedStringHeader* name, const std::string& bytes, const char* operation)
{
    Game_LocalDocumentFolder* base = AsBase<Game_LocalDocumentFolder>(folder);
    const std::optional<std::string> path = Checked(base, name, operation);
    if (!path)
        return false;
    // A document that is already in the iCloud folder needs no move, so the binding is left out
    // and the write succeeds or fails by itself.
    if (Exists(*path))
        return Replace(*path, bytes);
    ManagedStringHeader* persistent = VelmoEngine_Application_get_persistentDataPath(nullptr);
    const std::string local = game::shell::Utf8(persistent);
    // The name was checked against the iCloud folder only. The persistent folder can have links of
    // its own or be absent, so the name is checked again for it.
    if (persistent == nullptr || local.empty() || Refusal(local, StringToUtf8(name)) != "")
    {
        LogError("Cloud file store: " + std::string(operation) + " has no persistent data folder for '" + StringToUtf8(name) + "'");
        return false;
    }
    // The file must be written whole before the binding is asked to move it; if the write fails,
    // AddFile is not called.
    return Replace(local + "/" + StringToUtf8(name), bytes) && Game_iCloudNative_AddFile(name, nullptr);
}
} // namespace

void Game_LocalDocumentFolder_ctor(Game_LocalDocumentFolder* receiver, ManagedStringHeader* rootPath, const VmMethodRecord*)
{
    System_Object_ctor(reinterpret_cast<System_Object*>(receiver), nullptr);
    receiver->rootPath = rootPath;
}

ManagedStringHeader* Game_LocalDocumentFolder_PathOf(Game_LocalDocumentFolder* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    const std::optional<std::string> path = Checked(receiver, name, "PathOf");
    // Null stands for a refused name, which Checked has already logged. A returned path says
    // nothing about whether the file exists.
    return path ? NewStringFromUtf8Counted(path->data(), path->size()) : nullptr;
}

bool Game_LocalDocumentFolder_WriteBytes(Game_LocalDocumentFolder* receiver, ManagedStringHeader* name, ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    return WriteLocal(receiver, name, BytesOf(bytes), "WriteBytes");
}

bool Game_LocalDocumentFolder_WriteText(Game_LocalDocumentFolder* receiver, ManagedStringHeader* name, ManagedStringHeader* text, const VmMethodRecord*)
{
    // The text is checked for null before the name is looked at, so a null text raises where a bad
    // name gives false.
    return WriteLocal(receiver, name, StringToUtf8(CodegenNullCheck(text)), "WriteText");
}

void Game_CloudDocumentFolder_ctor(Game_CloudDocumentFolder* receiver, ManagedStringHeader* rootPath, const VmMethodRecord*)
{
    Game_LocalDocumentFolder_ctor(AsBase<Game_LocalDocumentFolder>(receiver), rootPath, nullptr);
}

bool Game_CloudDocumentFolder_WriteBytes(Game_CloudDocumentFolder* receiver, ManagedStringHeader* name, ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    return WriteCloud(receiver, name, BytesOf(bytes), "WriteBytes");
}

bool Game_CloudDocumentFolder_WriteText(Game_CloudDocumentFolder* receiver, ManagedStringHeader* name, ManagedStringHeader* text, const VmMethodRecord*)
{
    return WriteCloud(receiver, name, StringToUtf8(CodegenNullCheck(text)), "WriteText");
}

// folder = CloudPrefs.documentStoreAvailable ? new CloudDocumentFolder(iCloudNative.GetDocumentStorePath())
//                                            : new LocalDocumentFolder(Application.persistentDataPath);
void Game_CloudFileStore_cctor(const VmMethodRecord*)
{
    const auto uses = Game_CloudFileStore_cctor_Uses();
    auto* statics = static_cast<Game_CloudFileStore_StaticFields*>(uses.CloudFileStore->static_data);
    // The choice is made once and kept in the static field. If iCloud becomes available later, the
    // store goes on using the local folder.
    if (StaticFieldsOf<Game_CloudPrefs_StaticFields>(uses.CloudPrefs)->documentStoreAvailable)
    {
        auto* cloud = NewObject<Game_CloudDocumentFolder>(uses.CloudDocumentFolder);
        Game_CloudDocumentFolder_ctor(cloud, Game_iCloudNative_GetDocumentStorePath(nullptr), nullptr);
        // Stored as the base type; the object keeps its own class, by which the virtual writes
        // below find the cloud versions.
        statics->folder = AsBase<Game_LocalDocumentFolder>(cloud);
        return;
    }
    auto* local = NewObject<Game_LocalDocumentFolder>(uses.LocalDocumentFolder);
    Game_LocalDocumentFolder_ctor(local, VelmoEngine_Application_get_persistentDataPath(nullptr), nullptr);
    statics->folder = local;
}

bool Game_CloudFileStore_Exists(ManagedStringHeader* name, const VmMethodRecord*)
{
    const std::optional<std::string> path = Checked(Folder(Game_CloudFileStore_Exists_Uses().CloudFileStore), name, "Exists");
    // A directory with this name also gives true, since Exists does not look at the kind of entry.
    return path && Exists(*path);
}

bool Game_CloudFileStore_Delete(ManagedStringHeader* name, const VmMethodRecord*)
{
    const std::optional<std::string> path = Checked(Folder(Game_CloudFileStore_Delete_Uses().CloudFileStore), name, "Delete");
    // A file that is already gone is no error, so deleting twice logs nothing. unlink removes a
    // link itself and leaves its target.
    if (path && unlink(path->c_str()) != 0 && errno != ENOENT)
        LogError("Cloud file store: cannot delete " + *path + ": " + std::strerror(errno));
    return true;
}

bool Game_CloudFileStore_WriteBytes(ManagedStringHeader* name, ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    // The virtual call picks the write by the folder's class: the cloud folder's may go by way of
    // the persistent folder, the local folder's writes in place.
    return Game_LocalDocumentFolder_WriteBytes_Virtual(CodegenNullCheck(Folder(Game_CloudFileStore_WriteBytes_Uses().CloudFileStore)), name, bytes);
}

bool Game_CloudFileStore_WriteText(ManagedStringHeader* name, ManagedStringHeader* text, const VmMethodRecord*)
{
    return Game_LocalDocumentFolder_WriteText_Virtual(CodegenNullCheck(Folder(Game_CloudFileStore_WriteText_Uses().CloudFileStore)), name, text);
}

ManagedArrayHeader* Game_CloudFileStore_ReadBytes(ManagedStringHeader* name, const VmMethodRecord*)
{
    const auto uses = Game_CloudFileStore_ReadBytes_Uses();
    const std::optional<std::string> path = Checked(Folder(uses.CloudFileStore), name, "ReadBytes");
    const std::optional<std::string> bytes = path ? Read(*path) : std::nullopt;
    // Null means a refused name, a missing file or a failed read. An empty file gives an array of
    // length 0, so callers can tell the two apart.
    if (!bytes)
        return nullptr;
    ManagedArrayHeader* array = CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(bytes->size()));
    if (!bytes->empty())
        std::memcpy(&ArrayElementAt<uint8_t>(array, 0u), bytes->data(), bytes->size());
    return array;
}

ManagedStringHeader* Game_CloudFileStore_ReadText(ManagedStringHeader* name, const VmMethodRecord*)
{
    const std::optional<std::string> path = Checked(Folder(Game_CloudFileStore_ReadText_Uses().CloudFileStore), name, "ReadText");
    const std::optional<std::string> bytes = path ? Read(*path) : std::nullopt;
    // The size is passed on, so a NUL inside the file does not cut the text short.
    return bytes ? NewStringFromUtf8Counted(bytes->data(), bytes->size()) : nullptr;
}

// Every file directly in the folder, in name order; the temporary files of writes under way are left out.
ManagedArrayHeader* Game_CloudFileStore_ListFiles(const VmMethodRecord*)
{
    const auto uses = Game_CloudFileStore_ListFiles_Uses();
    const std::string root = game::shell::Utf8(CodegenNullCheck(Folder(uses.CloudFileStore))->rootPath);
    std::vector<std::string> paths;
    // A folder that cannot be opened gives an empty array, not null.
    if (DIR* directory = opendir(root.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            const std::string path = root + "/" + name;
            struct stat info;
            // "map.saving" has 10 characters, so the comparison starts at 10 - 7 = 3 and matches.
            // The length test keeps that subtraction from wrapping for short names; a file named
            // just ".saving" is listed.
            const bool saving = name.size() > sizeof(kSavingSuffix) - 1 &&
                                name.compare(name.size() - (sizeof(kSavingSuffix) - 1), std::string::npos, kSavingSuffix) == 0;
            // stat follows links, so a link to a regular file is listed, while directories, "."
            // and ".." fall out.
            if (!saving && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                paths.push_back(path);
        }
        closedir(directory);
    }
    // readdir promises no order. The paths share the folder as prefix, so sorting them sorts by
    // name, byte by byte: "B.txt" comes before "a.txt".
    std::sort(paths.begin(), paths.end());
    ManagedArrayHeader* array = CodegenNewVector(uses.System_String_Array, static_cast<int64_t>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        StoreArrayReference(array, static_cast<int32_t>(i), NewStringFromUtf8Counted(paths[i].data(), paths[i].size()));
    return array;
}
