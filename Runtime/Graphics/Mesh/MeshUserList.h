// The intrusive lists a mesh keeps of the objects that draw it and of listeners. A node lives inside
// its owner (a renderer, a listener); linking and unlinking never allocate.
#pragma once

class Object;
class Mesh;

struct MeshListNode
{
    MeshListNode* previous = nullptr;
    MeshListNode* next = nullptr;
    bool IsLinked() const { return previous != nullptr; }
};

struct MeshUserNode : MeshListNode
{
    explicit MeshUserNode(Object* owner = nullptr) : object(owner) {}
    ~MeshUserNode();
    Object* object;
};

class MeshListener;
struct MeshListenerNode : MeshListNode
{
    explicit MeshListenerNode(MeshListener* owner) : listener(owner) {}
    MeshListener* listener;
};

// Told of a mesh's end and of its bounds changes.
class MeshListener
{
public:
    virtual ~MeshListener();
    virtual void OnMeshDeleted(Mesh& mesh) = 0;
    virtual void OnMeshChanged(Mesh& mesh) = 0;
    MeshListenerNode node{this};
};

// A circular list with a sentinel: iteration is in insertion order.
class MeshList
{
public:
    MeshList() { m_Root.previous = m_Root.next = &m_Root; }
    MeshList(const MeshList&) = delete;
    MeshList& operator=(const MeshList&) = delete;
    ~MeshList() { UnlinkAll(); }

    void PushBack(MeshListNode& node);
    static void Unlink(MeshListNode& node);
    void UnlinkAll();
    bool Empty() const { return m_Root.next == &m_Root; }
    MeshListNode* First() { return m_Root.next; }
    const MeshListNode* End() const { return &m_Root; }

private:
    MeshListNode m_Root;
};
