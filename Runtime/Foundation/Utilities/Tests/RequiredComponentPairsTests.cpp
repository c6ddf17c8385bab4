#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Foundation/Utilities/RequiredComponentPairs.h"

TEST(RequiredComponentPairs, HoldsAllEntriesWithTheKnownPairsInPlace)
{
    const RequiredComponentPairTable* table = GetRequiredComponentPairs();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 89u);
    EXPECT_EQ(GetRequiredComponentPairs(), table);
    EXPECT_EQ(GetRequiredComponentPairs()->pairs, table->pairs);

    const struct { size_t position; const char* cls; const char* required; } known[] = {
        {1, "Camera", "Transform"}, {2, "FlareLayer", "Camera"}, {4, "MeshFilter", "Transform"},
        {6, "Renderer", "Transform"}, {7, "TrailRenderer", "Transform"}, {8, "LineRenderer", "Transform"},
        {9, "MeshRenderer", "Transform"}, {10, "GUIElement", "Transform"}, {12, "GUILayer", "Camera"},
        {13, "Light", "Transform"}, {14, "SpriteRenderer", "Transform"}, {15, "SpriteRenderer", "Transform"},
        {21, "Rigidbody", "Transform"}, {29, "Collider", "Transform"}, {30, "BoxCollider", "Transform"},
        {31, "SphereCollider", "Transform"}, {32, "MeshCollider", "Transform"}, {33, "CapsuleCollider", "Transform"},
        {36, "Collider2D", "Transform"}, {38, "BoxCollider2D", "Transform"}, {43, "PolygonCollider2D", "Transform"},
        {70, "AudioListener", "Transform"}, {71, "AudioSource", "Transform"}, {80, "TextMesh", "Transform"},
        {81, "TextMesh", "MeshRenderer"}, {82, "UI::Canvas", "UI::RectTransform"}, {88, "SpriteMask", "Transform"},
    };
    bool isKnown[89] = {};
    for (const auto& k : known)
    {
        const RequiredComponentPair& pair = table->pairs[k.position];
        ASSERT_NE(pair.className, nullptr) << k.position;
        ASSERT_NE(pair.requiredClassName, nullptr) << k.position;
        EXPECT_STREQ(pair.className, k.cls) << k.position;
        EXPECT_STREQ(pair.requiredClassName, k.required) << k.position;
        isKnown[k.position] = true;
    }
    // Every other entry names a class this program never registers, so it can never be used.
    for (size_t i = 0; i < table->count; ++i)
    {
        if (isKnown[i])
            continue;
        EXPECT_TRUE(table->pairs[i].className == nullptr || table->pairs[i].requiredClassName == nullptr) << i;
    }
}
