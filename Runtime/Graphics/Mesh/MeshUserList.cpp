/*
 * Links and unlinks nodes in place around the sentinel; the destructors of user nodes and
 * listeners unlink too, so no list keeps a pointer to a dead one.
 */
#include "Runtime/Graphics/Mesh/MeshUserList.h"

MeshUserNode::~MeshUserNode()
{
    MeshList::Unlink(*this);
}

MeshListener::~MeshListener()
{
    MeshList::Unlink(node);
}

void MeshList::PushBack(MeshListNode& node)
{
    // A node is in one list at most, so pushing it again moves it to the end.
    Unlink(node);
    node.previous = m_Root.previous;
    node.next = &m_Root;
    m_Root.previous->next = &node;
    m_Root.previous = &node;
}

void MeshList::Unlink(MeshListNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

void MeshList::UnlinkAll()
{
    while (!Empty())
        Unlink(*m_Root.next);
}
