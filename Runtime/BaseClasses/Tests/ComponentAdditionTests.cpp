#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
// Classes of later subsystems get a test factory for the duration of a test.
class BoundFactories
{
public:
    explicit BoundFactories(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            TypeRecord* record = const_cast<TypeRecord*>(FindTypeByName(name));
            m_Saved.push_back({record, record->factory});
            record->factory = &Produce;
        }
    }
    ~BoundFactories()
    {
        for (auto& saved : m_Saved)
            saved.first->factory = saved.second;
    }

private:
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode)
    {
        // The record being produced is not passed to a factory: the test names it first.
        return VELMO_NEW(TestComponent, label)(label, mode, s_Producing);
    }
    std::vector<std::pair<TypeRecord*, TypeRecord::FactoryFunction>> m_Saved;

public:
    static inline const TypeRecord* s_Producing = nullptr;
};

class ComponentAdditionTest : public GameObjectFixture
{
protected:
    Velmo::Component* AddByName(GameObject* gameObject, const char* name, core::string* text)
    {
        const std::string bare = std::string(name).rfind("VelmoEngine.", 0) == 0 ? std::string(name).substr(12) : name;
        BoundFactories::s_Producing = FindTypeByName(bare.c_str());
        Velmo::Component* added = AddComponentByName(*gameObject, name, text);
        if (added != nullptr)
            Track(added);
        return added;
    }
    std::vector<std::string> ClassesOf(GameObject* gameObject)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            names.push_back(gameObject->GetComponentAtIndex(i)->GetTypeRecord()->className);
        return names;
    }
};
typedef std::vector<std::string> Names;
}

TEST_F(ComponentAdditionTest, RequiredComponentsComeFirstAndConflictsRefuseTheWholeRequest)
{
    BoundFactories factories({"MeshRenderer", "TextMesh", "SpriteRenderer"});
    core::string text;
    GameObject* plain = MakeNode("Plain");
    // The required MeshRenderer is made by the same test factory, so its record is named by the test.
    BoundFactories::s_Producing = FindTypeByName("MeshRenderer");
    ComponentAddList toAdd, pending;
    ASSERT_TRUE(CanAddComponent(*plain, FindTypeByName("TextMesh"), nullptr, toAdd, pending, &text));
    ASSERT_EQ(toAdd.size(), 2u);
    EXPECT_STREQ(toAdd[0].type->className, "MeshRenderer");
    EXPECT_STREQ(toAdd[1].type->className, "TextMesh");

    GameObject* sprite = MakeNode("Sprite");
    AddByName(sprite, "SpriteRenderer", &text);
    EXPECT_EQ(AddByName(sprite, "TextMesh", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'MeshRenderer' to Sprite because it conflicts with the existing 'SpriteRenderer' derived component!");
    EXPECT_EQ(ClassesOf(sprite), (Names{"Transform", "SpriteRenderer"}));
}

TEST_F(ComponentAdditionTest, OnlyClassesAllowingSeveralGetASecondComponent)
{
    BoundFactories factories({"BoxCollider", "Camera", "Rigidbody", "BoxCollider2D"});
    core::string text;
    GameObject* node = MakeNode("Node");
    EXPECT_NE(AddByName(node, "BoxCollider", &text), nullptr);
    EXPECT_NE(AddByName(node, "BoxCollider", &text), nullptr);
    EXPECT_NE(AddByName(node, "VelmoEngine.Camera", &text), nullptr);
    EXPECT_EQ(AddByName(node, "Camera", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'Camera' to Node because such a component is already added to the game object!");

    GameObject* physics = MakeNode("Physics");
    AddByName(physics, "Rigidbody", &text);
    EXPECT_EQ(AddByName(physics, "BoxCollider2D", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'BoxCollider2D' to Physics because it conflicts with the existing 'Rigidbody' derived component!");
}

TEST_F(ComponentAdditionTest, BadNamesAndAbstractClassesAreRefused)
{
    core::string text;
    GameObject* node = MakeNode("Node");
    const std::pair<const char*, const char*> cases[] = {
        {"Renderer", "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead."},
        {"NoSuchClass", "Can't add component because class 'NoSuchClass' doesn't exist!"},
        {"VelmoEngine.Material", "Can't add component because 'Material' is not derived from Component."},
    };
    for (const auto& [name, message] : cases)
    {
        EXPECT_EQ(AddByName(node, name, &text), nullptr) << name;
        EXPECT_STREQ(text.c_str(), message);
    }
    EXPECT_EQ(node->GetComponentCount(), 1u);
}
