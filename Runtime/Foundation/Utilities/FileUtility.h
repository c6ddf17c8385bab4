// File operations over the virtual file system. Each makes its path absolute first (except where
// noted), binds an entry and asks the handler that owns the path; no handler gives false or 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

core::string ResolveAbsolutePath(const core::string& path);
bool IsAbsolutePath(const core::string& path);

bool PathExists(const core::string& path);      // false for the empty path
bool FileExistsAt(const core::string& path);    // exists and is not a directory
bool CreateFileAt(const core::string& path);    // true for an existing file; false for a directory
bool DeleteFileAt(const core::string& path, bool recursive);
uint64_t FileSizeAt(const core::string& path);
// Callers that keep a file out of the device backup pass mask 10 and values 10.
bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t values);
// The path is bound as given (not made absolute).
bool IsPathLocked(const core::string& path);

// out gets the whole file; on any failure out is emptied (storage released) and the result is false.
bool ReadFileToString(core::string& out, const core::string& path);
// True when every byte was written and the file closed cleanly.
bool WriteBufferToFile(const void* data, size_t size, const core::string& path);
// Reads exactly size bytes at position; the path is bound as given (not made absolute).
bool ReadFileRange(const core::string& path, void* buffer, uint64_t position, uint64_t size);

// At most 1039 characters are kept; the previous text is discarded.
void SetCurrentDirectory(const core::string& path);
void ResetCurrentDirectory();
