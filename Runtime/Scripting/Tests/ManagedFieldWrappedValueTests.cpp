// The engine values managed objects wrap (curves, gradients, rect offsets, GUI styles) in script behaviours' managed
// fields: their constructors, stream forms in both byte orders, null fields, type trees, reads by tree and remapping.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Math/Gradient.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConverters.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

#include <random>
#include <utility>
#include <vector>

namespace
{
// The GUI module's interface is only asked whether it is there: its presence lists the style among the entries.
int s_GuiModuleStandIn;

// Fixture for the tests of wrapped engine values: it makes managed wrapper objects, reaches the
// native value behind each one, and keeps GUI styles among the convertible types while a test
// runs. The tests fill such values into a FieldWrapped behaviour, write its fields to bytes, read
// those into a second behaviour and compare with the sample values below.
class WrappedValueTest : public ManagedFieldTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes up first, and the interface has to be set
        // before the converter tables are built, because the tables list the GUI style only if
        // they find it then.
        ManagedFieldTest::SetUp();
        // The pointer is the address of a plain int, so it may be compared with null but never
        // called through.
        SetIMGUIInterface(reinterpret_cast<IIMGUI*>(&s_GuiModuleStandIn));
        CreateManagedFieldConverterTables();
    }
    void TearDown() override
    {
        // The tables are built again after the interface is cleared and before the base fixture
        // goes down. Otherwise the style entry would outlive this test and change what later tests
        // see.
        SetIMGUIInterface(nullptr);
        CreateManagedFieldConverterTables();
        ManagedFieldTest::TearDown();
    }

    // Makes the object through the call that also runs the managed constructor, so the wrapper
    // already has its native value on return. An unknown class name fails the test and gives null
    // instead of stopping it.
    static ScriptingObjectPtr NewWrapped(const char* className)
    {
        ScriptingClassPtr klass = FindEngineClassByName(className);
        EXPECT_NE(klass, nullptr) << className;
        return klass != nullptr ? ScriptingObjectNewLogged(klass) : nullptr;
    }
    // The elements of the new array start as null. Several tests leave some unfilled on purpose to
    // see how null elements are written and read.
    static ScriptingArrayPtr NewArray(const char* className, size_t count)
    {
        return ScriptingArrayNew(FindEngineClassByName(className), 0, count);
    }
    // Gives the native value itself and not a copy, so assigning to the result changes what the
    // managed object wraps.
    template<class V>
    static V& Value(ScriptingObjectPtr object)
    {
        V* value = ManagedWrappedValue<V>(object);
        EXPECT_NE(value, nullptr);
        // Stands in when the object has no value, so that a failed expectation is reported without
        // dereferencing null. There is one per type and it lives on between calls, so it may hold
        // what an earlier failed call assigned to it.
        static V s_Scratch;
        return value != nullptr ? *value : s_Scratch;
    }
    // A reference to the slot in the array, so it serves for both storing an element and reading
    // one.
    static ScriptingObjectPtr& Element(ScriptingArrayPtr array, size_t index) { return *ScriptingArrayObjectAddress(array, index); }
};

// A curve that differs from a default one in everything ExpectSameCurve looks at, so a field
// skipped by a reader can't pass unnoticed.
AnimationCurve SampleCurve()
{
    AnimationCurve curve;
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, 0.5f, -0.5f), Keyframe(2.0f, 3.0f)};
    curve.AssignKeys(keys, keys + 2);
    // The two wrap modes differ from each other and from the default clamp, which shows up a
    // reader that swaps or skips them.
    curve.SetPreInfinity(kCurveWrapPingPong);
    curve.SetPostInfinity(kCurveWrapRepeat);
    curve.SetRotationOrder(1);
    return curve;
}

// Starts from the default gradient and changes only some slots; the number of alpha keys keeps its
// default of two, while the colour keys go from two to three.
Gradient SampleGradient()
{
    Gradient gradient;
    gradient.m_Keys[0] = ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f);
    gradient.m_Keys[2] = ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f);
    gradient.m_ColorTime[1] = 40000;
    // The largest value a 16-bit time can hold, with 40000 before it: both would come back
    // negative if the times were read as signed.
    gradient.m_ColorTime[2] = 65535;
    gradient.m_AlphaTime[1] = 1234;
    gradient.m_NumColorKeys = 3;
    gradient.m_Mode = 1;
    return gradient;
}

