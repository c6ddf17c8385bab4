// Reflection through the class library: a type's names, kind and generic shape, assignability, its interfaces,
// constructors, properties and methods in declaration order, invocation with its checks made before the call,
// property attributes (also of a base class's property), an assembly's types and creation by type.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace corvan::classlib::testing;
using corvan::vm::AsBase;

// Looks a class up in the Shapes namespace of the test assembly. A generic class is asked for with
// its parameter count after the tick, as in Box`1.
VmClassRecord* Shapes(const char* name)
{
    return ClassNamed("ClassLibraryTests", "ClassLibraryTests.Shapes", name);
}

// Gets the reflection object by way of the class's by-value type description. The tests compare
// such objects with op_Equality and don't rely on equal pointers.
System_Type* TypeOf(VmClassRecord* klass)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(klass->byval_arg));
}

System_Type* ShapeType(const char* name)
{
    return TypeOf(Shapes(name));
}

System_Type* Int32Type()
{
    return TypeOf(corvan::vm::CoreClasses().int32_class);
}

// Takes void* because callers hold members under several static types: types, constructors,
// properties or bare objects. Nothing checks the cast, so the pointer must be to the start of a
// managed object that derives from MemberInfo.
std::string NameOf(void* member)
{
    return Utf8(System_Reflection_MemberInfo_get_Name(static_cast<System_Reflection_MemberInfo*>(member), nullptr));
}

// Copies the references of a managed array into a vector, in order. T just chooses the pointer
// type and isn't checked against the elements. The array must hold references, not values, and
// must not be null, since its length is read at once.
template <typename T = CorvanObject>
std::vector<T*> Elements(ManagedArrayHeader* array)
{
    std::vector<T*> elements;
    for (uint32_t i = 0; i < array->max_length; ++i)
        elements.push_back(static_cast<T**>(ManagedArrayElements(array))[i]);
    return elements;
}

// Keeps the array's order, so a test can check order and completeness at once by comparing whole
// vectors.
std::vector<std::string> Names(ManagedArrayHeader* array)
{
    std::vector<std::string> names;
    for (CorvanObject* member : Elements(array))
        names.push_back(NameOf(member));
    return names;
}

// Builds the object[] that invocation takes its arguments in. Numbers have to be boxed first with
// BoxInt; a null item stays in as a null argument and still counts towards the length.
ManagedArrayHeader* Objects(std::vector<CorvanObject*> items)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, items.size());
    for (size_t i = 0; i < items.size(); ++i)
        static_cast<CorvanObject**>(ManagedArrayElements(array))[i] = items[i];
    return array;
}

// Builds a Type[], used both as a list of generic arguments and as a constructor signature. An
// empty list gives an array of length zero, which is not the same as passing null: it asks for the
// constructor without parameters.
ManagedArrayHeader* Types(std::vector<System_Type*> items)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, items.size());
    for (size_t i = 0; i < items.size(); ++i)
        static_cast<System_Type**>(ManagedArrayElements(array))[i] = items[i];
    return array;
}

CorvanObject* BoxInt(int32_t value)
{
    return corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &value);
}

// Reads an int32 from the start of the boxed value without checking the box's class, so the caller
// must know what is in it.
int32_t UnboxedInt(CorvanObject* boxed)
{
    return *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(boxed));
}

// Allocating and constructing are two steps here: the constructor that takes a side is called
// directly, without reflection, so the tests start from an object that doesn't depend on what they
// are testing.
ClassLibraryTests_Shapes_Square* NewSquare(int32_t side)
{
    auto* square = corvan::vm::NewObject<ClassLibraryTests_Shapes_Square>(Shapes("Square"));
    ClassLibraryTests_Shapes_Square_ctor_Side(square, side, nullptr);
    return square;
}

// Closes Box`1 over one argument, going through MakeGenericType on each call. Tests may call it
// twice to see that both results count as the same type.
System_Type* BoxOf(System_Type* argument)
{
    return System_Type_MakeGenericType(ShapeType("Box`1"), Types({argument}), nullptr);
}

// Returns the first member with that name, or null if there is none. For overloads the array's
// order therefore decides which one comes back; a test that needs a certain overload has to look
// further itself.
template <typename Info>
Info* Named(ManagedArrayHeader* members, const char* name)
{
    for (CorvanObject* member : Elements(members))
        if (NameOf(member) == name)
            return reinterpret_cast<Info*>(member);
    return nullptr;
}

