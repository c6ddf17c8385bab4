// The pairs of one instantiation: each source object's instance identifier with its clone's, sorted by the source
// identifier once every clone exists and then searched by halving. Each pair also keeps both objects, usable
// until outside code may have run (a script's constructor, a message handler): from then on only the identifiers
// are trusted.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/RemapFunctors.h"

class Object;

class CloneIdPairs
{
public:
    typedef RemapFunctorTempRemapTable::Pair Pair;
    struct Objects
    {
        Object* source;
        Object* clone;
    };
    enum { kInitialCapacity = 64 };

    CloneIdPairs();
    void Add(int32_t source, int32_t clone, Object* sourceObject, Object* cloneObject)
    {
        m_Records.push_back(Record{Pair{source, clone}, Objects{sourceObject, cloneObject}});
    }
    // Orders the pairs by source identifier; pairs added later are not searched.
    void Sort();
    // The clone of a source identifier, 0 when the source is not in the set (the pairs must be sorted).
    int32_t CloneOf(int32_t source) const;
    size_t Size() const { return m_Pairs.size(); }
    const Pair& operator[](size_t index) const { return m_Pairs[index]; }
    const dynamic_array<Pair>& Pairs() const { return m_Pairs; }

    // Once outside code may have run, the kept objects may be gone.
    void ForgetObjects() { m_ObjectsKnown = false; }
    bool ObjectsKnown() const { return m_ObjectsKnown; }
    // The pair's objects, while ObjectsKnown.
    const Objects& ObjectsAt(size_t index) const { return m_SortedObjects[index]; }
    // The pair's objects: the kept ones while they are known, else each found again by identifier (null if gone).
    Objects Resolve(size_t index) const;

private:
    struct Record
    {
        Pair pair;
        Objects objects;
    };
    // Sort's quick way for identifiers close together; false (nothing laid out) when they are spread wide or repeat.
    bool SortByDenseIdentifiers();
    // In the order added; Sort lays out the pairs and their objects in source order.
    dynamic_array<Record> m_Records;
    dynamic_array<Pair> m_Pairs;
    dynamic_array<Objects> m_SortedObjects;
    bool m_ObjectsKnown = true;
};
