// Method bodies of System.IO.FileStream, System.IO.Directory and System.IO.File, over the OS layer's file calls (the
// runtime's class-library file services) and, for the one-step rename, the C library.
#include "Managed/mscorlib/System.IO/StreamSupport.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.IO/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using corvan::classlib::io::CheckRange;
using corvan::classlib::io::RaiseIO;
using FileIO = corvan::icalls::mscorlib::System::IO::FileIO;

namespace
{
// Turns the integer kept in m_Handle back into the OS layer's file pointer. Zero is the closed
// state, which Dispose_Boolean sets, so Read, Write, get_Length and get_Position all come through
// here to refuse a disposed stream.
corvan::os::OsFile* HandleOf(System_IO_FileStream* stream)
{
    auto* handle = reinterpret_cast<corvan::os::OsFile*>(corvan::vm::CodegenNullCheck(stream)->m_Handle);
    if (handle == nullptr)
        corvan::classlib::RaiseInvalidOperation("Cannot access a closed file.");
    return handle;
}

std::string PathText(ManagedStringHeader* path) { return corvan::vm::StringToUtf8(path); }

// The Win32 codes the OS layer answers, as the messages the class library gives for them.
std::string FailureText(int32_t error, const std::string& path)
{
    // The number picks the wording and the path is quoted into it, so error 3 on "a/b" gives:
    // Could not find a part of the path "a/b". A code without its own case keeps its number in the
    // text. File.Move also passes 80 itself, to share the wording for an existing file.
    switch (error)
    {
    case 2: return "Could not find file \"" + path + "\".";
    case 3: return "Could not find a part of the path \"" + path + "\".";
    case 5: return "Access to the path \"" + path + "\" is denied.";
    case 80: return "The file \"" + path + "\" already exists.";
    default: return "I/O error " + std::to_string(error) + " on \"" + path + "\".";
    }
}
} // namespace

void System_IO_FileStream_ctor(System_IO_FileStream* receiver, ManagedStringHeader* path, System_IO_FileMode mode,
                               System_IO_FileAccess access, System_IO_FileShare share, const VmMethodRecord*)
{
    if (path == nullptr)
        corvan::classlib::RaiseArgumentNull("path");
    // Has to follow the null test, because it reads the length through the pointer.
    if (path->length == 0)
        corvan::classlib::RaiseArgument("path", "Empty path name is not legal.");
    const auto uses = System_IO_FileStream_ctor_Uses();
    int32_t error = 0;
    corvan::os::OsFile* handle = FileIO::Open(path, static_cast<int32_t>(mode), static_cast<int32_t>(access),
                                              static_cast<int32_t>(share), 0, &error);
    if (handle == nullptr)
        RaiseIO(uses.IOException, FailureText(error, PathText(path)));
    // Reached only once the open has succeeded, so a failed open leaves m_Handle as it was. The
    // name is kept because Read and Write quote it in their failure messages.
    receiver->m_Handle = reinterpret_cast<intptr_t>(handle);
    receiver->m_Name = path;
    // An appending stream starts counting from the offset that Seek returns; in the other modes
    // m_Position keeps the value it had.
    if (mode == System_IO_FileMode_Append)
        receiver->m_Position = FileIO::Seek(handle, 0, 2, &error);
}

int32_t System_IO_FileStream_Read(System_IO_FileStream* receiver, ManagedArrayHeader* buffer, int32_t offset, int32_t count,
                                  const VmMethodRecord*)
{
    // The range is checked before the handle, so a bad range on a closed stream raises the
    // argument error, not the closed-file one.
    CheckRange(buffer, offset, count);
    corvan::os::OsFile* handle = HandleOf(receiver);
    int32_t error = 0;
    const int32_t read = FileIO::Read(handle, buffer, offset, count, &error);
    if (error != 0)
    {
        const auto uses = System_IO_FileStream_Read_Uses();
        RaiseIO(uses.IOException, FailureText(error, PathText(receiver->m_Name)));
    }
    // Position is counted here rather than asked of the OS layer, so it must advance by the bytes
    // really read. With count 100 and 30 bytes delivered, it moves by 30 and the caller gets 30.
    receiver->m_Position += read;
    return read;
}

void System_IO_FileStream_Write(System_IO_FileStream* receiver, ManagedArrayHeader* buffer, int32_t offset, int32_t count,
                                const VmMethodRecord*)
{
    CheckRange(buffer, offset, count);
    corvan::os::OsFile* handle = HandleOf(receiver);
    int32_t written = 0;
    // One OS write may take only part of the bytes, so the loop offers the rest again. With offset
    // 5 and count 100, a first step of 60 leads to a second call at offset 65 for 40 bytes. A
    // count of 0 makes no OS call.
    while (written < count)
    {
        int32_t error = 0;
        const int32_t step = FileIO::Write(handle, buffer, offset + written, count - written, &error);
        // A step of zero or less counts as a failure even without an error code, since the loop
        // would otherwise never advance.
        if (error != 0 || step <= 0)
        {
            const auto uses = System_IO_FileStream_Write_Uses();
            RaiseIO(uses.IOException, FailureText(error, PathText(receiver->m_Name)));
        }
        written += step;
    }
    receiver->m_Position += written;
}

