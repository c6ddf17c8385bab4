/*
 * Makes script assets and script objects, and writes content values straight into the memory of
 * their managed instances. SetScriptField finds a field by name and hands its value to StoreField,
 * which works out the address; StoreValue, StoreFields and MakeArray then call each other down
 * through lists, structs and nested classes. Each level that fails puts its place in front of the
 * error text, while s_FailingLine keeps the innermost source line. Instances exist only under a
 * ScriptContentScope, which sets up the scripting manager and the type describer for the whole
 * process. Scripts, their objects, the field values and the written files therefore all belong
 * inside one scope's lifetime.
 */
#include "Tools/ContentBuilder/ScriptObjects.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The access level is a number in the low three bits, not a set of flags, so it is masked and then
// compared: 0x16 & 7 is 6, a public field, and the 0x10 left over marks it static.
enum : uint32_t
{
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldNotSerialized = 0x80,
    kFieldAccessMask = 7,
    kFieldPublic = 6,
};

// Script objects with an instance are told apart by their script class.
const void* ScriptObjectKey(Object& object)
{
    // Checked before the cast below, as objects of other types come here too. They get a null key,
    // and so does a script object without an instance, which has no script fields to describe.
    if (!object.Is<ZiviDozavadod>())
        return nullptr;
    ZiviDozavadod& behaviour = static_cast<ZiviDozavadod&>(object);
    return behaviour.Instance() != nullptr ? behaviour.ScriptClass() : nullptr;
}

void ScriptObjectTree(Object& object, TypeTree& tree)
{
    // The cast is unchecked and relies on the object being one that ScriptObjectKey gave a key.
    GenerateScriptObjectTree(static_cast<ZiviDozavadod&>(object), tree);
}

const ObjectTypeDescriber kScriptObjectDescriber = {&ScriptObjectKey, &ScriptObjectTree};

// Set while a scope has the bundle's scripting manager up over a running runtime: only then do script objects get
// instances (a manager may sit in its slot in a process without the runtime's assemblies, as in tests).
bool s_ScopeActive = false;

std::string ClassText(ScriptingClassPtr klass)
{
    const char* namespaze = ScriptingClassNamespace(klass);
    return (namespaze != nullptr && namespaze[0] != '\0' ? std::string(namespaze) + "." : std::string()) + ScriptingClassName(klass);
}

const char* KindName(ContentValue::Kind kind)
{
    switch (kind)
    {
        case ContentValue::kNull: return "null";
        case ContentValue::kNumber: return "a number";
        case ContentValue::kText: return "a text";
        case ContentValue::kBool: return "true or false";
        case ContentValue::kTuple: return "a tuple";
        case ContentValue::kList: return "a list";
        case ContentValue::kRecord: return "a record";
        case ContentValue::kReference: return "a reference";
    }
    return "a value";
}

