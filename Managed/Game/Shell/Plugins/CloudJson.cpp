// Bodies of Game.CloudJson: the plug-ins' JSON payloads as the class library's lists and dictionaries (a JSON array
// is a List<object>, an object a Dictionary<string, object>, a whole number a long, any other number a double, true
// and false bools, null null) and back. Text that is no JSON decodes to null; a value the writer cannot express is
// logged and encodes to null.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Platform/Ubiquity/JsonNesting.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

using namespace corvan::vm;

namespace
{
using List = System_Collections_Generic_List_1_Object;
using Dictionary = System_Collections_Generic_Dictionary_2_Object_Object;
using Entry = System_Collections_Generic_Dictionary_2_Entry_Object_Object;

// Deeper texts are refused before the parse (ubiquity::JsonNestedDeeperThan), so neither reading nor building the
// values recurses without bound.
constexpr int kMaxNesting = ubiquity::kMaxJsonNesting;

// The class records Build needs, looked up once by Decode and passed down through the recursion.
struct Classes
{
    VmClassRecord* list;
    // This is the record of the string-keyed class, while the code handles the object through the
    // Dictionary alias with object keys.
    VmClassRecord* dictionary;
    VmClassRecord* doubleClass;
    VmClassRecord* longClass;
    VmClassRecord* boolClass;
};

// Turns one parsed value into a managed object and calls itself for elements and members. The
// depth is not counted here; Decode has refused texts nested too deeply before this runs.
CorvanObject* Build(const rapidjson::Value& value, const Classes& classes)
{
    if (value.IsNull())
        return nullptr;
    if (value.IsBool())
    {
        bool flag = value.GetBool();
        return BoxValue(classes.boolClass, &flag);
    }
    // Must come before the general number test, which is true for integers too. 5 becomes a long,
    // while 5.0 and 9223372036854775808, one above the largest long, become doubles.
    if (value.IsInt64())
    {
        int64_t number = value.GetInt64();
        return BoxValue(classes.longClass, &number);
    }
    if (value.IsNumber())
    {
        double number = value.GetDouble();
        return BoxValue(classes.doubleClass, &number);
    }
    // The length is passed along, so a string with an escaped zero character inside is not cut
    // short.
    if (value.IsString())
        return &NewStringFromUtf8Counted(value.GetString(), value.GetStringLength())->object;
    if (value.IsArray())
    {
        auto* list = NewObject<List>(classes.list);
        // The size is only the starting capacity. The list is still empty afterwards and is filled
        // by Add.
        System_Collections_Generic_List_1_Object_ctor_1(list, static_cast<int32_t>(value.Size()), nullptr);
        for (const rapidjson::Value& element : value.GetArray())
            System_Collections_Generic_List_1_Object_Add(list, Build(element, classes), nullptr);
        return &list->object;
    }
    // An object is the only kind left at this point, so GetObject is valid below.
    auto* dictionary = NewObject<Dictionary>(classes.dictionary);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(dictionary, nullptr);
    for (const auto& member : value.GetObject())
    {
        ManagedStringHeader* key = NewStringFromUtf8Counted(member.name.GetString(), member.name.GetStringLength());
        // set_Item replaces where Add would throw on a repeated key, so {"a":1,"a":2} gives a
        // single entry with 2.
        System_Collections_Generic_Dictionary_2_Object_Object_set_Item(dictionary, &key->object, Build(member.value, classes), nullptr);
    }
    return &dictionary->object;
}

// Has more classes than decoding needs, since managed code may also pass an int or a float. These
// do not come back as the same type: an int is decoded as a long and a float as a double.
struct EncodeClasses
{
    VmClassRecord* list;
    VmClassRecord* dictionary;
    VmClassRecord* string;
    VmClassRecord* doubleClass;
    VmClassRecord* singleClass;
    VmClassRecord* longClass;
    VmClassRecord* intClass;
    VmClassRecord* boolClass;
};

// Writes one value and everything under it. After false the writer may hold half a document, so
// the caller must drop the buffer.
bool Write(CorvanObject* value, const EncodeClasses& classes, rapidjson::Writer<rapidjson::StringBuffer>& writer, int depth, std::string& error)
{
    // The outermost value has depth 0. The limit also ends the walk through a list or dictionary
    // that contains itself.
    if (depth > kMaxNesting)
    {
        error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    if (value == nullptr)
        return writer.Null();
    VmClassRecord* klass = value->klass;
    // Strings and boxed values are matched by exact class, so a boxed enum does not pass as its
    // underlying integer and ends in the error at the bottom.
    if (klass == classes.string)
    {
        const std::string text = StringToUtf8(reinterpret_cast<ManagedStringHeader*>(value));
        return writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    if (klass == classes.boolClass)
        return writer.Bool(*static_cast<bool*>(UnboxValuePointer(value)));
    if (klass == classes.longClass)
        return writer.Int64(*static_cast<int64_t*>(UnboxValuePointer(value)));
    if (klass == classes.intClass)
        return writer.Int(*static_cast<int32_t*>(UnboxValuePointer(value)));
    if (klass == classes.doubleClass || klass == classes.singleClass)
    {
        // A float is widened first and written with the digits of the double: 0.1f comes out as
        // 0.10000000149011612.
        const double number = klass == classes.doubleClass ? *static_cast<double*>(UnboxValuePointer(value))
                                                           : *static_cast<float*>(UnboxValuePointer(value));
        // JSON has no form for NaN or infinity. Testing here gives the log a reason, which the
        // writer's own refusal would not.
        if (!std::isfinite(number))
        {
            error = "a number that is not finite";
            return false;
        }
        return writer.Double(number);
    }
    // Accepts List<object> and classes derived from it. A list of another element type, such as
    // List<string>, is a different class and does not match.
    if (IsInstanceOfClass(value, classes.list) != nullptr)
    {
        auto* list = reinterpret_cast<List*>(value);
        writer.StartArray();
        // The bound is _size, since the array behind a list can be longer than the number of
        // elements in it.
        for (int32_t i = 0; i < list->_size; ++i)
            if (!Write(LoadArrayElement<CorvanObject*>(list->_items, i), classes, writer, depth + 1, error))
                return false;
        return writer.EndArray();
    }
    if (IsInstanceOfClass(value, classes.dictionary) != nullptr)
    {
        auto* dictionary = reinterpret_cast<Dictionary*>(value);
        writer.StartObject();
        // A dictionary that was never filled may have no entry array; it is written as {}.
        for (int32_t i = 0; dictionary->_entries != nullptr && i < dictionary->_count; ++i)
        {
            const Entry& entry = ArrayElementAt<Entry>(dictionary->_entries, i);
            // A negative hash code marks a slot freed by a removal, which _count still includes.
            // After adding a, b and c and removing b, _count is 3 and only a and c are written.
            if (entry.hashCode < 0)
                continue;
            const std::string key = StringToUtf8(reinterpret_cast<ManagedStringHeader*>(entry.key));
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            if (!Write(entry.value, classes, writer, depth + 1, error))
                return false;
        }
        return writer.EndObject();
    }
    // The namespace is left out when the class record has none.
    error = std::string("a value of type ") + (klass->namespaze != nullptr ? std::string(klass->namespaze) + "." : "") + klass->name;
    return false;
}
} // namespace

CorvanObject* Game_CloudJson_Decode(ManagedStringHeader* json, const VmMethodRecord*)
{
    const auto uses = Game_CloudJson_Decode_Uses();
    if (json == nullptr)
        return nullptr;
    const std::string text = StringToUtf8(json);
    // This must stay ahead of Build, whose recursion has no limit of its own.
    if (ubiquity::JsonNestedDeeperThan(text))
        return nullptr;
    rapidjson::Document document;
    // The iterative flag keeps the parser from recursing on nested input.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // The caller cannot tell a failed parse from the JSON text null, as both give a null result.
    if (document.HasParseError())
        return nullptr;
    return Build(document, {uses.System_Collections_Generic_List_1_Object, uses.System_Collections_Generic_Dictionary_2_String_Object,
                            uses.System_Double, uses.System_Int64, uses.System_Boolean});
}

ManagedStringHeader* Game_CloudJson_Encode(CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = Game_CloudJson_Encode_Uses();
    const EncodeClasses classes{uses.System_Collections_Generic_List_1_Object, uses.System_Collections_Generic_Dictionary_2_String_Object,
                                uses.System_String, uses.System_Double, uses.System_Single, uses.System_Int64, uses.System_Int32,
                                uses.System_Boolean};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    std::string error;
    // A null value is no failure: it is written as the JSON text null, so the result is a string
    // and not a null reference.
    if (!Write(value, classes, writer, 0, error))
    {
        VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(("JSON: cannot write " + error).c_str())->object, nullptr);
        return nullptr;
    }
    return NewStringFromUtf8Counted(buffer.GetString(), buffer.GetSize());
}