// Builds a style whose nine references are consecutive numbers: with firstReference 40 the
// backgrounds are 40 to 47 and the font is 48. A reference read into the wrong place therefore
// shows at once.
GUIStyle SampleStyle(const char* name, int32_t firstReference)
{
    GUIStyle style;
    style.name = name;
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        style.states[i].background = firstReference + i;
        // Red grows with the state's index, so two states that change places are told apart by
        // colour as well as by background.
        style.states[i].textColor = ColorRGBAf(0.1f * i, 0.5f, 1.0f, 0.25f);
    }
    // The four offsets use the magnitudes 1 to 16 once each, some negative, so a side or a whole
    // offset in the wrong place, or a lost sign, changes the comparison.
    style.border = RectOffset{1, 2, 3, 4};
    style.margin = RectOffset{-5, 6, 7, 8};
    style.padding = RectOffset{9, 10, 11, 12};
    style.overflow = RectOffset{13, 14, 15, -16};
    style.font = firstReference + 8;
    style.alignment = 4;
    style.wordWrap = 1;
    // Rich text and the two stretch flags are set opposite to what the constructor gives (1, 1 and
    // 0), so a flag that was never read would be seen.
    style.richText = 0;
    style.textClipping = 1;
    style.imagePosition = 2;
    style.contentOffset[0] = 1.5f;
    style.contentOffset[1] = -2.0f;
    style.fixedWidth = 10.0f;
    style.fixedHeight = 20.0f;
    style.fontSize = 14;
    style.fontStyle = 2;
    style.stretchWidth = 0;
    style.stretchHeight = 1;
    return style;
}

void ExpectSameCurve(const AnimationCurve& actual, const AnimationCurve& expected)
{
    // An assertion in a helper leaves only the helper, and the calling test goes on. Here it keeps
    // the loop from asking for keys the actual curve does not have.
    ASSERT_EQ(actual.GetKeyCount(), expected.GetKeyCount());
    for (size_t i = 0; i < expected.GetKeyCount(); ++i)
    {
        EXPECT_EQ(actual.GetKey(i).time, expected.GetKey(i).time);
        EXPECT_EQ(actual.GetKey(i).value, expected.GetKey(i).value);
        EXPECT_EQ(actual.GetKey(i).inSlope, expected.GetKey(i).inSlope);
        EXPECT_EQ(actual.GetKey(i).outSlope, expected.GetKey(i).outSlope);
    }
    EXPECT_EQ(actual.GetPreInfinity(), expected.GetPreInfinity());
    EXPECT_EQ(actual.GetPostInfinity(), expected.GetPostInfinity());
    EXPECT_EQ(actual.GetRotationOrder(), expected.GetRotationOrder());
}

void ExpectSameGradient(const Gradient& actual, const Gradient& expected)
{
    // Goes over all the slots and not only the keys in use, because the stream carries every slot.
    // Of each colour only the first and last components are compared.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(actual.m_Keys[i].r, expected.m_Keys[i].r) << i;
        EXPECT_EQ(actual.m_Keys[i].a, expected.m_Keys[i].a) << i;
        EXPECT_EQ(actual.m_ColorTime[i], expected.m_ColorTime[i]) << i;
        EXPECT_EQ(actual.m_AlphaTime[i], expected.m_AlphaTime[i]) << i;
    }
    EXPECT_EQ(actual.m_NumColorKeys, expected.m_NumColorKeys);
    EXPECT_EQ(actual.m_NumAlphaKeys, expected.m_NumAlphaKeys);
    EXPECT_EQ(actual.m_Mode, expected.m_Mode);
}

// Compares the text colours by red and alpha only; the other members are compared in full.
void ExpectSameStyle(const GUIStyle& actual, const GUIStyle& expected)
{
    EXPECT_STREQ(actual.name.c_str(), expected.name.c_str());
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        EXPECT_EQ(actual.states[i].background, expected.states[i].background) << i;
        EXPECT_EQ(actual.states[i].textColor.r, expected.states[i].textColor.r) << i;
        EXPECT_EQ(actual.states[i].textColor.a, expected.states[i].textColor.a) << i;
    }
    EXPECT_EQ(actual.border, expected.border);
    EXPECT_EQ(actual.margin, expected.margin);
    EXPECT_EQ(actual.padding, expected.padding);
    EXPECT_EQ(actual.overflow, expected.overflow);
    EXPECT_EQ(actual.font, expected.font);
    EXPECT_EQ(actual.alignment, expected.alignment);
    EXPECT_EQ(actual.wordWrap, expected.wordWrap);
    EXPECT_EQ(actual.richText, expected.richText);
    EXPECT_EQ(actual.textClipping, expected.textClipping);
    EXPECT_EQ(actual.imagePosition, expected.imagePosition);
    EXPECT_EQ(actual.contentOffset[0], expected.contentOffset[0]);
    EXPECT_EQ(actual.contentOffset[1], expected.contentOffset[1]);
    EXPECT_EQ(actual.fixedWidth, expected.fixedWidth);
    EXPECT_EQ(actual.fixedHeight, expected.fixedHeight);
    EXPECT_EQ(actual.fontSize, expected.fontSize);
    EXPECT_EQ(actual.fontStyle, expected.fontStyle);
    EXPECT_EQ(actual.stretchWidth, expected.stretchWidth);
    EXPECT_EQ(actual.stretchHeight, expected.stretchHeight);
}

