// Bodies of Game.AnnotationScanner and Game.ImplicitBindingRecord: the types of the game's assembly under the given
// namespace prefixes, in prefix order, read for the bindings they declare. Every record is checked before anything is
// bound, so a mismatch leaves the injection map as it was.
#include "Managed/Game/Framework/ReflectionSupport.h"

#include <string>

namespace
{
using namespace game::framework;
using ObjectList = System_Collections_Generic_List_1_Object;

// Allocation and construction are separate steps here, so the constructor has to run before the
// list is handed out. listClass must be the record of the list of objects, since the result is
// used as that type.
ObjectList* NewList(VmClassRecord* listClass)
{
    auto* list = corvan::vm::NewObject<ObjectList>(listClass);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return list;
}

int32_t CountOf(ObjectList* list)
{
    return System_Collections_Generic_List_1_Object_get_Count(list, nullptr);
}

// The entry comes back as a bare object, and the callers cast it to what they know the list holds:
// types in the scanned and bindTypes lists, records in defaults and providers. An index outside
// the list raises in get_Item.
CorvanObject* At(ObjectList* list, int32_t i)
{
    return System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr);
}

// The true argument asks for inherited annotations as well, so a class can be read as annotated
// because of its base class.
ManagedArrayHeader* AnnotationsOf(System_Type* type, const TypeDescriptor* annotation)
{
    return System_Attribute_GetCustomAttributes(corvan::vm::AsBase<System_Reflection_MemberInfo>(type), TypeObjectOf(annotation), true,
                                                nullptr);
}

// Only the first annotation counts, and null means there is none. The element cast isn't checked,
// so the template argument and the descriptor must name the same annotation class.
template <typename Annotation>
Annotation* FirstOf(System_Type* type, const TypeDescriptor* annotation)
{
    ManagedArrayHeader* found = AnnotationsOf(type, annotation);
    return corvan::vm::ArrayLength(found) > 0 ? corvan::vm::LoadArrayElement<Annotation*>(found, 0) : nullptr;
}

// GetInterfaces lists inherited interfaces too, but neither the type itself nor its base classes.
// A type therefore doesn't implement itself here, and a caller that wants to allow that must test
// for equality first, as Scan does for provided interfaces.
bool Implements(System_Type* type, System_Type* interfaceType)
{
    ManagedArrayHeader* interfaces = System_Type_GetInterfaces(type, nullptr);
    for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(interfaces)); ++i)
        if (System_Type_op_Equality(corvan::vm::LoadArrayElement<System_Type*>(interfaces, i), interfaceType, nullptr))
            return true;
    return false;
}

// This compares character by character, with case, and pays no heed to the dots: the prefix
// Game.Ui takes the namespace Game.Ui.Menus and also Game.UiTools. An empty prefix matches any
// text, a null one matches nothing.
bool StartsWith(ManagedStringHeader* text, ManagedStringHeader* prefix)
{
    if (text == nullptr || prefix == nullptr || prefix->length > text->length)
        return false;
    for (int32_t i = 0; i < prefix->length; ++i)
        if (text->chars[i] != prefix->chars[i])
            return false;
    return true;
}

// The record only notes what is to be bound; the map isn't touched until Scan passes the record to
// BindRecord.
Game_ImplicitBindingRecord* NewRecord(VmClassRecord* recordClass, ObjectList* bindTypes, System_Type* toType, bool isShared, CorvanObject* name)
{
    auto* record = corvan::vm::NewObject<Game_ImplicitBindingRecord>(recordClass);
    Game_ImplicitBindingRecord_ctor_List(record, bindTypes, toType, isShared, name, nullptr);
    return record;
}