// Exclusions come first, so a static, read-only or non-serialized field stays out even when it is
// public or carries the serialize attribute. The owner must be the class that declares the field,
// since the attributes are looked up on it.
bool IsSerialized(ScriptingClassPtr owner, ScriptingFieldPtr field)
{
    const uint32_t attributes = ScriptingFieldAttributes(field);
    if ((attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if ((attributes & kFieldAccessMask) == kFieldPublic || ScriptingClassHasAttribute(owner, core.serializePrivateVariables))
        return true;
    return ScriptingFieldHasAttribute(owner, field, core.serializeField);
}

// The serialized fields of the class and its bases, base fields first (the order the writer stores them in).
void SerializedFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The recursion ends at the engine's own base classes, so their fields are not offered to the
    // content.
    if (klass == nullptr || klass == core.object || klass == core.ziviDozavadod || klass == core.scriptableObject)
        return;
    SerializedFields(ScriptingClassParent(klass), out);
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
        if (IsSerialized(klass, field))
            out.push_back(field);
}

ScriptingFieldPtr SerializedField(ScriptingClassPtr klass, const std::string& name)
{
    // The list starts with the base classes, so where a base and a derived class both have a field
    // of this name, the base's is returned.
    std::vector<ScriptingFieldPtr> fields;
    SerializedFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
        if (name == ScriptingFieldName(field))
            return field;
    return nullptr;
}

// A fraction differs from its floor, and so does NaN, which equals nothing; infinities fail the
// range test. For uint8_t, 255 is stored, while 256, -1 and 2.5 are refused. The message prints
// limits as numbers even for the 8-bit types, because to_string takes them as int.
template<class T>
bool StoreInteger(void* address, const ContentValue& value, std::string& error)
{
    if (value.kind != ContentValue::kNumber || std::floor(value.number) != value.number ||
        value.number < double(std::numeric_limits<T>::min()) || value.number > double(std::numeric_limits<T>::max()))
    {
        error = "needs a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                std::to_string(std::numeric_limits<T>::max());
        return false;
    }
    const T stored = static_cast<T>(value.number);
    memcpy(address, &stored, sizeof(T));
    return true;
}

// NaN and the infinities are refused here, before the value is narrowed to T.
template<class T>
bool StoreReal(void* address, const ContentValue& value, std::string& error)
{
    if (value.kind != ContentValue::kNumber || !std::isfinite(value.number))
    {
        error = "needs a finite number";
        return false;
    }
    const T stored = static_cast<T>(value.number);
    memcpy(address, &stored, sizeof(T));
    return true;
}

// Declared ahead because the store functions are mutually recursive: a field may hold a struct,
// whose fields may hold arrays, whose elements are values again.
bool StoreValue(void* address, ScriptingClassPtr klass, const ContentValue& value, std::string& error);
bool StoreField(uint8_t* base, bool isObject, ScriptingFieldPtr field, const ContentValue& value, std::string& error);

// A struct or nested class's fields from a tuple (numbers in field order) or a record (fields by name).
bool StoreFields(uint8_t* base, bool isObject, ScriptingClassPtr klass, const ContentValue& value, std::string& error)
{
    std::vector<ScriptingFieldPtr> fields;
    SerializedFields(klass, fields);
    // A tuple must cover the fields exactly: a class with four serialized fields takes four
    // numbers, and three are refused. Each is stored as a number, so a tuple cannot fill a class
    // that has a text or bool field.
    if (value.kind == ContentValue::kTuple)
    {
        if (value.numbers.size() != fields.size())
        {
            error = "needs " + std::to_string(fields.size()) + " numbers for " + ClassText(klass);
            return false;
        }
        for (size_t i = 0; i < fields.size(); ++i)
            if (!StoreField(base, isObject, fields[i], ContentValue::Number(value.numbers[i]), error))
            {
                error = std::string(ScriptingFieldName(fields[i])) + ": " + error;
                return false;
            }
        return true;
    }
    if (value.kind != ContentValue::kRecord)
    {
        error = "needs a record or tuple for " + ClassText(klass) + ", not " + KindName(value.kind);
        return false;
    }
    // Fields the record leaves out keep what they hold, and a name given twice ends with the later
    // value. After a failure the fields already stored stay stored.
    for (const auto& [name, fieldValue] : value.fields)
    {
        ScriptingFieldPtr field = SerializedField(klass, name);
        if (field == nullptr)
        {
            error = ClassText(klass) + " has no serialized field '" + name + "'";
            return false;
        }
        if (!StoreField(base, isObject, field, fieldValue, error))
        {
            error = name + ": " + error;
            return false;
        }
    }
    return true;
}

// A new array of the element class holding the list's items.
ScriptingArrayPtr MakeArray(ScriptingClassPtr elementClass, const ContentValue& value, std::string& error)
{
    // An empty list gives an array of length 0, not null, so null can stand for failure here.
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, 0, static_cast<int64_t>(value.items.size()));
    if (array == nullptr)
    {
        error = "could not make an array of " + std::to_string(value.items.size()) + " elements";
        return nullptr;
    }
    const bool valueType = ScriptingClassIsValueType(elementClass);
    // Value types lie in the array itself, one after another at their own size; for classes each
    // element is a reference.
    const size_t elementSize = valueType ? static_cast<size_t>(ScriptingClassValueSize(elementClass)) : sizeof(ScriptingObjectPtr);
    for (size_t i = 0; i < value.items.size(); ++i)
        if (!StoreValue(ScriptingArrayElementAddress(array, i, elementSize), elementClass, value.items[i], error))
        {
            error = "element " + std::to_string(i) + ": " + error;
            return nullptr;
        }
    return array;
}