// Searches the type's whole property list, so an inherited property is found through the derived
// class as well. Null means that the list lacks the name.
System_Reflection_PropertyInfo* PropertyOf(const char* type, const char* name)
{
    return Named<System_Reflection_PropertyInfo>(System_Type_GetProperties(ShapeType(type), nullptr), name);
}

// Finds just what GetMethods lists, so a protected method such as set_Secret gives null.
System_Reflection_MethodBase* MethodOf(const char* type, const char* name)
{
    return Named<System_Reflection_MethodBase>(System_Type_GetMethods(ShapeType(type), nullptr), name);
}

// Reads the static counter straight from the class's static storage, which must exist by then; the
// test using it creates a Square first.
int32_t ScaledCount()
{
    return static_cast<ClassLibraryTests_Shapes_Square_StaticFields*>(Shapes("Square")->static_data)->s_Scaled;
}

class ReflectionTest : public ClassLibraryTest
{
};

TEST_F(ReflectionTest, TypesNameThemselvesAndShowTheirFullName)
{
    struct Case
    {
        System_Type* type;
        const char* name;
        const char* fullName;
        const char* namespaze;
    };
    // The full name is the namespace, a dot and the name, and ToString has to give the same text.
    // For a generic definition the tick and the parameter count belong to the name.
    const Case cases[] = {
        {ShapeType("Square"), "Square", "ClassLibraryTests.Shapes.Square", "ClassLibraryTests.Shapes"},
        {ShapeType("IShape"), "IShape", "ClassLibraryTests.Shapes.IShape", "ClassLibraryTests.Shapes"},
        {ShapeType("Corner"), "Corner", "ClassLibraryTests.Shapes.Corner", "ClassLibraryTests.Shapes"},
        {ShapeType("Box`1"), "Box`1", "ClassLibraryTests.Shapes.Box`1", "ClassLibraryTests.Shapes"},
        {Int32Type(), "Int32", "System.Int32", "System"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullName);
        EXPECT_EQ(NameOf(c.type), c.name);
        EXPECT_EQ(Utf8(System_Type_get_FullName(c.type, nullptr)), c.fullName);
        EXPECT_EQ(Utf8(System_Type_get_Namespace(c.type, nullptr)), c.namespaze);
        EXPECT_EQ(Utf8(System_Object_ToString_Virtual(AsBase<System_Object>(c.type))), c.fullName);
    }
    // A generic instance names its definition and shows its arguments in the full name.
    System_Type* instance = BoxOf(Int32Type());
    EXPECT_EQ(NameOf(instance), "Box`1");
    const std::string fullName = Utf8(System_Type_get_FullName(instance, nullptr));
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for the prefix. What follows the bracket is just searched for System.Int32, leaving the
    // exact form of the argument list open.
    EXPECT_EQ(fullName.rfind("ClassLibraryTests.Shapes.Box`1[", 0), 0u) << fullName;
    EXPECT_NE(fullName.find("System.Int32"), std::string::npos) << fullName;
}