// Describes the behaviour's fields by running the same field transfer that reads and writes them,
// so the tree follows the stream's order. The enclosing Base field becomes the root that
// ReadWrappedByTree opens again.
void GenerateWrappedFieldTree(ZiviDozavadod& behaviour, TypeTree& tree)
{
    TypeTreeGenerateTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
}

// Reads bytes by matching the behaviour's fields to the nodes of the given tree, which may come
// from another class. With kTransferSwapEndianess in the flags the bytes are taken to be in the
// other byte order. The result is false if the reader met an error.
bool ReadWrappedByTree(ZiviDozavadod& behaviour, const TypeTree& tree, const ByteList& bytes, uint32_t flags = 0)
{
    RegisterConverter();
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (uint8_t byte : bytes)
        data.push_back(byte);
    MemoryCacheReader cache(data);
    TypeTreeReadTransfer transfer(tree.Root(), 0, data.size(), flags, kMemDefault);
    transfer.GetReader().Init(&cache, 0, data.size());
    // The fields have to be read inside Base, since the tree was generated with its fields below a
    // node of that name.
    transfer.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
    // The reader is ended before it is asked for errors, so the answer covers the whole read.
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}

// Looks only at direct children, by exact name, and gives a null node when there is none. Deeper
// nodes are reached by nesting calls, as in m_Curve, then Array, then data.
TypeTreeNodeRef WrappedChildNamed(TypeTreeNodeRef node, const char* name)
{
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (strcmp(child.FieldName(), name) == 0)
            return child;
    return TypeTreeNodeRef();
}

// Joins the direct children in order as name:type with a space between, for example "m_Left:int
// m_Right:int", so one string comparison checks names, types and order together.
std::string ChildNames(TypeTreeNodeRef node)
{
    std::string names;
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names += (names.empty() ? "" : " ") + std::string(child.FieldName()) + ":" + child.TypeName();
    return names;
}

// Keeps each id it is offered in the order of the calls and answers with the id plus 100, so 20
// becomes 120. A null reference, 0, stays 0.
struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<int32_t> offered;
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        offered.push_back(instanceID);
        return instanceID != 0 ? instanceID + 100 : 0;
    }
};

// With writeBack the functor's answers replace the stored references; without it the references
// are only visited and a stored 20 stays 20.
void RemapWrapped(ZiviDozavadod& behaviour, RecordingFunctor& functor, bool writeBack)
{
    ReferenceRemapTransfer transfer(0, writeBack);
    transfer.SetFunctor(&functor);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
}
} // namespace

TEST_F(WrappedValueTest, TheWrappedClassesConstructorsMakeTheirEngineValues)
{
    const Gradient& gradient = Value<Gradient>(NewWrapped("Gradient"));
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_Keys[1].g, 1.0f);
    const GUIStyle& style = Value<GUIStyle>(NewWrapped("GUIStyle"));
    EXPECT_EQ(style.richText, 1);
    EXPECT_EQ(style.stretchWidth, 1);
    EXPECT_EQ(style.stretchHeight, 0);
    EXPECT_EQ(style.states[GUIStyle::kOnFocused].textColor.a, 1.0f);
    EXPECT_EQ(Value<AnimationCurve>(NewWrapped("AnimationCurve")).GetPreInfinity(), kCurveWrapClamp);
    // A rect offset's value is the record its constructor made, all zeros.
    ScriptingObjectPtr offset = NewWrapped("RectOffset");
    // Equal addresses show that the value is the very record m_Ptr points to and not a copy of it.
    EXPECT_EQ(&Value<RectOffset>(offset), ManagedField<void*>(offset, "m_Ptr"));
    EXPECT_EQ(Value<RectOffset>(offset), RectOffset());
    // A style's offset is the offset in the style's record its m_Ptr names, and none once the style freed its record.
    ScriptingObjectPtr guiStyle = NewWrapped("GUIStyle");
    GUIStyle* record = &Value<GUIStyle>(guiStyle);
    ScriptingObjectPtr styleOffset = ScriptingObjectNew(FindEngineClassByName("RectOffset"));
    // Points into the middle of the style's record, so this rect offset has no record of its own
    // and depends on the style named in m_SourceStyle.
    ManagedField<void*>(styleOffset, "m_Ptr") = &record->margin;
    ManagedField<ScriptingObjectPtr>(styleOffset, "m_SourceStyle") = guiStyle;
    EXPECT_EQ(ManagedWrappedValue<RectOffset>(styleOffset), &record->margin);
    // Clearing the pointer makes the style look as if it had freed its record. The record itself
    // is still there, and the last line of the test gives it back to the style.
    ScriptingSetNativePointer(guiStyle, nullptr);
    EXPECT_EQ(ManagedWrappedValue<RectOffset>(styleOffset), nullptr) << "never an address into a freed style";
    ScriptingSetNativePointer(guiStyle, record);
}

