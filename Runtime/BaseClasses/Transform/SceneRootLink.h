// The link a root Transform carries in its scene's root list: a circular list whose head is a link
// of the scene's own (owner null, pointing to itself when the list is empty). A link is in a list
// exactly while previous is set. The scene manager keeps the lists; transforms only carry the link.
#pragma once

class Transform;
class LoadedScene;

struct SceneRootLink
{
    SceneRootLink* previous = nullptr;
    SceneRootLink* next = nullptr;
    Transform* owner = nullptr;
    LoadedScene* scene = nullptr;

    bool IsLinked() const { return previous != nullptr; }
    // Makes this link an empty list's head.
    void MakeHead()
    {
        previous = next = this;
    }
    bool IsEmptyHead() const { return next == this; }
    // Appends the link before the head (at the end of the list).
    void InsertBefore(SceneRootLink& head)
    {
        previous = head.previous;
        next = &head;
        head.previous->next = this;
        head.previous = this;
    }
    void Unlink()
    {
        if (previous == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
    // Takes the other link's place in its list (and its scene); the other is left unlinked.
    void TakePlaceOf(SceneRootLink& other)
    {
        scene = other.scene;
        if (other.previous == nullptr)
            return;
        previous = other.previous;
        next = other.next;
        previous->next = this;
        next->previous = this;
        other.previous = other.next = nullptr;
        other.scene = nullptr;
    }
};
