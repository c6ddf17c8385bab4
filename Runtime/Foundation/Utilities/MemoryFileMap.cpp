/*
 * Keeps a red-black tree whose root hangs as the left child of m_End, an embedded node that
 * doubles as the past-the-end position. Insert and Erase first change the links as in a plain
 * search tree, then run a fixup that recolours and rotates until no red node has a red child and
 * each path down holds equally many black nodes. m_First caches the smallest node and is kept in
 * step with the links.
 */
#include "Runtime/Foundation/Utilities/MemoryFileMap.h"
#include <cstring>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// Null children count as black, which lets the fixups test a missing uncle or nephew without a
// separate check.
bool IsRed(const MemoryFileMap::Node* node)
{
    return node != nullptr && !node->black;
}
} // namespace

bool MemoryFileMap::KeyLess(const core::string& a, const core::string& b)
{
    // Only the common length is compared; "ab" and "abc" tie over 2 bytes, and then 2 < 3 makes
    // "ab" less.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const int order = memcmp(a.c_str(), b.c_str(), n);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// m_First is initialised before m_End, which works because only the address is taken. An empty map
// thus has First() equal to End().
MemoryFileMap::MemoryFileMap() : m_First(&m_End), m_End{nullptr, nullptr, nullptr, true, core::string(), nullptr}
{
}

MemoryFileMap::~MemoryFileMap()
{
    Clear();
}

void MemoryFileMap::Clear()
{
    DestroyNodes(Root());
    m_End.left = nullptr;
    m_First = &m_End;
    m_Count = 0;
}

// Children go before their parent because the links are read from the node being freed. Recursion
// depth is the tree height, which balancing keeps logarithmic.
void MemoryFileMap::DestroyNodes(Node* node)
{
    if (node == nullptr)
        return;
    DestroyNodes(node->left);
    DestroyNodes(node->right);
    node->~Node();
    FreeWithLabel(node, kMemFile);
}

MemoryFileMap::Node* MemoryFileMap::Find(const core::string& key) const
{
    // Finds the smallest key that is not less than the wanted one, then checks it for equality
    // once at the end. With "a" and "c" stored, looking for "b" leaves "c" as candidate, and since
    // "b" < "c" the answer is End().
    Node* candidate = End();
    for (Node* node = Root(); node != nullptr;)
    {
        if (KeyLess(node->key, key))
            node = node->right;
        else
        {
            candidate = node;
            node = node->left;
        }
    }
    return candidate != End() && !KeyLess(key, candidate->key) ? candidate : End();
}

// The successor is the leftmost node of the right subtree, or else the first ancestor reached from
// its left side. Climbing from the largest key ends at End(), which must not itself be passed in
// because its parent is null.
MemoryFileMap::Node* MemoryFileMap::Next(Node* node) const
{
    if (node->right != nullptr)
    {
        node = node->right;
        while (node->left != nullptr)
            node = node->left;
        return node;
    }
    Node* parent = node->parent;
    while (parent != End() && node == parent->right)
    {
        node = parent;
        parent = parent->parent;
    }
    return parent;
}

std::pair<MemoryFileMap::Node*, bool> MemoryFileMap::Insert(const core::string& key, MemoryFileEntry* value)
{
    Node* parent = End();
    // Holds the address of the link to fill, so the root and either child side are stored the same
    // way.
    Node** slot = &m_End.left;
    while (*slot != nullptr)
    {
        Node* node = *slot;
        if (KeyLess(key, node->key))
            slot = &node->left;
        else if (KeyLess(node->key, key))
            slot = &node->right;
        else
            return {node, false};
        parent = node;
    }
    void* memory = AllocateWithLabel(sizeof(Node), 16, kMemFile, 0, __FILE__, __LINE__);
    // New nodes start red, which leaves the black count of each path unchanged; only a red parent
    // can then need repair.
    Node* node = new (memory) Node{nullptr, nullptr, parent, false, key, value};
    *slot = node;
    // A left child under the old first node can only be the new node. This has to run before
    // InsertFixup, whose rotations may change that link.
    if (m_First == End() || (m_First->left != nullptr))
        m_First = m_First == End() ? node : m_First->left;
    InsertFixup(node);
    ++m_Count;
    return {node, true};
}

void MemoryFileMap::RotateLeft(Node* node)
{
    Node* right = node->right;
    node->right = right->left;
    if (right->left != nullptr)
        right->left->parent = node;
    Replace(node, right);
    right->left = node;
    node->parent = right;
}

void MemoryFileMap::RotateRight(Node* node)
{
    Node* left = node->left;
    node->left = left->right;
    if (left->right != nullptr)
        left->right->parent = node;
    Replace(node, left);
    left->right = node;
    node->parent = left;
}

// Puts `with` (may be null) where `node` hangs from its parent.
void MemoryFileMap::Replace(Node* node, Node* with)
{
    Node* parent = node->parent;
    // The root's parent is m_End, so replacing the root updates m_End.left and Root() follows by
    // itself.
    if (parent == End() || parent->left == node)
        parent->left = with;
    else
        parent->right = with;
    if (with != nullptr)
        with->parent = parent;
}

// Adding "a", "b", "c" in order puts red "c" under red "b"; "b" turns black, "a" red, and a left
// rotation makes "b" the root. A red parent is never the root, so the grandparent is a real node.
void MemoryFileMap::InsertFixup(Node* node)
{
    while (node != Root() && IsRed(node->parent))
    {
        Node* parent = node->parent;
        Node* grand = parent->parent;
        const bool parentIsLeft = grand->left == parent;
        Node* uncle = parentIsLeft ? grand->right : grand->left;
        // With a red uncle, recolouring suffices here, but the grandparent is now red and may
        // clash with its own parent, so the loop moves up.
        if (IsRed(uncle))
        {
            parent->black = true;
            uncle->black = true;
            grand->black = false;
            node = grand;
            continue;
        }
        // An inner grandchild is first rotated to the outer side, since the single rotation of the
        // grandparent below only repairs a straight line.
        if (parentIsLeft && node == parent->right)
        {
            RotateLeft(parent);
            node = parent;
            parent = node->parent;
        }
        else if (!parentIsLeft && node == parent->left)
        {
            RotateRight(parent);
            node = parent;
            parent = node->parent;
        }
        parent->black = true;
        grand->black = false;
        if (parentIsLeft)
            RotateRight(grand);
        else
            RotateLeft(grand);
    }
    Root()->black = true;
}

MemoryFileMap::Node* MemoryFileMap::Erase(Node* node)
{
    // Has to be found while the node is still linked; it also serves as the replacement when there
    // are two children.
    Node* next = Next(node);
    if (m_First == node)
        m_First = next;
    --m_Count;

    Node* child;        // what takes the removed position
    Node* childParent;  // its parent after the removal
    bool removedBlack = node->black;
    if (node->left == nullptr || node->right == nullptr)
    {
        child = node->left != nullptr ? node->left : node->right;
        childParent = node->parent;
        Replace(node, child);
    }
    else
    {
        // Two children: the successor (leftmost of the right subtree) takes the node's place.
        Node* successor = next;
        // The successor takes over the node's colour, so the colour lost from the tree is the one
        // at the successor's old position. Relinking it instead of moving its key keeps pointers
        // to other nodes valid.
        removedBlack = successor->black;
        child = successor->right;
        if (successor->parent == node)
            childParent = successor;
        else
        {
            childParent = successor->parent;
            Replace(successor, successor->right);
            successor->right = node->right;
            successor->right->parent = successor;
        }
        Replace(node, successor);
        successor->left = node->left;
        successor->left->parent = successor;
        successor->black = node->black;
    }
    if (removedBlack)
        EraseFixup(child, childParent);
    node->~Node();
    FreeWithLabel(node, kMemFile);
    return next;
}

// The paths through `node` are one black short. It may be null, so its parent is passed
// separately.
void MemoryFileMap::EraseFixup(Node* node, Node* parent)
{
    while (node != Root() && !IsRed(node))
    {
        if (node == parent->left)
        {
            Node* sibling = parent->right;
            if (IsRed(sibling))
            {
                sibling->black = true;
                parent->black = false;
                RotateLeft(parent);
                sibling = parent->right;
            }
            // Reddening the sibling makes both sides equally short, which moves the shortage up to
            // the parent.
            if (!IsRed(sibling->left) && !IsRed(sibling->right))
            {
                sibling->black = false;
                node = parent;
                parent = node->parent;
                continue;
            }
            if (!IsRed(sibling->right))
            {
                sibling->left->black = true;
                sibling->black = false;
                RotateRight(sibling);
                sibling = parent->right;
            }
            // The rotation adds a black node on the short side, and the red outer nephew turned
            // black makes up for the sibling moved up. Setting node to the root ends the loop.
            sibling->black = parent->black;
            parent->black = true;
            sibling->right->black = true;
            RotateLeft(parent);
            node = Root();
        }
        else
        {
            // Mirror image of the branch above, with left and right exchanged.
            Node* sibling = parent->left;
            if (IsRed(sibling))
            {
                sibling->black = true;
                parent->black = false;
                RotateRight(parent);
                sibling = parent->left;
            }
            if (!IsRed(sibling->left) && !IsRed(sibling->right))
            {
                sibling->black = false;
                node = parent;
                parent = node->parent;
                continue;
            }
            if (!IsRed(sibling->left))
            {
                sibling->right->black = true;
                sibling->black = false;
                RotateLeft(sibling);
                sibling = parent->left;
            }
            sibling->black = parent->black;
            parent->black = true;
            sibling->left->black = true;
            RotateRight(parent);
            node = Root();
        }
    }
    // A red node absorbs the missing black by turning black; null means the tree is now empty.
    if (node != nullptr)
        node->black = true;
}