TEST_F(WrappedValueTest, EveryWrappedFieldHasACommandAndOnlyStylesAreRemapped)
{
    std::vector<std::string> withModule;
    // Commands without a field are passed over; the rest must come in the order the fields are
    // declared, with the style entries there because SetUp set the interface.
    for (const ManagedFieldCommand& command : Commands(*Behaviour("FieldWrapped")))
        if (command.info.field != nullptr)
            withModule.push_back(command.info.fieldName);
    EXPECT_EQ(withModule, (std::vector<std::string>{"curve", "curves", "gradient", "gradients", "offset", "offsets", "style",
                                                     "styles", "after"}));
    std::vector<std::string> references;
    // Only a style holds references to other objects, in its backgrounds and font. Curves,
    // gradients and offsets have nothing to remap and get no command for it.
    for (const ManagedFieldCommand& command : Commands(*Behaviour("FieldWrapped"), kKeyReferenceRemap))
        references.push_back(command.info.fieldName);
    EXPECT_EQ(references, (std::vector<std::string>{"style", "styles"}));
}

TEST_F(WrappedValueTest, WrappedValuesComeBackFromBothByteOrdersAndTheirTree)
{
    ZiviDozavadod* source = Behaviour("FieldWrapped");
    ScriptingObjectPtr object = source->Instance();
    ScriptingObjectPtr curve = NewWrapped("AnimationCurve");
    Value<AnimationCurve>(curve) = SampleCurve();
    ManagedField<ScriptingObjectPtr>(object, "curve") = curve;
    // The second element stays null, as do the middle offset and the first style further down, and
    // the gradients list is never set. One pass thus covers filled, null and missing values.
    ScriptingArrayPtr curves = NewArray("AnimationCurve", 2);
    Element(curves, 0) = NewWrapped("AnimationCurve");
    Value<AnimationCurve>(Element(curves, 0)) = SampleCurve();
    ManagedField<ScriptingArrayPtr>(object, "curves") = curves;
    ScriptingObjectPtr gradient = NewWrapped("Gradient");
    Value<Gradient>(gradient) = SampleGradient();
    ManagedField<ScriptingObjectPtr>(object, "gradient") = gradient;
    ScriptingObjectPtr offset = NewWrapped("RectOffset");
    Value<RectOffset>(offset) = RectOffset{-1, 2, -3, 4};
    ManagedField<ScriptingObjectPtr>(object, "offset") = offset;
    ScriptingArrayPtr offsets = NewArray("RectOffset", 3);
    Element(offsets, 0) = NewWrapped("RectOffset");
    Value<RectOffset>(Element(offsets, 0)) = RectOffset{5, 6, 7, 8};
    Element(offsets, 2) = NewWrapped("RectOffset");
    Value<RectOffset>(Element(offsets, 2)) = RectOffset{9, 10, 11, 12};
    ManagedField<ScriptingArrayPtr>(object, "offsets") = offsets;
    ScriptingObjectPtr style = NewWrapped("GUIStyle");
    Value<GUIStyle>(style) = SampleStyle("Box", 40);
    ManagedField<ScriptingObjectPtr>(object, "style") = style;
    ScriptingArrayPtr styles = NewArray("GUIStyle", 2);
    Element(styles, 1) = NewWrapped("GUIStyle");
    Value<GUIStyle>(Element(styles, 1)) = SampleStyle("Label", 60);
    ManagedField<ScriptingArrayPtr>(object, "styles") = styles;
    // Comes last in the stream and has four different bytes, so it reads back right only if every
    // value before it took exactly its own number of bytes and the byte order was right.
    ManagedField<int32_t>(object, "after") = 0x12345678;

    const ByteList bytes = WriteFields(*source);
    TypeTree tree;
    GenerateWrappedFieldTree(*source, tree);
    ByteList swapped = bytes;
    // Swaps the copy in place. The tree is what tells where each number starts and how wide it is,
    // so it must describe the same fields as the bytes.
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));
    // Without this, a swap that did nothing would let the other two forms pass on unswapped data.
    ASSERT_NE(swapped, bytes);

    // The running order, the other byte order, and the other byte order read by the tree.
    for (int form : {0, 1, 2})
    {
        SCOPED_TRACE(form);
        ZiviDozavadod* target = Behaviour("FieldWrapped");
        ScriptingObjectPtr read = target->Instance();
        // A style already in the field is kept and told it was read: it takes its font again (none is loaded).
        ScriptingObjectPtr kept = NewWrapped("GUIStyle");
        ManagedField<ScriptingObjectPtr>(read, "style") = kept;
        // Any object that isn't null will do as a marker here. The field is cleared when the style
        // is told it was read, which is checked below.
        ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal") = kept;
        if (form == 0)
            ASSERT_TRUE(ReadFields(*target, bytes));
        else if (form == 1)
            ASSERT_TRUE(ReadFields<SwappedStreamReadTransfer>(*target, swapped));
        else
            ASSERT_TRUE(ReadWrappedByTree(*target, tree, swapped, kTransferSwapEndianess));
        EXPECT_EQ(ManagedField<int32_t>(read, "after"), 0x12345678);
        ExpectSameCurve(Value<AnimationCurve>(ManagedField<ScriptingObjectPtr>(read, "curve")), SampleCurve());
        ScriptingArrayPtr readCurves = ManagedArray(read, "curves");
        // The length is asserted before the elements are touched, since an index past the end
        // would read outside the array.
        ASSERT_EQ(ScriptingArrayLength(readCurves), 2);
        ExpectSameCurve(Value<AnimationCurve>(Element(readCurves, 0)), SampleCurve());
        // A null element was written as the default value and comes back as an object holding it.
        ExpectSameCurve(Value<AnimationCurve>(Element(readCurves, 1)), AnimationCurve());
        ExpectSameGradient(Value<Gradient>(ManagedField<ScriptingObjectPtr>(read, "gradient")), SampleGradient());
        // The null list comes back empty.
        EXPECT_EQ(ListCount(ManagedField<ScriptingObjectPtr>(read, "gradients")), 0);
        EXPECT_EQ(Value<RectOffset>(ManagedField<ScriptingObjectPtr>(read, "offset")), (RectOffset{-1, 2, -3, 4}));
        ScriptingArrayPtr readOffsets = ManagedArray(read, "offsets");
        ASSERT_EQ(ScriptingArrayLength(readOffsets), 3);
        EXPECT_EQ(Value<RectOffset>(Element(readOffsets, 1)), RectOffset());
        EXPECT_EQ(Value<RectOffset>(Element(readOffsets, 2)), (RectOffset{9, 10, 11, 12}));
        // The same object as before, so other managed references to the style stay valid after a
        // read.
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(read, "style"), kept);
        ExpectSameStyle(Value<GUIStyle>(kept), SampleStyle("Box", 40));
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal"), nullptr);
        ScriptingArrayPtr readStyles = ManagedArray(read, "styles");
        ASSERT_EQ(ScriptingArrayLength(readStyles), 2);
        ExpectSameStyle(Value<GUIStyle>(Element(readStyles, 0)), GUIStyle());
        ExpectSameStyle(Value<GUIStyle>(Element(readStyles, 1)), SampleStyle("Label", 60));
        // Writing again gives the same bytes even though null elements have become objects,
        // because those objects hold the defaults that were written for the nulls.
        EXPECT_EQ(WriteFields(*target), bytes);
    }
}

