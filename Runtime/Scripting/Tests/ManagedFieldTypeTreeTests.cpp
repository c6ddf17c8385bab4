// The type trees of script behaviours' managed fields: node names, types, sizes, versions, array marks and flags.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
TypeTreeNodeRef ChildNamed(TypeTreeNodeRef node, const char* name)
{
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (strcmp(child.FieldName(), name) == 0)
            return child;
    return TypeTreeNodeRef();
}

// "name:type:size:version:array" for the node and its children in order, with each node's flags checked apart.
std::string Shape(TypeTreeNodeRef node)
{
    std::string text = std::string(node.FieldName()) + ":" + node.TypeName() + ":" + std::to_string(node.Node().m_ByteSize);
    if (node.Node().m_Version != 1)
        text += ":v" + std::to_string(node.Node().m_Version);
    if (node.Node().m_IsArray)
        text += ":array";
    std::string children;
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        children += (children.empty() ? "" : " ") + Shape(child);
    return children.empty() ? text : text + " (" + children + ")";
}

uint32_t Flags(TypeTreeNodeRef node)
{
    return node.Node().m_MetaFlag;
}

// The managed fields' nodes under a root named for the script class.
void GenerateFieldTree(ZiviDozavadod& behaviour, TypeTree& tree)
{
    TypeTreeGenerateTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
}
} // namespace

TEST_F(ManagedFieldTest, TypeTreesDescribeEveryFormBelowTheBehavioursNodes)
{
    ZiviDozavadod* behaviour = Behaviour("FieldAllKinds");
    ScriptTrace().clear();
    TypeTree tree;
    GenerateFieldTree(*behaviour, tree);
    TypeTreeNodeRef root = tree.Root();
    ASSERT_STREQ(root.TypeName(), "FieldAllKinds");
    struct Case
    {
        const char* field;
        std::string shape;
    };
    const Case cases[] = {
        {"fBool", "fBool:UInt8:1"},
        {"fInt", "fInt:int:4"},
        {"fLong", "fLong:SInt64:8"},
        {"fChar", "fChar:UInt16:2"},
        {"aInt", "aInt:vector:-1 (Array:Array:-1:array (size:int:4 data:int:4))"},
        {"fText", "fText:string:-1 (Array:Array:-1:array (size:int:4 data:char:1))"},
        {"fCol32", "fCol32:ColorRGBA:4:v2 (rgba:unsigned int:4)"},
        {"fCol", "fCol:ColorRGBA:16 (r:float:4 g:float:4 b:float:4 a:float:4)"},
        {"fArea", "fArea:Rectf:16:v2 (x:float:4 y:float:4 width:float:4 height:float:4)"},
        {"fBox", "fBox:AABB:24 (m_Center:Vector3f:12 (x:float:4 y:float:4 z:float:4) m_Extent:Vector3f:12 (x:float:4 y:float:4 z:float:4))"},
        {"fMask", "fMask:BitField:4:v2 (m_Bits:unsigned int:4)"},
        {"fProp", "fProp:string:4 (id:int:4)"},
        {"text", "text:PPtr<$TextAsset>:12 (m_FileID:int:4 m_PathID:SInt64:8)"},
        {"texts", "texts:vector:-1 (Array:Array:-1:array (size:int:4 data:PPtr<$TextAsset>:12 (m_FileID:int:4 m_PathID:SInt64:8)))"},
        {"inner", "inner:FieldStats:-1 (speed:float:4 label:string:-1 (Array:Array:-1:array (size:int:4 data:char:1)))"},
        {"lInt", "lInt:vector:-1 (Array:Array:-1:array (size:int:4 data:int:4))"},
        {"small", "small:UInt8:1"},
    };
    for (const Case& c : cases)
    {
        TypeTreeNodeRef node = ChildNamed(root, c.field);
        ASSERT_FALSE(node.IsNull()) << c.field;
        EXPECT_EQ(Shape(node), c.shape) << c.field;
    }
    // A boolean is marked and aligned; the node above it holds alignment.
    EXPECT_EQ(Flags(ChildNamed(root, "fBool")) & (0x100 | kTransferMetaAlignBytes), 0x100u | kTransferMetaAlignBytes);
    EXPECT_NE(Flags(root) & kTransferMetaAnyChildAligns, 0u);
    // An int array's vector holds alignment but is not aligned itself; a byte array's is.
    const uint32_t ints = Flags(ChildNamed(root, "aInt"));
    EXPECT_EQ(ints & (kTransferMetaAlignBytes | kTransferMetaAnyChildAligns), uint32_t(kTransferMetaAnyChildAligns));
    EXPECT_NE(Flags(ChildNamed(ChildNamed(root, "aInt"), "Array")) & kTransferMetaAlignBytes, 0u);
    EXPECT_NE(Flags(ChildNamed(root, "aByte")) & kTransferMetaAlignBytes, 0u);
    // Its elements are not aligned one by one.
    EXPECT_EQ(Flags(ChildNamed(ChildNamed(ChildNamed(root, "aByte"), "Array"), "data")) & kTransferMetaAlignBytes, 0u);
    // A string's Array carries flag 1, and so do its children.
    TypeTreeNodeRef characters = ChildNamed(ChildNamed(root, "fText"), "Array");
    EXPECT_EQ(Flags(characters) & (1u | kTransferMetaAlignBytes), 1u | kTransferMetaAlignBytes);
    EXPECT_NE(Flags(ChildNamed(characters, "data")) & 1u, 0u);
    EXPECT_NE(Flags(ChildNamed(ChildNamed(root, "fCol"), "r")) & (0x200000u | 1u), 0u);
    // References carry no alignment marks.
    EXPECT_EQ(Flags(ChildNamed(root, "texts")) & (kTransferMetaAlignBytes | kTransferMetaAnyChildAligns), 0u);

    // A list of a serializable class: its class's node holding Array, size and data with the class's fields.
    TypeTreeNodeRef innerList = ChildNamed(root, "innerList");
    ASSERT_FALSE(innerList.IsNull());
    EXPECT_STREQ(innerList.TypeName(), "FieldStats");
    TypeTreeNodeRef data = ChildNamed(ChildNamed(innerList, "Array"), "data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.TypeName(), "FieldStats");
    EXPECT_FALSE(ChildNamed(data, "speed").IsNull());
}

TEST_F(ManagedFieldTest, GeneratingATreeFillsNullNestedFieldsAndRunsNoCallback)
{
    ZiviDozavadod* self = Behaviour("SelfFields");
    TypeTree tree;
    GenerateFieldTree(*self, tree);
    EXPECT_NE(ManagedField<ScriptingObjectPtr>(self->Instance(), "node"), nullptr);

    ZiviDozavadod* example = Behaviour("FieldExample");
    ScriptTrace().clear();
    GenerateFieldTree(*example, tree);
    EXPECT_TRUE(ScriptTrace().empty());
    TypeTreeNodeRef stats = ChildNamed(tree.Root(), "stats");
    ASSERT_FALSE(stats.IsNull());
    EXPECT_STREQ(stats.TypeName(), "FieldStats");
    EXPECT_FALSE(ChildNamed(tree.Root(), "pos").IsNull());
}
