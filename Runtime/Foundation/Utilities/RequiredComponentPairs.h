// The static table of component requirements: a component of the first class needs one of the
// second class on the same game object.
#pragma once
#include <cstddef>

// Classes are named rather than pointed at: the native type records belong to the object model,
// which resolves each name to its record (through its type registry) when it first reads the table,
// and skips a pair when either class is not registered. A null name stands for a class this program
// never registers, so its pair keeps its place in the table and has no effect.
struct RequiredComponentPair
{
    const char* className;
    const char* requiredClassName;
};

struct RequiredComponentPairTable
{
    const RequiredComponentPair* pairs;
    size_t count;
};

enum : size_t { kRequiredComponentPairCount = 89 };

// The table in its fixed order (the reader relies on it); every call returns the same record.
const RequiredComponentPairTable* GetRequiredComponentPairs();
