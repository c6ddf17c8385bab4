// The package's shared helpers and its instances of the core library's generic types over the hit record.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Managed/mscorlib/System.Collections.Generic/Comparers.h"
#include "Managed/mscorlib/System.Collections.Generic/List.h"
#include "Managed/mscorlib/System/Delegates.h"

#include <exception>

// Gives the package small helpers over managed objects: text for messages, logging, and lists of
// objects and of hits. The text helpers turn managed strings and values into std::string, and
// Format joins two such texts for a message that NewText or the log calls turn back into a managed
// string. The list helpers wrap the typed list methods, and PooledComponents fills a list with
// components and gives it back to the cache when it goes out of scope.
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_Enumerator_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Predicate_1_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Action_1_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Comparison_1_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Collections_Generic_EqualityComparer_1_FOR_VelmoEngine_UI
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultEqualityComparer_1_FOR_VelmoEngine_UI

namespace velmo_ui
{
// A null or destroyed object reads as "null", while a living one without a name string gives an
// empty text.
std::string NameOf(VelmoEngine_Object* object)
{
    if (!IsAlive(object))
        return "null";
    ManagedStringHeader* name = VelmoEngine_Object_get_name(object, nullptr);
    return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string();
}

std::string TextOf(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}
std::string ObjectText(VelmoEngine_Object* object)
{
    // Tests the pointer only, unlike NameOf, so a destroyed object is still asked for its own
    // text.
    return object != nullptr ? TextOf(VelmoEngine_Object_ToString(object, nullptr)) : std::string();
}
std::string FlagText(bool value)
{
    // Capitalised as .NET writes its booleans.
    return value ? "True" : "False";
}
std::string VectorText(VelmoEngine_Vector2 value)
{
    // ToString takes the address of the value; the parameter is a local copy that lives through
    // the call.
    return TextOf(VelmoEngine_Vector2_ToString(&value, nullptr));
}
std::string VectorText(VelmoEngine_Vector3 value)
{
    return TextOf(VelmoEngine_Vector3_ToString(&value, nullptr));
}
// A class without a namespace gives its bare name, with no leading dot.
std::string FullName(const VmClassRecord* klass)
{
    const std::string space = klass->namespaze != nullptr ? klass->namespaze : "";
    return space.empty() ? std::string(klass->name) : space + "." + klass->name;
}
ManagedStringHeader* NewText(const std::string& text)
{
    // Passed without its length, so the text ends at the first zero character.
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

void LogError(const std::string& text)
{
    VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
}

void LogWarning(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
}

// The first %s takes the first text and any later one takes the second: "%s on %s" with A and B
// gives "A on B". Other percent signs are copied as they are, and inserted texts are not searched
// for patterns.
std::string Format(const char* pattern, const std::string& first, const std::string& second)
{
    std::string out;
    int used = 0;
    for (const char* p = pattern; *p != '\0'; ++p)
    {
        if (p[0] == '%' && p[1] == 's')
        {
            out += used++ == 0 ? first : second;
            // Steps over the percent sign; the loop's own increment steps over the s.
            ++p;
        }
        else
            out += *p;
    }
    return out;
}

ObjectList* NewObjectList(VmClassRecord* listClass)
{
    auto* list = corvan::vm::NewObject<ObjectList>(listClass);
    // The object is allocated first and its constructor is called by hand; the list must not be
    // used before that.
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return list;
}

// Reference identity, as the lists hold each object once.
bool Contains(ObjectList* list, void* item)
{
    for (int32_t i = 0; i < CountOf(list); ++i)
        if (ItemOf(list, i) == item)
            return true;
    return false;
}

// Compares by reference and removes the first match alone, returning at once because the later
// items have moved down by one. False means that the item was not in the list.
bool RemoveItem(ObjectList* list, void* item)
{
    for (int32_t i = 0; i < CountOf(list); ++i)
        if (ItemOf(list, i) == item)
        {
            System_Collections_Generic_List_1_Object_RemoveAt(list, i, nullptr);
            return true;
        }
    return false;
}

HitList* NewHitList(VmClassRecord* listClass)
{
    auto* list = corvan::vm::NewObject<HitList>(listClass);
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_ctor_0(list, nullptr);
    return list;
}

// A raw view of the list's storage, null while there is no array. Adding hits can replace the
// array, so the pointer must be fetched again afterwards, and slots from the list's count on hold
// no hits.
VelmoEngine_EventSystems_RaycastResult* HitsOf(HitList* list)
{
    if (corvan::vm::CodegenNullCheck(list)->_items == nullptr)
        return nullptr;
    return static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(list->_items));
}

void AppendHit(HitList* list, const VelmoEngine_EventSystems_RaycastResult& hit)
{
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Add(list, hit, nullptr);
}

void ClearHits(HitList* list)
{
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(list, nullptr);
}

ManagedArrayHeader* ComponentsOf(VelmoEngine_GameObject* gameObject, System_Type* componentType)
{
    return VelmoEngine_GameObject_GetComponentsOfType(gameObject, componentType, nullptr);
}

PooledComponents::~PooledComponents()
{
    // An exception thrown out of a destructor during unwinding ends the program, so the managed
    // call is left out then and the list does not go back to the cache.
    if (m_List != nullptr && std::uncaught_exceptions() == 0)
        VelmoEngine_UI_ComponentListCache_Return(m_List, nullptr);
}

// Through the component's game object, as the array queries go: a detached component raises there, as before.
void PooledComponents::Fill(VelmoEngine_Component* component, System_Type* type)
{
    Fill(GameObjectOf(component), type);
}

// The engine's search of the object alone (inactive objects included, as GetComponents does) into the list: the list
// form of GetComponents, which fills the list's own item array.
void PooledComponents::Fill(VelmoEngine_GameObject* gameObject, System_Type* type)
{
    VelmoEngine_GameObject_GetComponentsInternal(corvan::vm::CodegenNullCheck(gameObject), type, false, false, true, false,
                                                 reinterpret_cast<CorvanObject*>(m_List), nullptr);
}
} // namespace velmo_ui
