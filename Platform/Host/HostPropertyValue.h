// In place of the platform's property-list objects (dictionaries, arrays, strings, data, dates and
// numbers with their type code): the values notification payloads and user information carry.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HostPropertyValue
{
    enum Kind { kDictionary, kArray, kString, kData, kDate, kNumber, kOther };
    Kind kind = kOther;
    std::map<std::string, HostPropertyValue> dictionary;
    std::vector<HostPropertyValue> array;
    std::string text;            // string; data bytes
    double number = 0;           // number; date: seconds since 1 January 2001
    std::string typeCode = "i";  // number: "c", "i", "q", "f", "d", "I", "Q", ...

    static HostPropertyValue String(const std::string& text);
    static HostPropertyValue Number(const std::string& typeCode, double value);
    static HostPropertyValue Dictionary();
    // Null when absent or not a dictionary.
    const HostPropertyValue* Find(const std::string& key) const;
};
