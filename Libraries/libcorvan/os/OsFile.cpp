/*
 * Puts Windows-style file handles on top of POSIX descriptors. Open turns mode and access into
 * open flags, identifies the opened file by device and inode, checks it against the records on a
 * process-wide list and appends a new record, which Close later takes off the list and frees.
 * Reads, writes, seeks and length changes go from the record straight to the system call, with
 * errno turned into a Win32 code. Standard handles and pipe ends use the same record type but
 * never join the list, so the sharing rules don't reach them. The attribute, delete and copy calls
 * work on paths and need no record.
 */
#include "Libraries/libcorvan/os/OsFile.h"

#include "Libraries/libcorvan/os/FileErrors.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/utils/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvan::os
{
namespace
{
// Records in the order they were opened, linked through their own previous and next fields. The
// order matters because ShareAllowed stops at the first match. Callers of Append, Remove and
// ShareAllowed hold the lock throughout.
struct OpenFileList
{
    OsLock lock;
    OsFile* head = nullptr;
    OsFile* tail = nullptr;
};

OpenFileList& OpenFiles()
{
    // Built on first use, which C++ makes thread-safe, so an open during static initialisation
    // already finds a working list.
    static OpenFileList list;
    return list;
}

// Must come before any dereference: InvalidHandle() is not null, so a null test alone would let it
// through.
bool IsUsable(const OsFile* file)
{
    return file != nullptr && file != OsFile::InvalidHandle();
}

void Append(OpenFileList& list, OsFile* file)
{
    // The old tail has to be read here, before list.tail is overwritten below.
    file->previous = list.tail;
    file->next = nullptr;
    if (list.tail != nullptr)
        list.tail->next = file;
    else
        list.head = file;
    list.tail = file;
}

void Remove(OpenFileList& list, OsFile* file)
{
    // A null previous means either the head or a record that was never linked; comparing with
    // list.head tells the two apart. Without that test, closing a pipe end would fall through and
    // set the tail to null while other records are still linked.
    if (file->previous != nullptr)
        file->previous->next = file->next;
    else if (list.head == file)
        list.head = file->next;
    else
        return; // not on the list (standard handle, pipe end)
    if (file->next != nullptr)
        file->next->previous = file->previous;
    else
        list.tail = file->previous;
    file->previous = file->next = nullptr;
}

// Only the first open record of the same file is consulted, as Windows checks the share modes.
bool ShareAllowed(const OpenFileList& list, uint64_t device, uint64_t inode, uint32_t newAccess, uint32_t newShare)
{
    // A file is matched by device and inode, not by path, so hard links and symbolic links to it
    // count as the same file.
    const OsFile* existing = list.head;
    while (existing != nullptr && !(existing->device == device && existing->inode == inode))
        existing = existing->next;
    if (existing == nullptr)
        return true;
    if (existing->share == kFileShareNone)
        return false;
    // The earlier opener tolerates readers only, so the new access must be exactly read. With an
    // existing share of 1, a new access of 3 (read and write) is refused although it includes
    // reading.
    if (existing->share == kFileShareRead && newAccess != kFileAccessRead)
        return false;
    if (existing->share == kFileShareWrite && newAccess != kFileAccessWrite)
        return false;
    // The check also runs the other way: the newcomer must share whatever the earlier opener
    // already does. If the file is open for reading and the new open passes kFileShareNone, it
    // fails here even when it only wants to read.
    if ((existing->access & kFileAccessRead) != 0 && (newShare & kFileShareRead) == 0)
        return false;
    if ((existing->access & kFileAccessWrite) != 0 && (newShare & kFileShareWrite) == 0)
        return false;
    return true;
}

int OpenFlags(int32_t mode, int32_t access)
{
    int flags;
    switch (access)
    {
        case kFileAccessRead: flags = O_RDONLY; break;
        case kFileAccessWrite: flags = O_WRONLY; break;
        case kFileAccessReadWrite: flags = O_RDWR; break;
        default: flags = O_RDONLY; break;
    }
    switch (mode)
    {
        // O_EXCL makes the existence test and the creation one atomic step, so of two racing
        // callers only one succeeds.
        case kFileModeCreateNew: return flags | O_CREAT | O_EXCL;
        case kFileModeCreate: return flags | O_CREAT | O_TRUNC;
        case kFileModeOpen: return flags;
        case kFileModeOpenOrCreate: return flags | O_CREAT;
        case kFileModeTruncate: return flags | O_TRUNC;
        // Append adds only O_CREAT, without O_APPEND: the descriptor starts at offset 0, and
        // reaching the end takes a separate Seek.
        case kFileModeAppend: return flags | O_CREAT;
        default: return 0;
    }
}

int32_t KindFromMode(mode_t mode)
{
    if (S_ISCHR(mode))
        return kFileTypeCharacter;
    if (S_ISFIFO(mode))
        return kFileTypePipe;
    // Everything else counts as disk, directories included, and is thereby let past the kind test
    // in Seek, GetLength and SetLength.
    return kFileTypeDisk;
}

// The kind is set without asking the system, so a standard stream redirected to a regular file
// still counts as a character device and Seek, GetLength and SetLength refuse it. Device and inode
// can stay 0 because the record is never compared with others.
OsFile* MakeStandardHandle(int descriptor, uint32_t access)
{
    OsFile* file = new OsFile();
    file->descriptor = descriptor;
    file->kind = kFileTypeCharacter;
    file->options = 0;
    file->share = kFileShareUnchecked;
    file->access = access;
    file->device = 0;
    file->inode = 0;
    return file;
}

OsFile* MakePipeEnd(int descriptor, uint32_t access)
{
    // Only the kind differs from a standard handle. Close relies on that kind too: a pipe end has
    // no path to unlink.
    OsFile* file = MakeStandardHandle(descriptor, access);
    file->kind = kFileTypePipe;
    return file;
}

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Attribute bits and the followed status of a path; kInvalidFileAttributes with the error on failure.
uint32_t AttributesOf(const std::string& path, struct stat* followed, int32_t* error)
{
    // stat follows links, so type, permissions and size describe the target; the lstat further
    // down only answers whether the path itself is a link. For a dangling link both describe the
    // link.
    if (stat(path.c_str(), followed) != 0)
    {
        // A dangling symbolic link still has attributes of its own.
        if (errno != ENOENT || lstat(path.c_str(), followed) != 0)
        {
            *error = FileErrorFromErrnoForPath(errno, path);
            return kInvalidFileAttributes;
        }
    }
    struct stat link;
    if (lstat(path.c_str(), &link) != 0)
    {
        *error = FileErrorFromErrnoForPath(errno, path);
        return kInvalidFileAttributes;
    }

    mode_t mode = followed->st_mode;
    // Only the type bits are cleared; the permission bits stay, so a socket still gets its
    // read-only answer from them.
    if (S_ISSOCK(mode))
        mode &= ~S_IFMT;
    const std::string name = utils::LastPathComponent(path);
    // Hidden follows the dot-file convention and looks at the name in the path, so a link called
    // .x is hidden whatever its target is called.
    const bool hidden = !name.empty() && name[0] == '.';
    // One write bit for owner, group or others is enough, whoever is asking: 0444 is read-only,
    // 0644 is not, even for a user who may not write to it.
    const bool writable = (mode & kAnyWriteBit) != 0;

    uint32_t attributes;
    if (S_ISDIR(mode))
    {
        attributes = kFileAttributeDirectory;
        if (hidden)
            attributes |= kFileAttributeHidden;
        if (!writable)
            attributes |= kFileAttributeReadOnly;
    }
    else if (writable)
        attributes = hidden ? kFileAttributeHidden : kFileAttributeNormal;
    else
        attributes = kFileAttributeReadOnly | (hidden ? kFileAttributeHidden : 0u);

    if (S_ISLNK(link.st_mode))
        attributes |= kFileAttributeReparsePoint;
    return attributes;
}

// write may accept fewer bytes than asked, so the loop advances by what was taken until nothing is
// left. On failure errno is still that of the write, and CopyFile reads it.
bool WriteAll(int descriptor, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

OsFile* OsFile::Open(const std::string& path, int32_t mode, int32_t access, uint32_t share, uint32_t options,
                     int32_t* error)
{
    const int flags = OpenFlags(mode, access);
    // Used only when the open creates the file, and reduced by the process umask: 0666 under a
    // umask of 022 becomes 0644.
    const mode_t permissions = (options & kFileOptionPrivatePermissions) != 0 ? 0600 : 0666;
    int descriptor = open(path.c_str(), flags, permissions);
    if (descriptor < 0 && errno == EISDIR)
        descriptor = open(path.c_str(), flags & ~O_ACCMODE, permissions); // a directory opens for reading
    if (descriptor < 0)
    {
        *error = FileErrorFromErrnoForPath(errno, path);
        return InvalidHandle();
    }

    struct stat status;
    // The status comes from the descriptor rather than the path, so device and inode belong to the
    // file really opened even if the path is replaced meanwhile.
    if (fstat(descriptor, &status) != 0)
    {
        *error = FileErrorFromErrno(errno);
        close(descriptor);
        return InvalidHandle();
    }

    OpenFileList& list = OpenFiles();
    // The lock is held from the share check until Append. If it were released in between, two
    // threads could both pass the check and open the same file with conflicting shares.
    OsLock::AutoLock lock(list.lock);
    if (!ShareAllowed(list, status.st_dev, status.st_ino, static_cast<uint32_t>(access), share))
    {
        *error = ERROR_SHARING_VIOLATION;
        // No record owns the descriptor yet, so a refused open has to close it here or it would
        // leak.
        close(descriptor);
        return InvalidHandle();
    }

    OsFile* file = new OsFile();
    file->descriptor = descriptor;
    file->kind = KindFromMode(status.st_mode);
    file->path = path;
    file->options = options;
    file->share = share;
    file->access = static_cast<uint32_t>(access);
    file->device = status.st_dev;
    file->inode = status.st_ino;
    Append(list, file);
    *error = ERROR_SUCCESS;
    return file;
}

int OsFile::Close(OsFile* file, int32_t* error)
{
    if (!IsUsable(file))
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // The standard-handle records are shared for the life of the process; closing one must not
    // free it under its other users or close the process's own descriptors.
    if (file == GetStdInput() || file == GetStdOutput() || file == GetStdError())
    {
        *error = ERROR_SUCCESS;
        return 1;
    }
    // Must run before the record is deleted, because the path lives in it. On POSIX the name goes
    // at once, while the data stays until the last descriptor on it is closed. The result of
    // unlink does not affect the answer.
    if (file->kind == kFileTypeDisk && (file->options & kFileOptionDeleteOnClose) != 0)
        unlink(file->path.c_str());
    // The descriptor is released whatever close answers (EINTR included, on Linux), so the record goes either
    // way; but a failing close can mean written data never reached the disk, and the caller must hear of it.
    const int closed = close(file->descriptor);
    // Saved at once, since the locking and the delete that follow may change errno.
    const int closeErrno = errno;
    {
        OpenFileList& list = OpenFiles();
        OsLock::AutoLock lock(list.lock);
        Remove(list, file);
    }
    delete file;
    if (closed != 0 && closeErrno != EINTR)
    {
        *error = FileErrorFromErrno(closeErrno);
        return 0;
    }
    *error = ERROR_SUCCESS;
    return 1;
}

// Makes one read call, repeated only when a signal interrupts it, so fewer bytes than asked is a
// normal answer. Nothing is stored in error on success: a caller who must tell end of file (0)
// from a failure (also 0) has to clear error beforehand.
int32_t OsFile::Read(OsFile* file, void* buffer, int32_t count, int32_t* error)
{
    if (!IsUsable(file))
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // Checked against the access recorded at open, so the caller gets access denied rather than
    // whatever the kernel's bad-descriptor error maps to.
    if ((file->access & kFileAccessRead) == 0)
    {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    if (count < 0 || (buffer == nullptr && count > 0))
    {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    ssize_t result;
    do
        result = read(file->descriptor, buffer, static_cast<size_t>(count));
    while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        *error = FileErrorFromErrno(errno);
        return 0;
    }
    return static_cast<int32_t>(result);
}

// Unlike WriteAll, this may write only part of the buffer, for example to a pipe, and returns the
// number of bytes taken. The caller has to send the rest. As in Read, error is written only on
// failure.
int32_t OsFile::Write(OsFile* file, const void* buffer, int32_t count, int32_t* error)
{
    if (!IsUsable(file))
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    if ((file->access & kFileAccessWrite) == 0)
    {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    if (count < 0 || (buffer == nullptr && count > 0))
    {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    ssize_t result;
    do
        result = write(file->descriptor, buffer, static_cast<size_t>(count));
    while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        *error = FileErrorFromErrno(errno);
        return 0;
    }
    return static_cast<int32_t>(result);
}

int64_t OsFile::Seek(OsFile* file, int64_t offset, int32_t origin, int32_t* error)
{
    if (!IsUsable(file) || file->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // The cast turns negative origins into large numbers, so one comparison rejects both ends: -1
    // becomes 0xFFFFFFFF, which is above 2.
    if (static_cast<uint32_t>(origin) > 2)
    {
        *error = ERROR_INVALID_PARAMETER;
        return -1;
    }
    // The origin goes to lseek untranslated, which is right only while the platform's constants
    // have these values.
    static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
    const off_t position = lseek(file->descriptor, offset, origin);
    if (position < 0)
    {
        *error = FileErrorFromErrno(errno);
        return -1;
    }
    return position;
}

int64_t OsFile::GetLength(OsFile* file, int32_t* error)
{
    if (!IsUsable(file) || file->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // Asks the open descriptor, so the answer stays that of the opened file even after its path is
    // renamed or deleted.
    struct stat status;
    if (fstat(file->descriptor, &status) != 0)
    {
        *error = FileErrorFromErrno(errno);
        return -1;
    }
    return status.st_size;
}

int OsFile::SetLength(OsFile* file, int64_t length, int32_t* error)
{
    if (!IsUsable(file) || file->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // ftruncate does not move the file position, but the trial seek to the new length does, so the
    // old position is kept to be put back. The trial seek also rejects a negative length before
    // the file is touched.
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    if (position < 0 || lseek(file->descriptor, length, SEEK_SET) < 0)
    {
        *error = FileErrorFromErrno(errno);
        return 0;
    }
    int result;
    do
        result = ftruncate(file->descriptor, length);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        *error = FileErrorFromErrno(errno);
        lseek(file->descriptor, position, SEEK_SET);
        return 0;
    }
    // The old position returns even when it now lies past the end. After shrinking to 40 bytes
    // with the position at 100, the next read gives 0 bytes and a write at 100 leaves a gap of
    // zeros.
    if (lseek(file->descriptor, position, SEEK_SET) < 0)
    {
        *error = FileErrorFromErrno(errno);
        return 0;
    }
    return 1;
}

OsFile* OsFile::GetStdInput()
{
    // One record per process, made on first call and never freed. Close recognises the standard
    // handles by comparing pointers, so this must keep returning the same one.
    static OsFile* const input = MakeStandardHandle(0, kFileAccessRead);
    return input;
}

OsFile* OsFile::GetStdOutput()
{
    static OsFile* const output = MakeStandardHandle(1, kFileAccessReadWrite);
    return output;
}

OsFile* OsFile::GetStdError()
{
    static OsFile* const errorOutput = MakeStandardHandle(2, kFileAccessReadWrite);
    return errorOutput;
}

int OsFile::CreatePipe(OsFile** readEnd, OsFile** writeEnd, int32_t* error)
{
    int descriptors[2];
    // pipe puts the read end in element 0 and the write end in element 1. On failure neither out
    // parameter is touched.
    if (pipe(descriptors) != 0)
    {
        *error = FileErrorFromErrno(errno);
        return 0;
    }
    *readEnd = MakePipeEnd(descriptors[0], kFileAccessRead);
    *writeEnd = MakePipeEnd(descriptors[1], kFileAccessReadWrite);
    return 1;
}

uint32_t OsFile::GetFileAttributes(const std::string& path, int32_t* error)
{
    struct stat status;
    return AttributesOf(path, &status, error);
}

int OsFile::GetFileStat(const std::string& path, OsFileStat* result, int32_t* error)
{
    struct stat status;
    // One call supplies both the attributes and the status. On failure error is already filled in
    // and result stays untouched.
    const uint32_t attributes = AttributesOf(path, &status, error);
    if (attributes == kInvalidFileAttributes)
        return 0;
    result->name = utils::LastPathComponent(path);
    result->attributes = attributes;
    result->length = (attributes & kFileAttributeDirectory) != 0 ? 0 : status.st_size;
    // The status fields used here hold no creation time, so the earlier of last write and last
    // status change stands in. With a write time of 1000 and a status change at 5000 the answer is
    // 1000.
    result->creationTime = FileTimeFromUnixSeconds(std::min(status.st_mtime, status.st_ctime));
    result->lastAccessTime = FileTimeFromUnixSeconds(status.st_atime);
    result->lastWriteTime = FileTimeFromUnixSeconds(status.st_mtime);
    return 1;
}

int OsFile::DeleteFile(const std::string& path, int32_t* error)
{
    const uint32_t attributes = GetFileAttributes(path, error);
    if (attributes == kInvalidFileAttributes)
        return 0;
    // unlink checks the permissions of the directory, not of the file, and would remove a
    // read-only file; Windows refuses, so the test is made here.
    if ((attributes & kFileAttributeReadOnly) != 0)
    {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    // Removes a symbolic link itself, not its target, and on Linux fails for a directory.
    if (unlink(path.c_str()) != 0)
    {
        *error = FileErrorFromErrnoForPath(errno, path);
        return 0;
    }
    *error = ERROR_SUCCESS;
    return 1;
}

int OsFile::CopyFile(const std::string& source, const std::string& destination, bool overwrite, int32_t* error)
{
    const int input = open(source.c_str(), O_RDONLY);
    if (input < 0)
    {
        *error = FileErrorFromErrnoForPath(errno, source);
        return 0;
    }
    struct stat sourceStatus;
    if (fstat(input, &sourceStatus) != 0)
    {
        *error = FileErrorFromErrno(errno);
        close(input);
        return 0;
    }
    // Drops the file type and keeps permissions with the set-id and sticky bits: 0100644 becomes
    // 0644. The umask still applies when the destination is created.
    const mode_t permissions = sourceStatus.st_mode & 07777;

    // Truncating the destination would destroy the source when both name the same file.
    struct stat destinationStatus;
    // Comparing device and inode also catches a hard link or a symbolic link to the source, which
    // comparing the paths would miss.
    if (stat(destination.c_str(), &destinationStatus) == 0 && destinationStatus.st_dev == sourceStatus.st_dev &&
        destinationStatus.st_ino == sourceStatus.st_ino)
    {
        *error = ERROR_SHARING_VIOLATION;
        close(input);
        return 0;
    }

    int output = -1;
    // Without overwrite, O_EXCL makes an existing destination fail the open instead of being
    // changed.
    int flags = O_WRONLY | O_CREAT | O_EXCL;
    if (overwrite)
    {
        // There is no O_CREAT here, so success proves that the destination existed. The copy then
        // still returns 1 with error set to ERROR_ALREADY_EXISTS, so callers must judge success by
        // the result and not by error.
        output = open(destination.c_str(), O_WRONLY | O_TRUNC, permissions);
        if (output >= 0)
            *error = ERROR_ALREADY_EXISTS; // Windows reports an overwritten destination this way
        else
            flags = O_WRONLY | O_CREAT | O_TRUNC;
    }
    if (output < 0)
        output = open(destination.c_str(), flags, permissions);
    if (output < 0)
    {
        *error = FileErrorFromErrno(errno);
        close(input);
        return 0;
    }

    // The source size, held between 8 KiB and 64 KiB: 0 gives 8192, 20000 gives 20000 and 1000000
    // gives 65536. The lower bound matters for an empty or size-less source, because a zero-length
    // read would look like end of file.
    const size_t bufferSize = static_cast<size_t>(std::clamp<off_t>(sourceStatus.st_size, 8192, 65536));
    std::vector<char> buffer(bufferSize);
    int result = 1;
    for (;;)
    {
        // The loop runs until read reports the end instead of counting up to the size taken
        // earlier, so a source that grows or shrinks meanwhile is copied as far as it then
        // reaches.
        const ssize_t got = read(input, buffer.data(), bufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(output, buffer.data(), static_cast<size_t>(got))))
        {
            *error = FileErrorFromErrno(errno);
            result = 0;
            break;
        }
        if (got == 0)
            break;
    }
    close(input);
    close(output);
    return result;
}
} // namespace corvan::os