// The source line of the innermost value that failed, for the caller's message (0: not known).
int s_FailingLine = 0;

bool StoreValueAt(void* address, ScriptingClassPtr klass, const ContentValue& value, std::string& error);

bool StoreValue(void* address, ScriptingClassPtr klass, const ContentValue& value, std::string& error)
{
    if (StoreValueAt(address, klass, value, error))
        return true;
    if (s_FailingLine == 0)
        s_FailingLine = value.line;
    return false;
}

// Picks the store by the field's class, and the order of the cases matters. Numbers, bools and
// texts come first, then references to engine objects, which must be settled before the last case,
// since that one would make a new instance of the class. Lists, structs and nested classes follow.
bool StoreValueAt(void* address, ScriptingClassPtr klass, const ContentValue& value, std::string& error)
{
    if (klass == nullptr)
    {
        error = "has a type the content cannot set";
        return false;
    }
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (manager == nullptr)
    {
        error = "cannot be set without the scripting manager";
        return false;
    }
    const CommonScriptingClasses& common = manager->CommonClasses();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr numberClass = klass;
    if (ScriptingClassIsEnum(klass))
    {
        // An enum is stored as its underlying integer.
        dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
        // The enum's named members are static fields; its one instance field holds the value, and
        // that field's type is the integer to store. Names are not looked up, so the content gives
        // the number.
        ScriptingClassFields(klass, fields);
        for (ScriptingFieldPtr field : fields)
            if ((ScriptingFieldAttributes(field) & kFieldStatic) == 0)
                numberClass = ScriptingClassFromType(ScriptingFieldType(field));
    }
    if (numberClass == common.booleanClass)
    {
        // Numbers do not stand in for bools: 1 is refused.
        if (value.kind != ContentValue::kBool)
        {
            error = "needs true or false";
            return false;
        }
        *static_cast<uint8_t*>(address) = value.flag ? 1 : 0;
        return true;
    }
    if (numberClass == common.byteClass)
        return StoreInteger<uint8_t>(address, value, error);
    if (numberClass == common.sbyteClass)
        return StoreInteger<int8_t>(address, value, error);
    if (numberClass == common.int16Class)
        return StoreInteger<int16_t>(address, value, error);
    if (numberClass == common.uint16Class)
        return StoreInteger<uint16_t>(address, value, error);
    if (numberClass == common.int32Class)
        return StoreInteger<int32_t>(address, value, error);
    if (numberClass == common.uint32Class)
        return StoreInteger<uint32_t>(address, value, error);
    if (numberClass == common.int64Class)
        return StoreInteger<int64_t>(address, value, error);
    if (numberClass == common.singleClass)
        return StoreReal<float>(address, value, error);
    if (numberClass == common.doubleClass)
        return StoreReal<double>(address, value, error);
    // Compares klass, not numberClass. Null stores a null reference, while an empty text still
    // goes through the string call; the length is passed along, so the text need not end at a zero
    // byte.
    if (klass == common.stringClass)
    {
        if (value.kind != ContentValue::kText && value.kind != ContentValue::kNull)
        {
            error = "needs a text";
            return false;
        }
        *static_cast<ScriptingStringPtr*>(address) =
            value.kind == ContentValue::kNull ? nullptr : ScriptingStringFromUtf8WithLength(value.text.data(), uint32_t(value.text.size()));
        return true;
    }
    // The slot may be read or written only in the cases where klass is a reference type. For a
    // struct the same address holds the struct's own bytes.
    ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(address);
    if (ScriptingClassIsSubclassOf(klass, core.object))
    {
        if (value.kind == ContentValue::kNull)
        {
            *slot = nullptr;
            return true;
        }
        if (value.kind != ContentValue::kReference || value.reference == nullptr)
        {
            error = "needs a reference to " + ClassText(klass);
            return false;
        }
        Object* target = value.reference;
        // An object block stands for its game object; a field of the Transform class given one takes its Transform.
        if (target->Is<GameObject>())
        {
            // The game object itself is preferred when it fits the field. A field of the engine's
            // base object class therefore keeps the game object, and only a field that refuses it
            // but accepts the Transform gets the Transform.
            ScriptingObjectPtr asObject = ScriptingWrapperForObject(target);
            Object* transform = static_cast<GameObject*>(target)->GetTransformComponent();
            ScriptingObjectPtr asTransform = transform != nullptr ? ScriptingWrapperForObject(transform) : nullptr;
            if ((asObject == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(asObject), klass)) && asTransform != nullptr &&
                ScriptingClassIsSubclassOf(ScriptingObjectGetClass(asTransform), klass))
                target = transform;
        }
        // A script object is referred to by its own managed instance, so one made without a scope
        // has none and is refused below. The class test also covers engine objects of the wrong
        // kind.
        ScriptingObjectPtr wrapper = target->Is<ZiviDozavadod>() ? static_cast<ZiviDozavadod*>(target)->Instance() : ScriptingWrapperForObject(target);
        if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        {
            error = "refers to a " + std::string(target->GetTypeRecord()->className) + ", not a " + ClassText(klass);
            return false;
        }
        *slot = wrapper;
        return true;
    }
    if (value.kind == ContentValue::kList)
    {
        // A List<T> is filled through its two inner fields, not by calling Add: three items give
        // it an array of three and a _size of 3. The two must agree, because the list takes its
        // count from _size.
        if (ScriptingClassIsCorlibList(klass))
        {
            ScriptingFieldPtr items = ScriptingListItemsField(klass);
            ScriptingFieldPtr size = ScriptingClassFieldByName(klass, "_size");
            ScriptingClassPtr element = items != nullptr ? ScriptingClassFromType(ScriptingFieldType(items)) : nullptr;
            if (element == nullptr || size == nullptr)
            {
                error = "is a list the content cannot fill";
                return false;
            }
            // The array is complete before the list is touched, so a bad item leaves the field's
            // present list as it was.
            ScriptingArrayPtr array = MakeArray(element, value, error);
            if (array == nullptr)
                return false;
            // A list the instance already has is kept and gets the new array; only a null field
            // gets a new list.
            ScriptingObjectPtr list = *slot != nullptr ? *slot : ScriptingObjectNewLogged(klass);
            if (list == nullptr)
            {
                error = "could not make its list";
                return false;
            }
            uint8_t* base = reinterpret_cast<uint8_t*>(list);
            *reinterpret_cast<ScriptingArrayPtr*>(base + ScriptingFieldOffset(items)) = array;
            *reinterpret_cast<int32_t*>(base + ScriptingFieldOffset(size)) = static_cast<int32_t>(value.items.size());
            *slot = list;
            return true;
        }
        // Array fields given a list are handled in StoreField, so what arrives here is neither an
        // array nor a List<T>.
        error = "needs an array or list field for a list";
        return false;
    }
    // The condition is written as a negated range so that NaN, for which both comparisons are
    // false, is refused as well.
    if (klass == core.color && value.kind == ContentValue::kTuple)
        for (double channel : value.numbers)
            if (!(channel >= 0.0 && channel <= 1.0))
            {
                error = "needs colour components from 0 to 1";
                return false;
            }
    // A struct is written in place at the address, hence isObject is false. Null is no record or
    // tuple, so StoreFields refuses it for a struct.
    if (ScriptingClassIsValueType(klass))
        return StoreFields(static_cast<uint8_t*>(address), false, klass, value, error);
    if (value.kind == ContentValue::kNull)
    {
        *slot = nullptr;
        return true;
    }
    // An instance already in the field is filled in place, so the fields a record does not name
    // keep their present values.
    if (*slot == nullptr)
        *slot = ScriptingObjectNewLogged(klass);
    if (*slot == nullptr)
    {
        error = "could not make its " + ClassText(klass);
        return false;
    }
    return StoreFields(reinterpret_cast<uint8_t*>(*slot), true, klass, value, error);
}