// This turns one record into one binding, whatever the number of its keys. With bindTypes IA and
// IB, toType C and isShared set, the calls amount to
// Bind(IA).Weak().Bind(IB).To(C).ToName(name).ToSingleton().Shared().
void BindRecord(Game_InjectionMap* map, Game_ImplicitBindingRecord* record)
{
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(map));
    // The first key opens the binding, so bindTypes must hold at least one entry. Scan and the
    // one-type constructor both see to that.
    Game_Binding* binding = Game_BindingRegistry_Bind_Virtual(registry, At(record->bindTypes, 0));
    Game_Binding_Weak(binding, nullptr);
    // The loop starts at 1 because entry 0 has already opened the binding; starting at 0 would add
    // that key twice.
    for (int32_t i = 1; i < CountOf(record->bindTypes); ++i)
        Game_Binding_Bind(binding, At(record->bindTypes, i), nullptr);
    // A record without a target class skips To, and the binding is left with its keys only.
    if (record->toType != nullptr)
        Game_Binding_To(binding, &record->toType->object, nullptr);
    Game_Binding_ToName(binding, record->name, nullptr);
    // The cast is unchecked: it relies on the injection map's Bind answering with injection
    // bindings, which the two calls below need.
    auto* injection = reinterpret_cast<Game_InjectionBinding*>(binding);
    Game_InjectionBinding_ToSingleton(injection, nullptr);
    if (record->isShared)
        Game_InjectionBinding_Shared(injection, nullptr);
}
} // namespace

// The list is kept by reference, not copied, so types added to it later become part of the record
// too.
void Game_ImplicitBindingRecord_ctor_List(Game_ImplicitBindingRecord* receiver, ObjectList* bindTypes, System_Type* toType, bool isShared,
                                          CorvanObject* name, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    receiver->bindTypes = bindTypes;
    receiver->toType = toType;
    receiver->isShared = isShared;
    receiver->name = name;
}

// The single type is wrapped in a fresh list, so both constructors leave the same shape behind and
// BindRecord needs no case for a single key.
void Game_ImplicitBindingRecord_ctor_One(Game_ImplicitBindingRecord* receiver, System_Type* bindType, System_Type* toType, bool isShared,
                                         CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = Game_ImplicitBindingRecord_ctor_One_Uses();
    ObjectList* bindTypes = NewList(uses.System_Collections_Generic_List_1_Object);
    System_Collections_Generic_List_1_Object_Add(bindTypes, &bindType->object, nullptr);
    Game_ImplicitBindingRecord_ctor_List(receiver, bindTypes, toType, isShared, name, nullptr);
}

Game_InjectionMap* Game_AnnotationScanner_get_injectionMap(Game_AnnotationScanner* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_injectionMap; }
void Game_AnnotationScanner_set_injectionMap(Game_AnnotationScanner* receiver, Game_InjectionMap* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_injectionMap = value; }
CorvanObject* Game_AnnotationScanner_get_mediationMap(Game_AnnotationScanner* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_mediationMap; }
void Game_AnnotationScanner_set_mediationMap(Game_AnnotationScanner* receiver, CorvanObject* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_mediationMap = value; }
System_Reflection_Assembly* Game_AnnotationScanner_get_assembly(Game_AnnotationScanner* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_assembly; }
void Game_AnnotationScanner_set_assembly(Game_AnnotationScanner* receiver, System_Reflection_Assembly* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_assembly = value; }

// The assembly is taken from the scanner's own type, so the scan covers the assembly that type
// lives in. Either this or set_assembly must run before TypesUnder, which raises an error without
// an assembly.
void Game_AnnotationScanner_RememberAssembly(Game_AnnotationScanner* receiver, const VmMethodRecord*)
{
    const auto uses = Game_AnnotationScanner_RememberAssembly_Uses();
    corvan::vm::CodegenNullCheck(receiver)->m_assembly = System_Type_get_Assembly(TypeObjectOf(uses.AnnotationScannerType), nullptr);
}

