// The key-value text files of the host: the bundle's "Info.plist" and the device facts file.
// One "key = value" per line; "#" starts a comment line; a value in brackets is a list
// ("[a, b, c]"); surrounding blanks are dropped. Keys are unique.
#pragma once
#include <map>
#include <string>
#include <vector>

class HostKeyValueFile
{
public:
    // Parses text; on a malformed line answers false with "<origin>:<line>: <problem>" in error.
    bool Parse(const std::string& text, const std::string& origin, std::string& error);
    // Reads and parses a file; a missing file is an error unless optional (then it stays empty).
    bool Load(const std::string& path, bool optional, std::string& error);

    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    const std::string* Find(const std::string& key) const;
    const std::vector<std::string>* FindList(const std::string& key) const;
    // Integer value, or fallback when absent or not a whole number.
    long Integer(const std::string& key, long fallback) const;
    bool Boolean(const std::string& key, bool fallback) const;
    void Set(const std::string& key, const std::string& value) { m_Values[key] = value; }
    void SetList(const std::string& key, const std::vector<std::string>& values) { m_Lists[key] = values; }
    size_t Count() const { return m_Values.size() + m_Lists.size(); }
    // The first key not among known (a null-terminated list), with "<origin>:<line>: unknown key"
    // in error; true when every key is known.
    bool CheckKeys(const char* const* known, std::string& error) const;

private:
    std::map<std::string, std::string> m_Values;
    std::map<std::string, std::vector<std::string>> m_Lists;
    std::map<std::string, std::string> m_Where;  // key -> "<origin>:<line>"
};

// The bundle's Info.plist (empty until loaded) and the device facts.
HostKeyValueFile& HostInfoPlist();