TEST_F(ReflectionTest, KindsOfClassesInterfacesValueTypesAndGenerics)
{
    struct Case
    {
        const char* what;
        System_Type* type;
        bool isInterface, isAbstract, isClass, isValueType, isPrimitive, isGeneric, isDefinition;
    };
    // The rows that are easy to get wrong: an interface is abstract yet not a class, an enum is a
    // value type but not primitive, and a string is a class. The generic definition and its
    // instance are both generic, and the last flag alone tells them apart.
    const Case cases[] = {
        {"class", ShapeType("Square"), false, false, true, false, false, false, false},
        {"abstract class", ShapeType("Shape"), false, true, true, false, false, false, false},
        {"interface", ShapeType("IShape"), true, true, false, false, false, false, false},
        {"struct", ShapeType("Corner"), false, false, false, true, false, false, false},
        {"enum", TypeOf(TestClass("Rotation")), false, false, false, true, false, false, false},
        {"primitive", Int32Type(), false, false, false, true, true, false, false},
        {"string", TypeOf(corvan::vm::CoreClasses().string_class), false, false, true, false, false, false, false},
        {"generic definition", ShapeType("Box`1"), false, false, true, false, false, true, true},
        {"generic instance", BoxOf(Int32Type()), false, false, true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(System_Type_get_IsInterface(c.type, nullptr), c.isInterface);
        EXPECT_EQ(System_Type_get_IsAbstract(c.type, nullptr), c.isAbstract);
        EXPECT_EQ(System_Type_get_IsClass(c.type, nullptr), c.isClass);
        EXPECT_EQ(System_Type_get_IsValueType(c.type, nullptr), c.isValueType);
        EXPECT_EQ(System_Type_get_IsPrimitive(c.type, nullptr), c.isPrimitive);
        EXPECT_EQ(System_Type_get_IsGenericType(c.type, nullptr), c.isGeneric);
        EXPECT_EQ(System_Type_get_IsGenericTypeDefinition(c.type, nullptr), c.isDefinition);
    }
}

TEST_F(ReflectionTest, GenericDefinitionsAndInstancesGoBothWays)
{
    System_Type* definition = ShapeType("Box`1");
    System_Type* instance = BoxOf(Int32Type());
    EXPECT_TRUE(System_Type_op_Equality(System_Type_GetGenericTypeDefinition(instance, nullptr), definition, nullptr));
    // Asking a definition for its definition gives the definition back and doesn't raise, unlike
    // the non-generic Square below.
    EXPECT_TRUE(System_Type_op_Equality(System_Type_GetGenericTypeDefinition(definition, nullptr), definition, nullptr));
    // A second instance over the same argument equals the first, and one over another argument
    // doesn't, so the argument is part of a type's identity.
    EXPECT_TRUE(System_Type_op_Equality(BoxOf(Int32Type()), instance, nullptr));
    EXPECT_FALSE(System_Type_op_Equality(BoxOf(ShapeType("Square")), instance, nullptr));

    const std::vector<System_Type*> arguments = Elements<System_Type>(System_Type_GetGenericArguments(instance, nullptr));
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_TRUE(System_Type_op_Equality(arguments[0], Int32Type(), nullptr));
    // An instance lists its actual arguments, a definition its own parameter, which is a type
    // named T. A type that isn't generic gives an empty array and not null, or Elements couldn't
    // read it.
    EXPECT_EQ(Names(System_Type_GetGenericArguments(definition, nullptr)), std::vector<std::string>{"T"});
    EXPECT_TRUE(Elements(System_Type_GetGenericArguments(ShapeType("Square"), nullptr)).empty());

    // Both calls on Square fail because it isn't generic. With Box`1 the definition is fine and
    // the arguments are at fault: two where one is expected, then no array at all.
    ExpectRaises([] { System_Type_GetGenericTypeDefinition(ShapeType("Square"), nullptr); }, "InvalidOperationException");
    ExpectRaises([] { System_Type_MakeGenericType(ShapeType("Square"), Types({Int32Type()}), nullptr); },
                 "InvalidOperationException");
    ExpectRaises([] { System_Type_MakeGenericType(ShapeType("Box`1"), Types({Int32Type(), Int32Type()}), nullptr); },
                 "ArgumentException");
    ExpectRaises([] { System_Type_MakeGenericType(ShapeType("Box`1"), nullptr, nullptr); }, "ArgumentNullException");
}

TEST_F(ReflectionTest, AssignabilityInstanceTestsAndEquality)
{
    struct Case
    {
        const char* to;
        System_Type* target;
        System_Type* from;
        bool assignable;
    };
    System_Type* object = TypeOf(corvan::vm::CoreClasses().object_class);
    // Each row asks whether a variable of type target could hold a value of type from. The
    // direction matters: Shape takes a Square, Square doesn't take a Shape. A null source is
    // answered with false instead of an exception.
    const Case cases[] = {
        {"interface from implementing class", ShapeType("IShape"), ShapeType("Square"), true},
        {"base from derived", ShapeType("Shape"), ShapeType("Square"), true},
        {"derived from base", ShapeType("Square"), ShapeType("Shape"), false},
        {"interface the base lacks", ShapeType("IOutline"), ShapeType("Shape"), false},
        {"object from struct", object, ShapeType("Corner"), true},
        {"itself", ShapeType("Corner"), ShapeType("Corner"), true},
        {"anything from null", ShapeType("IShape"), nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(System_Type_IsAssignableFrom(c.target, c.from, nullptr), c.assignable);
    }
    CorvanObject* square = &NewSquare(2)->object;
    EXPECT_TRUE(System_Type_IsInstanceOfType(ShapeType("IOutline"), square, nullptr));
    EXPECT_TRUE(System_Type_IsInstanceOfType(ShapeType("Shape"), square, nullptr));
    EXPECT_FALSE(System_Type_IsInstanceOfType(ShapeType("Corner"), square, nullptr));
    // Null is an instance of nothing, even though a Square variable could hold it.
    EXPECT_FALSE(System_Type_IsInstanceOfType(ShapeType("Square"), nullptr, nullptr));

    System_Type* a = ShapeType("Square");
    EXPECT_TRUE(System_Type_op_Equality(a, ShapeType("Square"), nullptr));
    EXPECT_FALSE(System_Type_op_Equality(a, ShapeType("Shape"), nullptr));
    // The operators must take null on either side, as managed code compares types with null this
    // way. One null is unequal, two nulls are equal, and inequality gives the opposite answer.
    EXPECT_FALSE(System_Type_op_Equality(a, nullptr, nullptr));
    EXPECT_TRUE(System_Type_op_Equality(nullptr, nullptr, nullptr));
    EXPECT_TRUE(System_Type_op_Inequality(a, nullptr, nullptr));
    EXPECT_FALSE(System_Type_op_Inequality(a, a, nullptr));
}

TEST_F(ReflectionTest, InterfacesComeOwnFirstThenTheBaseClasses)
{
    // Square declares IOutline itself and gets IShape from Shape, hence this order. The last check
    // shows that an interface isn't listed among its own interfaces.
    EXPECT_EQ(Names(System_Type_GetInterfaces(ShapeType("Square"), nullptr)), (std::vector<std::string>{"IOutline", "IShape"}));
    EXPECT_EQ(Names(System_Type_GetInterfaces(ShapeType("Shape"), nullptr)), std::vector<std::string>{"IShape"});
    EXPECT_TRUE(Names(System_Type_GetInterfaces(ShapeType("IShape"), nullptr)).empty());
}

TEST_F(ReflectionTest, ConstructorsInDeclarationOrderWithTheirParameters)
{
    // The constructors share the name .ctor, so their parameter counts serve to tell them apart.
    // The expected 2, 0, 1 is in no sorted order, which makes it a real test of declaration order.
    std::vector<size_t> counts;
    for (CorvanObject* constructor : Elements(System_Type_GetConstructors(ShapeType("Square"), nullptr)))
    {
        auto* method = reinterpret_cast<System_Reflection_MethodBase*>(constructor);
        counts.push_back(Elements(System_Reflection_MethodBase_GetParameters(method, nullptr)).size());
        EXPECT_EQ(NameOf(constructor), ".ctor");
        EXPECT_TRUE(System_Reflection_MethodBase_get_IsPublic(method, nullptr));
        EXPECT_FALSE(System_Reflection_MethodBase_get_IsStatic(method, nullptr));
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 0, 1}));
    // The abstract base's constructor is protected, an interface has none.
    EXPECT_TRUE(Elements(System_Type_GetConstructors(ShapeType("Shape"), nullptr)).empty());
    EXPECT_TRUE(Elements(System_Type_GetConstructors(ShapeType("IShape"), nullptr)).empty());

    // Looks a constructor up by its parameter types. A signature that no constructor has, such as
    // a single string, gives null rather than an exception, and the empty list finds the one
    // without parameters.
    System_Reflection_ConstructorInfo* bySide = System_Type_GetConstructor(ShapeType("Square"), Types({Int32Type()}), nullptr);
    ASSERT_NE(bySide, nullptr);
    const std::vector<System_Reflection_ParameterInfo*> parameters = Elements<System_Reflection_ParameterInfo>(
        System_Reflection_MethodBase_GetParameters(AsBase<System_Reflection_MethodBase>(bySide), nullptr));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_TRUE(System_Type_op_Equality(System_Reflection_ParameterInfo_get_ParameterType(parameters[0], nullptr), Int32Type(), nullptr));
    EXPECT_EQ(System_Type_GetConstructor(ShapeType("Square"), Types({TypeOf(corvan::vm::CoreClasses().string_class)}), nullptr),
              nullptr);
    EXPECT_NE(System_Type_GetConstructor(ShapeType("Square"), Types({}), nullptr), nullptr);

    // Invoking a constructor without a target creates the object and returns it. The 5 and "five"
    // are then read back through the compiled getters, showing that both arguments arrived in
    // their places; Label belongs to the base class, hence the AsBase.
    CorvanObject* made = System_Reflection_ConstructorInfo_Invoke(
        System_Type_GetConstructor(ShapeType("Square"), Types({Int32Type(), TypeOf(corvan::vm::CoreClasses().string_class)}), nullptr),
        Objects({BoxInt(5), &Managed("five")->object}), nullptr);
    ASSERT_NE(made, nullptr);
    auto* square = reinterpret_cast<ClassLibraryTests_Shapes_Square*>(made);
    EXPECT_EQ(made->klass, Shapes("Square"));
    EXPECT_EQ(ClassLibraryTests_Shapes_Square_get_Side(square, nullptr), 5);
    EXPECT_EQ(Utf8(ClassLibraryTests_Shapes_Shape_get_Label(AsBase<ClassLibraryTests_Shapes_Shape>(square), nullptr)), "five");
}