// Prefixes form the outer loop, which gives the prefix order. A type is listed once for each
// prefix it matches: with Game and Game.Ui, a type in Game.Ui appears twice.
ObjectList* Game_AnnotationScanner_TypesUnder(Game_AnnotationScanner* receiver, ManagedArrayHeader* prefixes, const VmMethodRecord*)
{
    const auto uses = Game_AnnotationScanner_TypesUnder_Uses();
    if (corvan::vm::CodegenNullCheck(receiver)->m_assembly == nullptr)
        RaiseError(uses.InjectionError, "The annotation scanner has no assembly to scan.", Game_InjectionErrorKind_NoAssembly);
    ManagedArrayHeader* types = System_Reflection_Assembly_GetTypes(receiver->m_assembly, nullptr);
    ObjectList* scanned = NewList(uses.System_Collections_Generic_List_1_Object);
    // A null array counts as no prefixes, so the result is an empty list and not an error.
    const int32_t prefixCount = prefixes != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(prefixes)) : 0;
    for (int32_t p = 0; p < prefixCount; ++p)
    {
        auto* prefix = corvan::vm::LoadArrayElement<ManagedStringHeader*>(prefixes, p);
        for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(types)); ++i)
        {
            auto* type = corvan::vm::LoadArrayElement<System_Type*>(types, i);
            ManagedStringHeader* space = System_Type_get_Namespace(type, nullptr);
            // A type without a namespace is left out even under an empty prefix, which StartsWith
            // alone would let through.
            if (space != nullptr && space->length > 0 && StartsWith(space, prefix))
                System_Collections_Generic_List_1_Object_Add(scanned, &type->object, nullptr);
        }
    }

    return scanned;
}