TEST_F(WrappedValueTest, NullWrappedFieldsAreWrittenAsTheirDefaultsAndStayNull)
{
    ZiviDozavadod* behaviour = Behaviour("FieldWrapped");
    ManagedField<int32_t>(behaviour->Instance(), "after") = 9;
    // The 348 bytes of the style add up as 4 for the empty name, eight states of 28 (a reference
    // of 12 and a colour of 16), 64 for four offsets, 12 for the font, 12 for size, style and
    // alignment, 4 for two flags and their pad, 8 for clipping and image position, 16 for the
    // content offset and fixed sizes, and 4 for the stretch flags and their pad.
    const ByteList bytes = WriteFields(*behaviour);
    // curve 16, curves 4, gradient 166 and its pad, gradients 4, offset 16, offsets 4, style 348, styles 4, after 4.
    ASSERT_EQ(bytes.size(), 568u);
    // No keys, clamped on both sides, the default rotation order.
    EXPECT_EQ(ByteList(bytes.begin(), bytes.begin() + 16), (ByteList{0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}));
    // The default gradient ends with mode 0, two colour keys, two alpha keys and the pad.
    EXPECT_EQ(ByteList(bytes.begin() + 20 + 160, bytes.begin() + 20 + 168), (ByteList{0, 0, 0, 0, 2, 2, 0, 0}));
    EXPECT_EQ(bytes.back(), 0);
    // The number 9 is stored lowest byte first, so its 9 sits four bytes from the end and the last
    // byte is 0.
    EXPECT_EQ(bytes[bytes.size() - 4], 9);
    for (const char* name : {"curve", "gradient", "offset", "style"})
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(behaviour->Instance(), name), nullptr) << name;
    // Writing must not put objects into the fields, unlike reading and remapping, which fill null
    // ones.
    EXPECT_EQ(ManagedArray(behaviour->Instance(), "curves"), nullptr);
}

