// The content folder's files: the names of a folder's files with one suffix, and a file's bytes.
#pragma once
#include <string>
#include <vector>

// The names (not paths) of the folder's files ending in suffix (".sprite"), in name order; none for a missing folder.
std::vector<std::string> ContentFileNames(const std::string& folder, const std::string& suffix);
// False when the file cannot be read.
bool ReadContentFile(const std::string& path, std::string& bytes);