// An array field's element class (T of T[]); null for other fields.
ScriptingClassPtr ArrayElementClass(ScriptingFieldPtr field)
{
    // Matches the plain one-dimensional T[]. For such a type ScriptingClassFromType yields T,
    // which is also how the List<T> case gets its element class.
    ScriptingTypePtr type = ScriptingFieldType(field);
    return ScriptingTypeKind(type) == kManagedTypeSzArray ? ScriptingClassFromType(type) : nullptr;
}

bool StoreField(uint8_t* base, bool isObject, ScriptingFieldPtr field, const ContentValue& value, std::string& error)
{
    // Field offsets count from the start of an object, but a struct stored in place lacks an
    // object's first 16 bytes. A field at offset 20 is thus at byte 20 of an object and at byte 4
    // of a struct, and a wrong isObject would write over neighbouring memory.
    void* address = base + ScriptingFieldOffset(field) - (isObject ? 0 : 16);
    // Arrays are taken out here because StoreValue receives just a class and has no case for them.
    // Null clears the field, whereas an empty list stores an empty array.
    if (ScriptingClassPtr element = ArrayElementClass(field))
    {
        if (value.kind == ContentValue::kNull)
        {
            *static_cast<ScriptingArrayPtr*>(address) = nullptr;
            return true;
        }
        if (value.kind != ContentValue::kList)
        {
            error = "needs a list";
            return false;
        }
        ScriptingArrayPtr array = MakeArray(element, value, error);
        if (array == nullptr)
            return false;
        *static_cast<ScriptingArrayPtr*>(address) = array;
        return true;
    }
    return StoreValue(address, ScriptingClassFromTypeDescriptor(ScriptingFieldType(field)), value, error);
}
} // namespace