TEST_F(ReflectionTest, PropertiesDeclaredFirstThenInheritedWithTypesAndSetters)
{
    // Side and Secret are Square's own, Label and Weight come from Shape.
    EXPECT_EQ(Names(System_Type_GetProperties(ShapeType("Square"), nullptr)),
              (std::vector<std::string>{"Side", "Secret", "Label", "Weight"}));
    struct Case
    {
        const char* name;
        System_Type* type;
        const char* declaredBy;
        bool publicSetter;
    };
    const Case cases[] = {
        {"Side", Int32Type(), "Square", true},
        {"Secret", Int32Type(), "Square", false},
        {"Label", TypeOf(corvan::vm::CoreClasses().string_class), "Shape", true},
        {"Weight", Int32Type(), "Shape", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        System_Reflection_PropertyInfo* property = PropertyOf("Square", c.name);
        ASSERT_NE(property, nullptr);
        EXPECT_TRUE(System_Type_op_Equality(System_Reflection_PropertyInfo_get_PropertyType(property, nullptr), c.type, nullptr));
        // Though the property was looked up through Square, Label and Weight must still name Shape
        // as their declarer.
        EXPECT_EQ(NameOf(System_Reflection_MemberInfo_get_DeclaringType(AsBase<System_Reflection_MemberInfo>(property), nullptr)),
                  c.declaredBy);
        // True for Secret as well: a setter that isn't public still makes the property writable.
        EXPECT_TRUE(System_Reflection_PropertyInfo_get_CanWrite(property, nullptr));
        // The flag says whether setters that aren't public count. Without it Secret gives null;
        // with it, on the next line, each of the four has a setter.
        EXPECT_EQ(System_Reflection_PropertyInfo_GetSetMethod(property, false, nullptr) != nullptr, c.publicSetter);
        EXPECT_NE(System_Reflection_PropertyInfo_GetSetMethod(property, true, nullptr), nullptr);
    }
}

TEST_F(ReflectionTest, PropertyValuesGoThroughTheAccessorsAndNullStoresTheDefault)
{
    ClassLibraryTests_Shapes_Square* square = NewSquare(3);
    CorvanObject* target = &square->object;
    System_Reflection_PropertyInfo* side = PropertyOf("Square", "Side");
    System_Reflection_PropertyInfo* weight = PropertyOf("Square", "Weight");
    System_Reflection_PropertyInfo* label = PropertyOf("Square", "Label");
    // Values cross reflection as objects, so the getter's int comes back boxed.
    EXPECT_EQ(UnboxedInt(System_Reflection_PropertyInfo_GetValue(side, target, nullptr)), 3);
    System_Reflection_PropertyInfo_SetValue(side, target, BoxInt(8), nullptr);
    // Reads through the compiled getter, so a write and a read that were wrong in the same way
    // inside reflection couldn't hide each other.
    EXPECT_EQ(ClassLibraryTests_Shapes_Square_get_Side(square, nullptr), 8);

    // The 7 goes in first so that the 0 read afterwards must come from storing null, and not from
    // the field's starting value.
    System_Reflection_PropertyInfo_SetValue(weight, target, BoxInt(7), nullptr);
    System_Reflection_PropertyInfo_SetValue(weight, target, nullptr, nullptr);
    EXPECT_EQ(UnboxedInt(System_Reflection_PropertyInfo_GetValue(weight, target, nullptr)), 0);
    System_Reflection_PropertyInfo_SetValue(label, target, &Managed("tile")->object, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(System_Reflection_PropertyInfo_GetValue(label, target, nullptr))), "tile");
    // For a reference type the default is null itself, where the int property above turned null
    // into 0.
    System_Reflection_PropertyInfo_SetValue(label, target, nullptr, nullptr);
    EXPECT_EQ(System_Reflection_PropertyInfo_GetValue(label, target, nullptr), nullptr);

    // Three ways to be refused: a value of the wrong type, a target of another class and no target
    // at all for an instance property.
    ExpectRaises([&] { System_Reflection_PropertyInfo_SetValue(side, target, &Managed("8")->object, nullptr); }, "ArgumentException");
    ExpectRaises([&] { System_Reflection_PropertyInfo_SetValue(side, &Managed("x")->object, BoxInt(1), nullptr); },
                 "TargetException");
    ExpectRaises([&] { System_Reflection_PropertyInfo_GetValue(side, nullptr, nullptr); }, "TargetException");
    // Still the 8 stored above, after the refused calls.
    EXPECT_EQ(ClassLibraryTests_Shapes_Square_get_Side(square, nullptr), 8);
}

