// A small reader of XML property lists (the bundle's Info.plist and the provisioning profile's
// embedded list): dictionaries, arrays, strings, numbers, booleans, data and dates. Malformed
// text gives no list, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class PropertyListNode
{
public:
    enum Kind : uint8_t
    {
        kDictionary,
        kArray,
        kString,
        kInteger,
        kReal,
        kBoolean,
        kData,
        kDate
    };

    explicit PropertyListNode(Kind kind) : m_Kind(kind) {}
    ~PropertyListNode();
    PropertyListNode(const PropertyListNode&) = delete;
    PropertyListNode& operator=(const PropertyListNode&) = delete;

    Kind GetKind() const { return m_Kind; }
    // The text of a string, key-less data, date or number as written.
    const core::string& Text() const { return m_Text; }
    bool BoolValue() const { return m_Kind == kBoolean && m_Bool; }
    size_t Count() const { return m_Children.size(); }
    const PropertyListNode* At(size_t index) const { return index < m_Children.size() ? m_Children[index] : nullptr; }
    // The value of a dictionary key, or null (also for a node that is not a dictionary).
    const PropertyListNode* Find(const char* key) const;

private:
    friend class PropertyListParser;
    Kind m_Kind;
    bool m_Bool = false;
    core::string m_Text;
    dynamic_array<core::string> m_Keys;             // dictionaries: one key per child
    dynamic_array<PropertyListNode*> m_Children;    // owned
};

// Parses "<?xml ...?><!DOCTYPE ...><plist ...>value</plist>" (the header lines are optional).
// Null for malformed text; the caller deletes the result with DeletePropertyList.
PropertyListNode* ParsePropertyList(const char* text, size_t length);
void DeletePropertyList(PropertyListNode* node);