TEST_F(WrappedValueTest, TypeTreesDescribeTheWrappedValuesDefaults)
{
    TypeTree tree;
    GenerateWrappedFieldTree(*Behaviour("FieldWrapped"), tree);
    TypeTreeNodeRef root = tree.Root();
    TypeTreeNodeRef gradient = WrappedChildNamed(root, "gradient");
    ASSERT_FALSE(gradient.IsNull());
    EXPECT_STREQ(gradient.TypeName(), "Gradient");
    // Eight colours of 16 bytes, eight colour times and eight alpha times of 2, a mode of 4 and
    // two counts of 1 make 166. The two pad bytes that follow in the stream are not part of the
    // node's size.
    EXPECT_EQ(gradient.Node().m_ByteSize, 166);
    EXPECT_EQ(gradient.Node().m_Version, 2);
    TypeTreeNodeRef key = WrappedChildNamed(gradient, "key7");
    EXPECT_STREQ(key.TypeName(), "ColorRGBA");
    // Comparing with the whole mask requires both bits; a test for not zero would pass with just
    // one of them.
    EXPECT_EQ(key.Node().m_MetaFlag & 0x200001u, 0x200001u);
    EXPECT_STREQ(WrappedChildNamed(gradient, "ctime3").TypeName(), "UInt16");
    // The align flag on the last count is what brings the stream from 166 to 168 bytes, so the
    // next field starts on a multiple of four.
    EXPECT_NE(WrappedChildNamed(gradient, "m_NumAlphaKeys").Node().m_MetaFlag & kTransferMetaAlignBytes, 0u);

    TypeTreeNodeRef curve = WrappedChildNamed(root, "curve");
    // The size is -1 because the number of keys varies; a single keyframe has a fixed size of 16,
    // four floats.
    EXPECT_EQ(curve.Node().m_ByteSize, -1);
    EXPECT_EQ(curve.Node().m_Version, 2);
    EXPECT_EQ(ChildNames(curve), "m_Curve:vector m_PreInfinity:int m_PostInfinity:int m_RotationOrder:int");
    TypeTreeNodeRef keys = WrappedChildNamed(WrappedChildNamed(curve, "m_Curve"), "Array");
    EXPECT_NE(keys.Node().m_MetaFlag & kTransferMetaAlignBytes, 0u);
    TypeTreeNodeRef keyframe = WrappedChildNamed(keys, "data");
    EXPECT_STREQ(keyframe.TypeName(), "Keyframe");
    EXPECT_EQ(keyframe.Node().m_Version, 2);
    EXPECT_EQ(keyframe.Node().m_ByteSize, 16);

    TypeTreeNodeRef offset = WrappedChildNamed(root, "offset");
    EXPECT_EQ(offset.Node().m_ByteSize, 16);
    EXPECT_EQ(ChildNames(offset), "m_Left:int m_Right:int m_Top:int m_Bottom:int");
    EXPECT_STREQ(WrappedChildNamed(root, "offsets").TypeName(), "vector");

    TypeTreeNodeRef style = WrappedChildNamed(root, "style");
    EXPECT_STREQ(style.TypeName(), "GUIStyle");
    EXPECT_EQ(ChildNames(style),
              "m_Name:string m_Normal:GUIStyleState m_Hover:GUIStyleState m_Active:GUIStyleState m_Focused:GUIStyleState "
              "m_OnNormal:GUIStyleState m_OnHover:GUIStyleState m_OnActive:GUIStyleState m_OnFocused:GUIStyleState "
              "m_Border:RectOffset m_Margin:RectOffset m_Padding:RectOffset m_Overflow:RectOffset m_Font:PPtr<Font> "
              "m_FontSize:int m_FontStyle:int m_Alignment:int m_WordWrap:bool m_RichText:bool m_TextClipping:int "
              "m_ImagePosition:int m_ContentOffset:Vector2f m_FixedWidth:float m_FixedHeight:float m_StretchWidth:bool "
              "m_StretchHeight:bool");
    EXPECT_EQ(ChildNames(WrappedChildNamed(style, "m_Hover")), "m_Background:PPtr<Texture2D> m_TextColor:ColorRGBA");
    EXPECT_NE(WrappedChildNamed(style, "m_Name").Node().m_MetaFlag & kTransferMetaAlignBytes, 0u);
    // The two flags before this point share one pad: the align flag sits on the second, so they
    // take two bytes and two of padding. The stretch flags do the same.
    EXPECT_NE(WrappedChildNamed(style, "m_RichText").Node().m_MetaFlag & kTransferMetaAlignBytes, 0u);
    EXPECT_NE(WrappedChildNamed(style, "m_StretchHeight").Node().m_MetaFlag & kTransferMetaAlignBytes, 0u);
    // Describing runs no constructor into the fields.
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(Behaviour("FieldWrapped")->Instance(), "style"), nullptr);
}

