// The content folder's files: the names of a folder's files with one suffix, a file's bytes, and a reader's fault
// as the content's errors name it.
#pragma once
#include <string>
#include <vector>

// The names (not paths) of the folder's files ending in suffix (".sprite"), in name order; none for a missing folder.
std::vector<std::string> ContentFileNames(const std::string& folder, const std::string& suffix);
// False when the file cannot be read.
bool ReadContentFile(const std::string& path, std::string& bytes);
// A text reader's fault as "PATH:N: reason" when the reader names its line ("line N: reason"), else "PATH: reason".
std::string ContentFault(const std::string& path, const std::string& error);
