// In place of the platform's user defaults: the application's typed key-value store, kept in one
// JSON file (Library/Preferences/<bundle identifier>.json). Numbers keep their type code ("c" a
// boolean or char, "i" int, "q" 64-bit int, "f" float, "d" double); strings are strings. Integers are
// kept and written as integers, exact to the last of their 64 bits, never by way of a double. Writes
// change the store in memory; Synchronize writes the whole store to a temporary file, flushes it
// to disk and renames it over the file, so the file always holds one whole state. A file that
// cannot be read as a store is logged, kept aside as "<name>.corrupt" (".corrupt.1", … beside earlier
// copies), and the store starts empty.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct HostDefaultsValue
{
    enum Kind { kNumber, kString };
    Kind kind = kNumber;
    char typeCode = 'i';  // numbers: 'c', 'i', 'q', 'f' or 'd'
    double number = 0;    // an integer entry's value too, as the nearest double
    int64_t integer = 0;  // 'c', 'i' and 'q': the exact value, over the whole 64-bit range
    std::string text;
};

namespace HostUserDefaults
{
// Points the store at its file and reads it (an absent file is an empty store). Changes not
// synchronised before are dropped.
void Open(const std::string& path);
const std::string& FilePath();

void SetInteger(const std::string& key, int64_t value);
void SetBool(const std::string& key, bool value);
void SetFloat(const std::string& key, float value);
void SetDouble(const std::string& key, double value);
void SetString(const std::string& key, const std::string& value);
// Null when absent.
const HostDefaultsValue* ValueForKey(const std::string& key);
void RemoveObjectForKey(const std::string& key);
std::vector<std::string> Keys();
// False (logged) when the file could not be written; the store in memory is kept.
bool Synchronize();
// Back to an empty store without a file (tests).
void Reset();
}
