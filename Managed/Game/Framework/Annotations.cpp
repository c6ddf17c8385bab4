// Bodies of the annotations: attribute classes that store their constructor's arguments.
#include "Managed/Game/Framework/FrameworkSupport.h"

using corvan::vm::AsBase;

// The name isn't set here and stays null as allocated, which stands for an injection without a
// name.
void Game_InjectAnnotation_ctor(Game_InjectAnnotation* receiver, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
}

// The plain constructor runs first, so the attribute base is set up before the name is stored.
void Game_InjectAnnotation_ctor_Name(Game_InjectAnnotation* receiver, CorvanObject* name, const VmMethodRecord*)
{
    Game_InjectAnnotation_ctor(receiver, nullptr);
    receiver->m_name = name;
}

// A context key is kept boxed, so it compares as the contexts' own boxed keys do.
void Game_InjectAnnotation_ctor_Key(Game_InjectAnnotation* receiver, Game_ContextKey key, const VmMethodRecord*)
{
    const auto uses = Game_InjectAnnotation_ctor_Key_Uses();
    Game_InjectAnnotation_ctor(receiver, nullptr);
    // Boxing copies the key into an object of its own, so the annotation doesn't depend on the
    // parameter, which ends with this call.
    receiver->m_name = corvan::vm::BoxValue(uses.ContextKey, &key);
}

CorvanObject* Game_InjectAnnotation_get_name(Game_InjectAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_name;
}

void Game_InjectAnnotation_set_name(Game_InjectAnnotation* receiver, CorvanObject* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_name = value;
}

// The priority keeps the zero of a newly allocated object, so an annotation written without one
// has priority 0.
void Game_AfterInjectAnnotation_ctor(Game_AfterInjectAnnotation* receiver, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
}

// The value is stored as given, with no range check, so negative priorities are kept too.
void Game_AfterInjectAnnotation_ctor_Priority(Game_AfterInjectAnnotation* receiver, int32_t priority, const VmMethodRecord*)
{
    Game_AfterInjectAnnotation_ctor(receiver, nullptr);
    receiver->m_priority = priority;
}

int32_t Game_AfterInjectAnnotation_get_priority(Game_AfterInjectAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_priority;
}

// Interface, scope and name all keep their zero values. The scanner reads the null interface as a
// class provided under its own type.
void Game_ProvidesAnnotation_ctor_Empty(Game_ProvidesAnnotation* receiver, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
}

// The null passed on is the interface: only a scope is given, so the class is provided under its
// own type.
void Game_ProvidesAnnotation_ctor_Scope(Game_ProvidesAnnotation* receiver, Game_InjectionScope scope, const VmMethodRecord*)
{
    Game_ProvidesAnnotation_ctor(receiver, nullptr, scope, nullptr);
}

// It builds on the main constructor with a null interface and adds the name afterwards, as that
// constructor takes none.
void Game_ProvidesAnnotation_ctor_ScopeName(Game_ProvidesAnnotation* receiver, Game_InjectionScope scope, CorvanObject* name, const VmMethodRecord*)
{
    Game_ProvidesAnnotation_ctor(receiver, nullptr, scope, nullptr);
    receiver->m_name = name;
}

// The forms that take a scope all end up here. m_name is left null, which lets the scanner take
// the name from another annotation on the same class.
void Game_ProvidesAnnotation_ctor(Game_ProvidesAnnotation* receiver, System_Type* defaultInterface, Game_InjectionScope scope,
                                  const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_defaultInterface = defaultInterface;
    receiver->m_scope = scope;
}

// The name may be any object, not just a string. The scanner passes it on unchanged to the
// binding's ToName.
void Game_ProvidesAnnotation_ctor_Name(Game_ProvidesAnnotation* receiver, System_Type* defaultInterface, Game_InjectionScope scope,
                                       CorvanObject* name, const VmMethodRecord*)
{
    Game_ProvidesAnnotation_ctor(receiver, defaultInterface, scope, nullptr);
    receiver->m_name = name;
}

// The type is stored unchecked. Whether it implements the annotated type is tested only when the
// scanner reads the annotation, so a wrong pair shows up at the scan and not here.
void Game_DefaultProviderAnnotation_ctor(Game_DefaultProviderAnnotation* receiver, System_Type* defaultType, Game_InjectionScope scope,
                                         const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_defaultType = defaultType;
    receiver->m_scope = scope;
}

CorvanObject* Game_ProvidesAnnotation_get_name(Game_ProvidesAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_name;
}

// The scanner reads this field while it scans, so a name set after that has no effect on a binding
// already made.
void Game_ProvidesAnnotation_set_name(Game_ProvidesAnnotation* receiver, CorvanObject* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_name = value;
}

System_Type* Game_ProvidesAnnotation_get_defaultInterface(Game_ProvidesAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_defaultInterface;
}

// Setting null is meaningful: the scanner then uses the annotated class itself as the key.
void Game_ProvidesAnnotation_set_defaultInterface(Game_ProvidesAnnotation* receiver, System_Type* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_defaultInterface = value;
}

Game_InjectionScope Game_ProvidesAnnotation_get_scope(Game_ProvidesAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_scope;
}

// The scanner only asks whether the scope equals Shared, and one shared annotation shares the
// binding for all the interfaces its class provides.
void Game_ProvidesAnnotation_set_scope(Game_ProvidesAnnotation* receiver, Game_InjectionScope value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_scope = value;
}

System_Type* Game_DefaultProviderAnnotation_get_defaultType(Game_DefaultProviderAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_defaultType;
}

void Game_DefaultProviderAnnotation_set_defaultType(Game_DefaultProviderAnnotation* receiver, System_Type* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_defaultType = value;
}

Game_InjectionScope Game_DefaultProviderAnnotation_get_scope(Game_DefaultProviderAnnotation* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_scope;
}

// Here the scope counts for a single record, since the scanner reads just the first default
// provider of a type and makes a record for it alone.
void Game_DefaultProviderAnnotation_set_scope(Game_DefaultProviderAnnotation* receiver, Game_InjectionScope value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_scope = value;
}

// This one belongs on a view and names the mediator. A null type is accepted here but makes the
// scanner raise a mediation error.
void Game_MediatorClassAnnotation_ctor(Game_MediatorClassAnnotation* receiver, System_Type* mediatorType, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_mediatorType = mediatorType;
}

// The mirror of the mediator annotation: it belongs on a mediator and names the view. When a type
// has both, the scanner doesn't read this one.
void Game_ViewClassAnnotation_ctor(Game_ViewClassAnnotation* receiver, System_Type* viewType, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_viewType = viewType;
}