ContentValue ContentValue::Number(double value, std::string written)
{
    ContentValue result;
    result.kind = kNumber;
    result.number = value;
    result.text = std::move(written);
    return result;
}

ContentValue ContentValue::Text(std::string value)
{
    ContentValue result;
    result.kind = kText;
    result.text = std::move(value);
    return result;
}

ContentValue ContentValue::Reference(Object* object)
{
    ContentValue result;
    result.kind = kReference;
    result.reference = object;
    return result;
}

// With no manager or no running runtime the scope stays inactive and changes nothing, and script
// objects are then made without instances. Otherwise the manager takes its slot, is loaded, and
// the type describer is set; the flags go up last, once all of that is in place.
ScriptContentScope::ScriptContentScope(MonoManager* manager)
{
    if (manager == nullptr || !IsScriptingRuntimeStarted())
        return;
    SetGameManagerInSlot(kMonoManagerSlot, manager);
    manager->PostLoad(0);
    SetObjectTypeDescriber(&kScriptObjectDescriber);
    m_Active = s_ScopeActive = true;
}

// Clears the slot and the describer instead of restoring earlier ones, so scopes must not overlap:
// the end of an inner one would switch off the outer. The manager itself is not destroyed here.
ScriptContentScope::~ScriptContentScope()
{
    if (!m_Active)
        return;
    SetObjectTypeDescriber(nullptr);
    SetGameManagerInSlot(kMonoManagerSlot, nullptr);
    s_ScopeActive = false;
}

bool ScriptInstancesAvailable()
{
    return s_ScopeActive;
}

