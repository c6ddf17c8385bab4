/*
 * Expands a sparse list of class-name pairs into a fixed-size table at compile time and hands out
 * one constant record that points at it. Positions absent from the list, such as 0 and 3, keep two
 * null names, so each listed pair stays at its own index. The getter only returns an address and
 * needs no set-up call.
 */
#include "Runtime/Foundation/Utilities/RequiredComponentPairs.h"
#include <array>

namespace
{
struct PlacedPair
{
    size_t position;
    RequiredComponentPair pair;
};

// The pairs whose two classes exist in this program, at their fixed positions.
constexpr PlacedPair kPresentPairs[] = {
    {1, {"Camera", "Transform"}},
    {2, {"FlareLayer", "Camera"}},
    {4, {"MeshFilter", "Transform"}},
    {6, {"Renderer", "Transform"}},
    {7, {"TrailRenderer", "Transform"}},
    {8, {"LineRenderer", "Transform"}},
    {9, {"MeshRenderer", "Transform"}},
    {10, {"GUIElement", "Transform"}},
    {12, {"GUILayer", "Camera"}},
    {13, {"Light", "Transform"}},
    {14, {"SpriteRenderer", "Transform"}},
    {15, {"SpriteRenderer", "Transform"}},
    {21, {"Rigidbody", "Transform"}},
    {29, {"Collider", "Transform"}},
    {30, {"BoxCollider", "Transform"}},
    {31, {"SphereCollider", "Transform"}},
    {32, {"MeshCollider", "Transform"}},
    {33, {"CapsuleCollider", "Transform"}},
    {36, {"Collider2D", "Transform"}},
    {38, {"BoxCollider2D", "Transform"}},
    {43, {"PolygonCollider2D", "Transform"}},
    {70, {"AudioListener", "Transform"}},
    {71, {"AudioSource", "Transform"}},
    {80, {"TextMesh", "Transform"}},
    {81, {"TextMesh", "MeshRenderer"}},
    {82, {"UI::Canvas", "UI::RectTransform"}},
    {88, {"SpriteMask", "Transform"}},
};

// Runs during constant evaluation, so a position of 89 or more stops the build. Two entries with
// the same position would compile, and the later one would win.
constexpr std::array<RequiredComponentPair, kRequiredComponentPairCount> BuildTable()
{
    std::array<RequiredComponentPair, kRequiredComponentPairCount> table{};
    for (const PlacedPair& placed : kPresentPairs)
        table[placed.position] = placed.pair;
    return table;
}

// Needs static storage, because the record below keeps a pointer into it.
constexpr std::array<RequiredComponentPair, kRequiredComponentPairCount> kRequiredComponentPairs = BuildTable();

// Constant-initialised rather than filled by the getter, so readers on any thread see the same
// record without a write race.
constexpr RequiredComponentPairTable kRequiredComponentPairTable = {kRequiredComponentPairs.data(), kRequiredComponentPairs.size()};
}  // namespace

const RequiredComponentPairTable* GetRequiredComponentPairs()
{
    return &kRequiredComponentPairTable;
}
