// MemoryFileMap: the memory file system's ordered map from a normalised path to its entry, a red-black tree in
// byte order (a key that is a prefix of another sorts first), each node one "File" allocation. The map neither
// creates nor frees the entries it points at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct MemoryFileEntry;

class MemoryFileMap
{
public:
    struct Node
    {
        Node* left;
        Node* right;
        Node* parent;
        bool black;
        core::string key;
        MemoryFileEntry* value;
    };

    MemoryFileMap();
    ~MemoryFileMap();
    MemoryFileMap(const MemoryFileMap&) = delete;
    MemoryFileMap& operator=(const MemoryFileMap&) = delete;

    // The node of an equal key, or End().
    Node* Find(const core::string& key) const;
    // Inserts when no equal key is present; otherwise the present node (its value kept) and false.
    std::pair<Node*, bool> Insert(const core::string& key, MemoryFileEntry* value);
    // Removes a node (its value untouched) and returns the next one in key order.
    Node* Erase(Node* node);
    Node* First() const { return m_First; }
    Node* End() const { return const_cast<Node*>(&m_End); }
    Node* Next(Node* node) const;
    uint64_t Count() const { return m_Count; }
    // Frees every node at once (the map is left empty).
    void Clear();

    // Byte order over unsigned bytes; the shorter of two keys where one is a prefix of the other is less.
    static bool KeyLess(const core::string& a, const core::string& b);

private:
    Node* Root() const { return m_End.left; }
    void DestroyNodes(Node* node);
    void RotateLeft(Node* node);
    void RotateRight(Node* node);
    void Replace(Node* node, Node* with);
    void InsertFixup(Node* node);
    void EraseFixup(Node* node, Node* parent);

    Node* m_First;
    Node m_End;
    uint64_t m_Count = 0;
};