// The work runs in two passes. The first reads each type, raises on a mismatch and collects
// records; the second hands the records to the injection map. Keep any new check for injection
// bindings in the first pass.
void Game_AnnotationScanner_Scan(Game_AnnotationScanner* receiver, ManagedArrayHeader* prefixes, const VmMethodRecord*)
{
    const auto uses = Game_AnnotationScanner_Scan_Uses();
    // TypesUnder also checks the receiver and its assembly, before this method reads any field of
    // its own.
    ObjectList* scanned = Game_AnnotationScanner_TypesUnder(receiver, prefixes, nullptr);

    // Two lists are kept so that in the second pass the defaults are bound before the providers,
    // whatever order the types came in.
    ObjectList* defaults = NewList(uses.System_Collections_Generic_List_1_Object);
    ObjectList* providers = NewList(uses.System_Collections_Generic_List_1_Object);
    for (int32_t i = 0; i < CountOf(scanned); ++i)
    {
        auto* type = reinterpret_cast<System_Type*>(At(scanned, i));
        // This annotation sits on the type being asked for and names the class that answers, so
        // the scanned type is the key and m_defaultType the target.
        if (auto* provider = FirstOf<Game_DefaultProviderAnnotation>(type, uses.DefaultProviderAnnotationType))
        {
            // An interface that names itself as its default fails here as well, since Implements
            // doesn't count the type itself.
            if (provider->m_defaultType == nullptr || !Implements(provider->m_defaultType, type))
                RaiseError(uses.InjectionError,
                           "The default provider " + TextOf(&provider->m_defaultType->object) + " does not implement " + TextOf(&type->object) + ".",
                           Game_InjectionErrorKind_DefaultProviderMismatch);
            ObjectList* bindTypes = NewList(uses.System_Collections_Generic_List_1_Object);
            System_Collections_Generic_List_1_Object_Add(bindTypes, &type->object, nullptr);
            System_Collections_Generic_List_1_Object_Add(
                defaults, &NewRecord(uses.ImplicitBindingRecord, bindTypes, provider->m_defaultType, provider->m_scope == Game_InjectionScope_Shared, nullptr)->object,
                nullptr);
        }
        // There is no else: a type may carry a default provider and provide something itself, and
        // then it yields a record in each list.
        ManagedArrayHeader* provides = AnnotationsOf(type, uses.ProvidesAnnotationType);
        if (corvan::vm::ArrayLength(provides) > 0)
        {
            // The annotations of one class are merged into one record. If C provides IA unshared
            // and without a name, and IB shared under the name N, the record has the keys IA and
            // IB, is shared and is named N.
            ObjectList* bindTypes = NewList(uses.System_Collections_Generic_List_1_Object);
            bool isShared = false;
            CorvanObject* name = nullptr;
            for (int32_t k = 0; k < static_cast<int32_t>(corvan::vm::ArrayLength(provides)); ++k)
            {
                auto* annotation = corvan::vm::LoadArrayElement<Game_ProvidesAnnotation*>(provides, k);
                System_Type* provided = annotation->m_defaultInterface;
                // Three cases pass: no interface given, the class itself, or an interface the
                // class implements. Equality needs its own test because Implements doesn't cover
                // it.
                if (provided != nullptr && !System_Type_op_Equality(provided, type, nullptr) && !Implements(type, provided))
                    RaiseError(uses.InjectionError,
                               "The class " + TextOf(&type->object) + " does not implement the interface " + TextOf(&provided->object) +
                                   " it provides.",
                               Game_InjectionErrorKind_ProvidedInterfaceMismatch);
                // Without an interface the class is bound under its own type.
                System_Collections_Generic_List_1_Object_Add(bindTypes, provided != nullptr ? &provided->object : &type->object, nullptr);
                // One shared annotation is enough to share the whole binding, and a later unshared
                // one doesn't undo it.
                isShared = isShared || annotation->m_scope == Game_InjectionScope_Shared;
                // The first name that isn't null wins; the names of later annotations are ignored.
                if (name == nullptr)
                    name = annotation->m_name;
            }
            System_Collections_Generic_List_1_Object_Add(providers, &NewRecord(uses.ImplicitBindingRecord, bindTypes, type, isShared, name)->object,
                                                         nullptr);
        }
        System_Type* view = nullptr;
        System_Type* mediator = nullptr;
        // This flag tells a type without an annotation from one whose annotation names no class;
        // in both cases one of the two pointers can be null, but only the second is an error.
        bool annotated = false;
        // The two annotations point in opposite directions: one sits on the view and names its
        // mediator, the other sits on the mediator and names its view. A type that carries both is
        // read by the first alone.
        if (auto* mediatorAnnotation = FirstOf<Game_MediatorClassAnnotation>(type, uses.MediatorClassAnnotationType))
        {
            annotated = true;
            view = type;
            mediator = mediatorAnnotation->m_mediatorType;
        }
        else if (auto* viewAnnotation = FirstOf<Game_ViewClassAnnotation>(type, uses.ViewClassAnnotationType))
        {
            annotated = true;
            mediator = type;
            view = viewAnnotation->m_viewType;
        }
        if (annotated && (view == nullptr || mediator == nullptr))
            RaiseError(uses.MediationError, "The mediation annotation of " + TextOf(&type->object) + " names no class.",
                       Game_MediationErrorKind_MediatorIsView);
        // Without a mediation map the annotation is still checked but nothing is bound. Unlike the
        // injection records, these bindings are made as each type is read and don't wait for the
        // second pass.
        if (annotated && receiver->m_mediationMap != nullptr)
            Game_Binding_To(Game_IMediationBinder_Bind_Interface(receiver->m_mediationMap, &view->object), &mediator->object, nullptr);
    }
    for (ObjectList* records : {defaults, providers})
        for (int32_t i = 0; i < CountOf(records); ++i)
            BindRecord(receiver->m_injectionMap, reinterpret_cast<Game_ImplicitBindingRecord*>(At(records, i)));
    // Records are counted, not keys, and the total grows with each scan. One default plus one
    // class that provides two interfaces adds 2.
    receiver->m_scannedBindings += CountOf(defaults) + CountOf(providers);
}

int32_t Game_AnnotationScanner_get_scannedBindings(Game_AnnotationScanner* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_scannedBindings;
}