TEST_F(WrappedValueTest, ReadByTreeAFoundStyleIsToldAndAMissingOneKeepsItsObject)
{
    ZiviDozavadod* source = Behaviour("FieldWrapped");
    ScriptingObjectPtr style = NewWrapped("GUIStyle");
    Value<GUIStyle>(style) = SampleStyle("Tree", 3);
    ManagedField<ScriptingObjectPtr>(source->Instance(), "style") = style;
    ScriptingObjectPtr gradient = NewWrapped("Gradient");
    Value<Gradient>(gradient) = SampleGradient();
    ManagedField<ScriptingObjectPtr>(source->Instance(), "gradient") = gradient;
    TypeTree tree;
    GenerateWrappedFieldTree(*source, tree);
    const ByteList bytes = WriteFields(*source);

    ZiviDozavadod* target = Behaviour("FieldWrapped");
    ScriptingObjectPtr kept = NewWrapped("GUIStyle");
    ManagedField<ScriptingObjectPtr>(target->Instance(), "style") = kept;
    ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal") = kept;
    ASSERT_TRUE(ReadWrappedByTree(*target, tree, bytes));
    ExpectSameStyle(Value<GUIStyle>(kept), SampleStyle("Tree", 3));
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal"), nullptr);
    ExpectSameGradient(Value<Gradient>(ManagedField<ScriptingObjectPtr>(target->Instance(), "gradient")), SampleGradient());
    EXPECT_EQ(WriteFields(*target), bytes);

    // Data of a class without the style: the fields keep their objects, and the style is not told anything.
    ScriptingObjectPtr offset = ManagedField<ScriptingObjectPtr>(target->Instance(), "offset");
    ASSERT_NE(offset, nullptr);
    // These values differ from the all-zero default, so a read that reset the missing field would
    // be noticed.
    Value<RectOffset>(offset) = RectOffset{1, 1, 1, 1};
    ZiviDozavadod* other = Behaviour("FieldLayout");
    TypeTree otherTree;
    GenerateWrappedFieldTree(*other, otherTree);
    // The first read cleared the marker, so it is set again. This time it has to survive, since
    // the data has no style to read.
    ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal") = kept;
    // Tree and bytes both come from the other class, while the root is opened under the target's
    // class name. The read still has to succeed, with the fields it can't find left alone.
    ASSERT_TRUE(ReadWrappedByTree(*target, otherTree, WriteFields(*other)));
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(target->Instance(), "style"), kept);
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal"), kept);
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(target->Instance(), "offset"), offset);
    EXPECT_EQ(Value<RectOffset>(offset), (RectOffset{1, 1, 1, 1}));
}