const char* ScriptAssemblyOf(const std::string& namespaze)
{
    // The "." added to the prefix keeps whole name parts together: "VelmoEngine.UI.Extras" is
    // within "VelmoEngine.UI", but "VelmoEngine.UIOther" is not.
    auto within = [&](const char* outer) { return namespaze == outer || namespaze.rfind(std::string(outer) + ".", 0) == 0; };
    return within("VelmoEngine.UI") || within("VelmoEngine.EventSystems") ? "VelmoEngine.UI.dll" : "Game.dll";
}

MonoScript* MakeGameScript(dynamic_array<Object*>& made, const char* namespaze, const char* className)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    script->Init(core::string(""), className, namespaze, ScriptAssemblyOf(namespaze), false);
    script->SetObjectName(className);
    made.push_back(script);
    // Depends on the scope being active at this moment: a script made before the scope began does
    // not get its PostLoad here later.
    if (s_ScopeActive)
        script->PostLoad(0);
    return script;
}

ZiviDozavadod* MakeScriptObject(dynamic_array<Object*>& made, MonoScript& script, GameObject* owner)
{
    ZiviDozavadod* behaviour =
        static_cast<ZiviDozavadod*>(Object::Produce(ZiviDozavadod::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    made.push_back(behaviour);
    // The object gets its game object or its name before the script is set below, so an instance
    // made by SetScript belongs to an object already in place.
    if (owner != nullptr)
        owner->AttachComponentQuiet(behaviour);
    else
        behaviour->SetObjectName(script.GetClassName().c_str());
    // Without a scope just the script's instance ID is recorded, so the reference is kept although
    // there is no instance, and SetScriptField fails on such an object.
    if (s_ScopeActive)
        behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
    else
        behaviour->SetScriptReference(script.GetInstanceID());
    return behaviour;
}

bool SetScriptField(ZiviDozavadod& behaviour, const char* name, const ContentValue& value, std::string& error, int* failingLine)
{
    s_FailingLine = 0;
    ScriptingObjectPtr instance = behaviour.Instance();
    ScriptingClassPtr klass = behaviour.ScriptClass();
    // Covers objects made without a scope and scripts whose class was not found. Here and for an
    // unknown field name failingLine is left untouched, so a caller should give it a starting
    // value.
    if (instance == nullptr || klass == nullptr)
    {
        error = "the script has no instance to set '" + std::string(name) + "' on (is the managed runtime running?)";
        return false;
    }
    ScriptingFieldPtr field = SerializedField(klass, name);
    if (field == nullptr)
    {
        error = ClassText(klass) + " has no serialized field '" + name + "'";
        return false;
    }
    // The instance is a whole object, so isObject is true. A failure part way through a struct or
    // nested class can leave some of its fields already changed.
    if (!StoreField(reinterpret_cast<uint8_t*>(instance), true, field, value, error))
    {
        // The line is still 0 when StoreField itself refused the value, as with a text for an
        // array field, or when no nested value had a line; the line of the whole value is used
        // then.
        if (failingLine != nullptr)
            *failingLine = s_FailingLine != 0 ? s_FailingLine : value.line;
        // The levels read from the outside in. With a text for the float speed of the third item
        // of waves, the message grows from "needs a finite number" to "speed: needs a finite
        // number", then gets "element 2: " in front, and ends as "waves element 2: speed: needs a
        // finite number".
        error = std::string(name) + " " + error;
        return false;
    }
    return true;
}

void GenerateScriptObjectTree(ZiviDozavadod& behaviour, TypeTree& tree)
{
    const TypeRecord* record = behaviour.GetTypeRecord();
    TypeTreeGenerateTransfer transfer(tree, 0, &behaviour, record->size > 0 ? static_cast<size_t>(record->size) : 0);
    // This root stays open over both transfers, so the native fields and the script's fields
    // become children of one node; closing it earlier would leave the script's fields outside it.
    transfer.BeginField("Base", record->className, &behaviour, 0);
    behaviour.Transfer(transfer);
    // The native transfer leaves the managed part to the caller when generating a tree: here its nodes follow
    // "m_Name", where the writer stores the fields.
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(), const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.EndField();
}