int64_t System_IO_FileStream_get_Length(System_IO_FileStream* receiver, const VmMethodRecord*)
{
    int32_t error = 0;
    return FileIO::LengthOf(HandleOf(receiver), &error);
}

int64_t System_IO_FileStream_get_Position(System_IO_FileStream* receiver, const VmMethodRecord*)
{
    // Called only for its closed-file check; the pointer it returns is not needed.
    HandleOf(receiver);
    return receiver->m_Position;
}

void System_IO_FileStream_Dispose_Boolean(System_IO_FileStream* receiver, bool, const VmMethodRecord*)
{
    auto* handle = reinterpret_cast<corvan::os::OsFile*>(receiver->m_Handle);
    // The field is cleared before the close, so a second Dispose finds zero and does not close the
    // same handle twice.
    receiver->m_Handle = 0;
    if (handle != nullptr)
    {
        int32_t error = 0;
        FileIO::Close(handle, &error);
    }
}

// --- Directory and File ---------------------------------------------------------------------------------------------

void System_IO_Directory_CreateDirectory(ManagedStringHeader* path, const VmMethodRecord*)
{
    if (path == nullptr)
        corvan::classlib::RaiseArgumentNull("path");
    const auto uses = System_IO_Directory_CreateDirectory_Uses();
    const std::u16string_view text(path->chars, static_cast<size_t>(path->length));
    // Each prefix that ends before a separator, then the whole path: the missing parents first.
    for (size_t end = 1; end <= text.size(); ++end)
    {
        // For "a/b/c" the prefixes are "a", "a/b" and "a/b/c". The size test must come first,
        // because text[end] at the full length would read past the view. Starting at 1 means the
        // leading separator of "/a" never yields an empty prefix.
        if (end != text.size() && text[end] != u'/')
            continue;
        ManagedStringHeader* prefix = corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(end));
        int32_t error = 0;
        // A non-negative answer means something is already there, so this prefix needs no work.
        if (FileIO::AttributesOf(prefix, &error) >= 0)
            continue;
        // A failed create is accepted if the prefix exists on a second look, as when another
        // process made it after the first test.
        if (!FileIO::MakeDirectory(prefix, &error) && FileIO::AttributesOf(prefix, &error) < 0)
            RaiseIO(uses.IOException, "Could not create the folder \"" + PathText(prefix) + "\".");
    }
}

bool System_IO_File_Exists(ManagedStringHeader* path, const VmMethodRecord*)
{
    if (path == nullptr || path->length == 0)
        return false;
    int32_t error = 0;
    const int32_t attributes = FileIO::AttributesOf(path, &error);
    // A negative value means no attributes could be had, and an entry with bit 0x10 set does not
    // count as a file. So 0x20 gives true, while 0x10 and -1 give false.
    return attributes >= 0 && (attributes & 0x10) == 0;
}

void System_IO_File_Delete(ManagedStringHeader* path, const VmMethodRecord*)
{
    if (path == nullptr)
        corvan::classlib::RaiseArgumentNull("path");
    int32_t error = 0;
    // Error 2, the missing file, is passed over in silence, so deleting a file that is already
    // gone succeeds. Error 3, a missing part of the path, still raises.
    if (!FileIO::RemoveFile(path, &error) && error != 2)
    {
        const auto uses = System_IO_File_Delete_Uses();
        RaiseIO(uses.IOException, FailureText(error, PathText(path)));
    }
}

void System_IO_File_Move(ManagedStringHeader* sourceFileName, ManagedStringHeader* destFileName, bool overwrite,
                         const VmMethodRecord*)
{
    if (sourceFileName == nullptr)
        corvan::classlib::RaiseArgumentNull("sourceFileName");
    if (destFileName == nullptr)
        corvan::classlib::RaiseArgumentNull("destFileName");
    const auto uses = System_IO_File_Move_Uses();
    const std::string source = PathText(sourceFileName);
    const std::string destination = PathText(destFileName);
    // The test is made here because rename itself is given no overwrite choice.
    if (!overwrite && System_IO_File_Exists(destFileName, nullptr))
        RaiseIO(uses.IOException, FailureText(80, destination));
    // The C library reports through errno rather than the codes FailureText knows, so the message
    // is built from strerror and names both paths.
    if (std::rename(source.c_str(), destination.c_str()) != 0)
        RaiseIO(uses.IOException, "Could not move \"" + source + "\" to \"" + destination + "\": " + std::strerror(errno) + ".");
}