TEST_F(WrappedValueTest, RemappingOffersEachStylesNineReferencesInOrder)
{
    // firstStored is the background expected in the normal state afterwards: 20 when the ids are
    // only visited, and 120 when each answer of id plus 100 is stored.
    struct Case
    {
        bool writeBack;
        int32_t firstStored;
    };
    for (const Case& c : {Case{false, 20}, Case{true, 120}})
    {
        SCOPED_TRACE(c.writeBack ? "write-back" : "visit only");
        ZiviDozavadod* behaviour = Behaviour("FieldWrapped");
        ScriptingObjectPtr style = NewWrapped("GUIStyle");
        Value<GUIStyle>(style) = SampleStyle("Remapped", 20);
        ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "style") = style;
        RecordingFunctor functor;
        RemapWrapped(*behaviour, functor, c.writeBack);
        // The style's backgrounds 20 … 27 and its font 28; the null array is offered nothing.
        std::vector<int32_t> expected;
        for (int32_t id = 20; id <= 28; ++id)
            expected.push_back(id);
        EXPECT_EQ(functor.offered, expected);
        const GUIStyle& remapped = Value<GUIStyle>(ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "style"));
        EXPECT_EQ(remapped.states[GUIStyle::kNormal].background, c.firstStored);
        // The font is the ninth reference, eight above the first, so it ends as 28 or 128.
        EXPECT_EQ(remapped.font, c.firstStored + 8);
        EXPECT_STREQ(remapped.name.c_str(), "Remapped");
    }

    // A null style field and a null element: nine calls each, and new default styles afterwards.
    ZiviDozavadod* behaviour = Behaviour("FieldWrapped");
    ManagedField<ScriptingArrayPtr>(behaviour->Instance(), "styles") = NewArray("GUIStyle", 1);
    RecordingFunctor functor;
    RemapWrapped(*behaviour, functor, false);
    // Nine calls for the null field and nine for the null element make 18, each offering 0 because
    // a default style refers to nothing.
    EXPECT_EQ(functor.offered, std::vector<int32_t>(18, 0));
    ScriptingObjectPtr made = ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "style");
    ASSERT_NE(made, nullptr);
    ExpectSameStyle(Value<GUIStyle>(made), GUIStyle());
    EXPECT_NE(Element(ManagedArray(behaviour->Instance(), "styles"), 0), nullptr);
}

TEST_F(WrappedValueTest, CutAndFlippedWrappedValuesReadWithoutHarmAndGradientsStayUsable)
{
    ZiviDozavadod* source = Behaviour("FieldWrapped");
    ScriptingObjectPtr object = source->Instance();
    ScriptingArrayPtr curves = NewArray("AnimationCurve", 1);
    Element(curves, 0) = NewWrapped("AnimationCurve");
    Value<AnimationCurve>(Element(curves, 0)) = SampleCurve();
    ManagedField<ScriptingArrayPtr>(object, "curves") = curves;
    ScriptingObjectPtr style = NewWrapped("GUIStyle");
    Value<GUIStyle>(style) = SampleStyle("Fuzzed", 1);
    ManagedField<ScriptingObjectPtr>(object, "style") = style;
    const ByteList bytes = WriteFields(*source);
    TypeTree tree;
    GenerateWrappedFieldTree(*source, tree);

    // The fixed seed gives the same damaged inputs in each run, so a failure can be repeated.
    std::mt19937 random(48);
    std::vector<ByteList> variants;
    for (size_t length = 0; length < bytes.size(); length += 7)
        variants.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(length));
    // Each variant keeps its full length and has up to three bits changed; two flips that hit the
    // same bit cancel out.
    for (int i = 0; i < 120; ++i)
    {
        ByteList flipped = bytes;
        for (int flips = 0; flips < 3; ++flips)
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        variants.push_back(flipped);
    }
    // A count of keys, elements or name bytes beyond the data is refused before anything is allocated.
    ByteList huge = bytes;
    // The null curve takes bytes 0 to 15, so these four are the element count of curves. Lowest
    // byte first they read as 0x7FFFFFFF, over two thousand million elements; in the other order
    // they read as 0xFFFFFF7F.
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0x7F;
    variants.push_back(huge);
    // One behaviour takes all the variants in turn, so each read also starts from whatever the
    // damaged reads before it left in the fields.
    ZiviDozavadod* target = Behaviour("FieldWrapped");
    for (const ByteList& variant : variants)
    {
        // The results are ignored, because a damaged stream may fail or still read well. What
        // counts is that the reads return and leave usable values, with a tree and without one.
        ReadFields(*target, variant);
        ReadFields<SwappedStreamReadTransfer>(*target, variant);
        ReadWrappedByTree(*target, tree, variant);
        // The field is still null if no read so far has made a gradient, so there may be nothing
        // to check yet.
        if (ScriptingObjectPtr gradient = ManagedField<ScriptingObjectPtr>(target->Instance(), "gradient"))
        {
            const Gradient& read = Value<Gradient>(gradient);
            // A flipped bit can turn a stored count of 2 into 130, which would lead past the eight
            // slots. Whatever the bytes said, both counts must end between 2 and kMaxKeys.
            EXPECT_GE(read.m_NumColorKeys, 2);
            EXPECT_LE(read.m_NumColorKeys, Gradient::kMaxKeys);
            EXPECT_GE(read.m_NumAlphaKeys, 2);
            EXPECT_LE(read.m_NumAlphaKeys, Gradient::kMaxKeys);
        }
    }
}
