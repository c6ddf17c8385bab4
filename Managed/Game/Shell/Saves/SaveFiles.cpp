// Whole-file reads and replacing writes of saved texts, through the host's one whole-file writer.
#include "Managed/Game/Shell/Saves/SaveFiles.h"

#include "Platform/Host/HostAtomicFile.h"

namespace game::saves
{
// Checks the names that saved texts are kept under and passes whole-file reads and replacing
// writes on to host_files, with failures answered as false and a reason in error.
bool IsPlainFileName(const std::string& name)
{
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bool exists = false;
    // The exists flag is dropped, so callers see a missing file and an empty one alike.
    return host_files::ReadWholeFile(path, bytes, exists, error);
}

bool ReplaceFile(const std::string& path, const std::string& bytes, const std::string& logLabel, std::string& error)
{
    const std::string folder = host_files::FolderOfPath(path);
    if (!host_files::MakeFolders(folder))
    {
        error = "cannot make the folder " + folder;
        // Logged here because the writer, which takes the same label, is not reached.
        VELMO_LOG_ERROR((logLabel + ": " + error).c_str());
        return false;
    }
    return host_files::WriteFileAtomically(path, bytes, logLabel, error);
}
} // namespace game::saves