TEST_F(ReflectionTest, PropertyAttributesReadBackAlsoThroughADerivedClass)
{
    VmClassRecord* note = Shapes("NoteAttribute");
    struct Case
    {
        const char* type;
        const char* property;
        const char* text;  // null: no attribute
    };
    const Case cases[] = {
        {"Square", "Side", "side"},
        {"Square", "Label", "label"},  // declared by the base class, listed by the derived one
        {"Shape", "Label", "label"},
        {"Square", "Weight", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "." + c.property);
        auto* member = AsBase<System_Reflection_MemberInfo>(PropertyOf(c.type, c.property));
        // Fetches the attributes as a list, where the call below looks one up by its type; both
        // ways have to agree on each row.
        const std::vector<CorvanObject*> attributes =
            Elements(System_Reflection_MemberInfo_GetCustomAttributes(member, true, nullptr));
        System_Attribute* found = System_Attribute_GetCustomAttribute(member, TypeOf(note), nullptr);
        // Without an attribute the list is empty and the lookup gives null; neither raises. There
        // is no text to read then, so the row ends here.
        if (c.text == nullptr)
        {
            EXPECT_TRUE(attributes.empty());
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_EQ(attributes.size(), 1u);
        EXPECT_EQ(attributes[0]->klass, note);
        ASSERT_NE(found, nullptr);
        // Reads the attribute's field directly, so this checks that the text given in the
        // declaration ended up in the created attribute object.
        EXPECT_EQ(Utf8(reinterpret_cast<ClassLibraryTests_Shapes_NoteAttribute*>(found)->m_Text), c.text);
    }
}

TEST_F(ReflectionTest, MethodsDeclaredFirstWithTheirFacts)
{
    const std::vector<std::string> names = Names(System_Type_GetMethods(ShapeType("Square"), nullptr));
    // Gives the position of a name, or the number of names if it is missing. The order checks
    // below compare these positions.
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // Presence comes first, because a missing name would get a position past the end and make an
    // order check misleading. get_Secret is listed although its setter isn't: each accessor has
    // its own visibility.
    for (const char* own : {"Area", "Edges", "Scale", "Unit", "get_Secret"})
        ASSERT_LT(at(own), static_cast<std::ptrdiff_t>(names.size())) << own;
    EXPECT_LT(at("Area"), at("Edges"));
    EXPECT_LT(at("Edges"), at("Scale"));
    EXPECT_LT(at("Scale"), at("Unit"));
    EXPECT_LT(at("Unit"), at("get_Label"));   // the base's after the class's own
    // Walks up the hierarchy: Square's methods, then Shape's, then Object's.
    EXPECT_LT(at("get_Label"), at("GetHashCode"));
    EXPECT_EQ(at("set_Secret"), static_cast<std::ptrdiff_t>(names.size()));  // protected

    System_Reflection_MethodBase* scale = MethodOf("Square", "Scale");
    EXPECT_TRUE(System_Reflection_MethodBase_get_IsPublic(scale, nullptr));
    EXPECT_FALSE(System_Reflection_MethodBase_get_IsStatic(scale, nullptr));
    const std::vector<System_Reflection_ParameterInfo*> parameters =
        Elements<System_Reflection_ParameterInfo>(System_Reflection_MethodBase_GetParameters(scale, nullptr));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(Utf8(parameters[0]->m_name), "by");
    EXPECT_TRUE(System_Type_op_Equality(System_Reflection_ParameterInfo_get_ParameterType(parameters[0], nullptr), Int32Type(), nullptr));
    EXPECT_TRUE(System_Reflection_MethodBase_get_IsStatic(MethodOf("Square", "Unit"), nullptr));
    EXPECT_EQ(NameOf(System_Reflection_MemberInfo_get_DeclaringType(AsBase<System_Reflection_MemberInfo>(MethodOf("Square", "Area")), nullptr)),
              "Square");
    // GetHashCode is reached through Square but declared by Object, as neither Square nor Shape
    // overrides it.
    EXPECT_EQ(NameOf(System_Reflection_MemberInfo_get_DeclaringType(
                  AsBase<System_Reflection_MemberInfo>(MethodOf("Square", "GetHashCode")), nullptr)),
              "Object");
}

TEST_F(ReflectionTest, InvocationChecksCountTargetAndArgumentsBeforeTheCall)
{
    System_Reflection_MethodBase* scale = MethodOf("Square", "Scale");
    // Made before the counter is read, so that Square's static storage is there for ScaledCount.
    CorvanObject* square = &NewSquare(5)->object;
    const int32_t before = ScaledCount();
    // A side of 5 scaled by 3 gives 15. This valid call also shows that the counter moves when the
    // body runs, which gives the later unchanged count its meaning.
    EXPECT_EQ(UnboxedInt(System_Reflection_MethodBase_Invoke(scale, square, Objects({BoxInt(3)}), nullptr)), 15);
    EXPECT_EQ(ScaledCount(), before + 1);

    struct Case
    {
        const char* what;
        CorvanObject* target;
        ManagedArrayHeader* arguments;
        const char* raised;
    };
    // Each row is wrong in one respect and valid in the others, so the exception can be traced to
    // a single check. A null argument array counts as no arguments, which is one too few for
    // Scale.
    const Case cases[] = {
        {"no arguments", square, nullptr, "TargetParameterCountException"},
        {"too many", square, Objects({BoxInt(1), BoxInt(2)}), "TargetParameterCountException"},
        {"target of another class", &Managed("x")->object, Objects({BoxInt(1)}), "TargetException"},
        {"no target", nullptr, Objects({BoxInt(1)}), "TargetException"},
        {"argument of another type", square, Objects({&Managed("3")->object}), "ArgumentException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectRaises([&] { System_Reflection_MethodBase_Invoke(scale, c.target, c.arguments, nullptr); }, c.raised);
    }
    // Still one above the start, from the valid call alone: none of the refused calls got as far
    // as the method's body.
    EXPECT_EQ(ScaledCount(), before + 1);

    // A static method needs no target, and without parameters it accepts null for the arguments
    // too. Unit returns a Square whose side is 1.
    CorvanObject* unit = System_Reflection_MethodBase_Invoke(MethodOf("Square", "Unit"), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(ClassLibraryTests_Shapes_Square_get_Side(reinterpret_cast<ClassLibraryTests_Shapes_Square*>(unit), nullptr), 1);
}

TEST_F(ReflectionTest, AnAssemblyListsItsTypesInDeclarationOrder)
{
    System_Reflection_Assembly* assembly = System_Type_get_Assembly(ShapeType("Square"), nullptr);
    ASSERT_NE(assembly, nullptr);
    std::vector<std::string> shapes;
    // The assembly has types outside this namespace, such as Token and GridCoord, so the list is
    // filtered before its order is compared.
    for (System_Type* type : Elements<System_Type>(System_Reflection_Assembly_GetTypes(assembly, nullptr)))
        if (Utf8(System_Type_get_Namespace(type, nullptr)) == "ClassLibraryTests.Shapes")
            shapes.push_back(NameOf(type));
    EXPECT_EQ(shapes, (std::vector<std::string>{"NoteAttribute", "IOutline", "IShape", "Shape", "Square", "Corner", "Box`1"}));
}

TEST_F(ReflectionTest, ActivatorMakesObjectsThroughTheFittingConstructor)
{
    // Casts without checking, so it may be used just on results known to be a Square.
    auto side = [](CorvanObject* made) {
        return ClassLibraryTests_Shapes_Square_get_Side(reinterpret_cast<ClassLibraryTests_Shapes_Square*>(made), nullptr);
    };
    CorvanObject* plain = System_Activator_CreateInstance(ShapeType("Square"), nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->klass, Shapes("Square"));
    EXPECT_EQ(side(plain), 0);
    EXPECT_EQ(side(System_Activator_CreateInstance_Arguments(ShapeType("Square"), Objects({BoxInt(4)}), nullptr)), 4);
    // The null still counts as an argument and fits the string parameter, so the constructor with
    // two parameters is the one chosen.
    EXPECT_EQ(side(System_Activator_CreateInstance_Arguments(ShapeType("Square"), Objects({BoxInt(6), nullptr}), nullptr)), 6);
    // Corner is a struct, so the new instance comes back in a box, and the number at its start is
    // zero.
    CorvanObject* corner = System_Activator_CreateInstance(ShapeType("Corner"), nullptr);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->klass, Shapes("Corner"));
    EXPECT_EQ(UnboxedInt(corner), 0);

    // CreateInstance<Square>() through the shared code of the generic method.
    System_Reflection_MethodBase* generic =
        Named<System_Reflection_MethodBase>(System_Type_GetMethods(TypeOf(ClassNamed("mscorlib", "System", "Activator")), nullptr),
                                            "CreateInstance");
    ASSERT_NE(generic, nullptr);
    // Several methods of Activator are named CreateInstance, and Named returned the first of them.
    // This loop goes over the list again and takes the one that is a generic method definition.
    for (CorvanObject* method : Elements(System_Type_GetMethods(TypeOf(ClassNamed("mscorlib", "System", "Activator")), nullptr)))
        if (NameOf(method) == "CreateInstance" && corvan::icalls::mscorlib::System::Reflection::MonoMethod::IsGenericMethodDefinition(method))
            generic = reinterpret_cast<System_Reflection_MethodBase*>(method);
    // Binds the method's type parameter to Square. The result is an ordinary static method that
    // can be invoked with no target and no arguments; the definition itself first needs its type
    // argument.
    CorvanObject* instance = corvan::icalls::mscorlib::System::Reflection::MonoMethod::MakeGeneric(
        &generic->object, Types({ShapeType("Square")}));
    CorvanObject* typed = System_Reflection_MethodBase_Invoke(reinterpret_cast<System_Reflection_MethodBase*>(instance), nullptr,
                                                              nullptr, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->klass, Shapes("Square"));

    // The last field is text that the exception's message must contain, or null when the message
    // isn't checked.
    struct Case
    {
        const char* what;
        System_Type* type;
        ManagedArrayHeader* arguments;
        const char* raised;
        const char* named;
    };
    // An interface, an abstract class and arguments that fit no constructor end in the same
    // exception, whose message has to name the type. A null type is a different error, about the
    // argument itself.
    const Case cases[] = {
        {"interface", ShapeType("IShape"), nullptr, "MissingMethodException", "ClassLibraryTests.Shapes.IShape"},
        {"abstract class", ShapeType("Shape"), nullptr, "MissingMethodException", "ClassLibraryTests.Shapes.Shape"},
        {"no fitting constructor", ShapeType("Square"), Objects({&Managed("x")->object}), "MissingMethodException",
         "ClassLibraryTests.Shapes.Square"},
        {"no type", nullptr, nullptr, "ArgumentNullException", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Catches the exception here because both its class and its message are looked at. Getting
        // past the call means that nothing was raised, which counts as a failure.
        try
        {
            System_Activator_CreateInstance_Arguments(c.type, c.arguments, nullptr);
            ADD_FAILURE() << "expected " << c.raised;
        }
        catch (const CorvanExceptionWrapper& raised)
        {
            EXPECT_STREQ(raised.exception->klass->name, c.raised);
            if (c.named != nullptr)
            {
                // Searches for the type's name within the message, leaving the wording around it
                // open.
                EXPECT_NE(corvan::vm::ExceptionMessageUtf8(raised.exception).find(c.named), std::string::npos)
                    << corvan::vm::ExceptionMessageUtf8(raised.exception);
            }
        }
    }
}
} // namespace
