// The engine image's tool and inspector attributes keep what their constructors are given (a vertical gap without a
// height is 8), and parameter defaults compare by their default values.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <string>

namespace
{
// Allocates the attribute without running a constructor, so each case picks and calls the one it
// tests. A missing class is reported with EXPECT, because a fatal assertion can be used only in
// functions returning void; the caller then gets null.
template <typename T>
T* NewAttribute(const char* name)
{
    VmClassRecord* klass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass != nullptr ? corvan::vm::NewObject<T>(klass) : nullptr;
}

// Null passes through as a null reference, which lets the tables below tell a missing text from an
// empty one.
ManagedStringHeader* AttributeText(const char* text)
{
    return text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr;
}

// A null string gets a visible placeholder, so a comparison with a real text fails readably
// instead of reading through null.
std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : "(null)";
}

using AttributeTableTest = ScriptingObjectModelTest;

TEST_F(AttributeTableTest, ConstructorsKeepTheirArgumentsAndAGapWithoutAHeightIsEight)
{
    auto* gap = NewAttribute<VelmoEngine_VerticalGapAttribute>("VerticalGapAttribute");
    VelmoEngine_VerticalGapAttribute_ctor(gap, nullptr);
    EXPECT_EQ(gap->gapHeight, 8.0f);
    auto* tall = NewAttribute<VelmoEngine_VerticalGapAttribute>("VerticalGapAttribute");
    // 20.5 has an exact float representation, as 8 does, so comparing with plain equality is
    // sound.
    VelmoEngine_VerticalGapAttribute_ctor_Height(tall, 20.5f, nullptr);
    EXPECT_EQ(tall->gapHeight, 20.5f);

    auto* lines = NewAttribute<VelmoEngine_LineRangeAttribute>("LineRangeAttribute");
    // The two bounds differ, so a constructor that swapped them would be noticed.
    VelmoEngine_LineRangeAttribute_ctor(lines, 3, 10, nullptr);
    EXPECT_EQ(lines->minLines, 3);
    EXPECT_EQ(lines->maxLines, 10);

    auto* tooltip = NewAttribute<VelmoEngine_TooltipTextAttribute>("TooltipTextAttribute");
    VelmoEngine_TooltipTextAttribute_ctor(tooltip, AttributeText("Can the Selectable be interacted with?"), nullptr);
    EXPECT_EQ(Utf8(tooltip->tooltip), "Can the Selectable be interacted with?");

    auto* former = NewAttribute<VelmoEngine_FormerNamespaceAttribute>("FormerNamespaceAttribute");
    VelmoEngine_FormerNamespaceAttribute_ctor(former, AttributeText("VelmoEditor.Animations"), 1, nullptr);
    EXPECT_EQ(Utf8(former->m_FormerNamespace), "VelmoEditor.Animations");
    EXPECT_EQ(former->m_Version, 1);
    // Both values change from what the constructor stored, so a setter that did nothing would fail
    // the checks below.
    VelmoEngine_FormerNamespaceAttribute_set_formerNamespace(former, AttributeText("VelmoEditor"), nullptr);
    VelmoEngine_FormerNamespaceAttribute_set_version(former, 2, nullptr);
    EXPECT_EQ(Utf8(former->m_FormerNamespace), "VelmoEditor");
    EXPECT_EQ(former->m_Version, 2);

    // These are only looked up by name, not constructed: the check is that the image contains the
    // classes.
    for (const char* marker : {"DocumentationExcludedAttribute", "InternalCallMarkerAttribute", "SharedBetweenAnimatorsAttribute"})
        EXPECT_NE(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", marker), nullptr) << marker;
}

TEST_F(AttributeTableTest, ParameterDefaultsAreEqualByTheirDefaultValues)
{
    // Each call makes a new attribute and a new string, so a pair with equal text never shares an
    // object. Equality by reference would therefore fail the rows expected to be equal.
    auto make = [](const char* value) {
        auto* attribute = NewAttribute<VelmoEngine_ParameterDefaultAttribute>("ParameterDefaultAttribute");
        VelmoEngine_ParameterDefaultAttribute_ctor(attribute, AttributeText(value), nullptr);
        return attribute;
    };
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    // Null against text appears in both orders, because Equals runs on the left attribute and must
    // cope with a null on either side. The row with escaped quotes holds a text of two quote
    // characters, not an empty one.
    for (const Case c : {Case{"false", "false", true}, Case{"false", "true", false}, Case{"\"\"", "\"\"", true},
                         Case{nullptr, nullptr, true}, Case{nullptr, "false", false}, Case{"false", nullptr, false}})
    {
        VelmoEngine_ParameterDefaultAttribute* left = make(c.left);
        VelmoEngine_ParameterDefaultAttribute* right = make(c.right);
        EXPECT_EQ(VelmoEngine_ParameterDefaultAttribute_Equals(left, corvan::vm::AsObject(right), nullptr), c.equal)
            << (c.left ? c.left : "null") << " / " << (c.right ? c.right : "null");
        // Equal attributes must have equal hashes; unequal ones may collide, so nothing is asked
        // of them. The pair of null defaults is left out, and its hash is not covered here.
        if (c.equal && c.left != nullptr)
        {
            EXPECT_EQ(VelmoEngine_ParameterDefaultAttribute_GetHashCode(left, nullptr),
                      VelmoEngine_ParameterDefaultAttribute_GetHashCode(right, nullptr));
        }
    }
    // Another class, and no object, are never equal; the default is the text it was given.
    VelmoEngine_ParameterDefaultAttribute* text = make("false");
    // The string has the same text as the attribute's default but is of another class, so matching
    // text alone is not enough to be equal.
    EXPECT_FALSE(VelmoEngine_ParameterDefaultAttribute_Equals(text, corvan::vm::AsObject(AttributeText("false")), nullptr));
    EXPECT_FALSE(VelmoEngine_ParameterDefaultAttribute_Equals(text, nullptr, nullptr));
    // The getter returns a plain object; reading it as a string is valid because a string is what
    // the constructor was given.
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(VelmoEngine_ParameterDefaultAttribute_get_DefaultValue(text, nullptr))),
              "false");
}
} // namespace
