// Bodies of Game.Context: the start-up order every context follows and the process's first context, to which later
// contexts are added.
#include "Managed/Game/Framework/ContextSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// Builds a context on top of a binding registry and drives its start-up through virtual steps that
// are empty here, for derived contexts to fill in. The flags constructor registers the context
// with the process-wide first context, stores the root, adds the core components and, unless
// mapping is manual, calls Start. Start instantiates the components, maps the bindings, runs the
// post-binding step and launches if m_autoLaunch is set. The first context is shared static state:
// construction sets it or adds to it, and RemoveContext clears it.
CorvanObject* Self(Game_Context* context)
{
    return &context->object;
}
} // namespace

// Sets up the registry only: the context is not registered with the first context, has no root
// stored and is not started.
void Game_Context_ctor(Game_Context* receiver, const VmMethodRecord*)
{
    Game_BindingRegistry_ctor(AsBase<Game_BindingRegistry>(receiver), nullptr);
}

// Context(object root, ContextStartFlags flags)
// {
//     if (firstContext == null || firstContext.GetRootObject() == null) firstContext = this; else firstContext.AddContext(this);
//     SetRootObject(root); AddCoreComponents(); autoLaunch = (flags & ManualLaunch) == 0;
//     if ((flags & ManualMapping) == 0) Start();
// }
void Game_Context_ctor_Flags(Game_Context* receiver, CorvanObject* root, Game_ContextStartFlags flags, const VmMethodRecord*)
{
    Game_BindingRegistry_ctor(AsBase<Game_BindingRegistry>(receiver), nullptr);
    CorvanObject* first = Game_ContextStatics_get_firstContext(nullptr);
    // A first context whose root is null counts as gone and is replaced, so a new context is not
    // added to it.
    if (first == nullptr || Game_IContext_GetRootObject_Interface(first) == nullptr)
        Game_ContextStatics_set_firstContext(Self(receiver), nullptr);
    else
        Game_IContext_AddContext_Interface(first, Self(receiver));
    // The root is stored before the core components are added, so an override of AddCoreComponents
    // can use it. Registration came earlier, so AddContext receives a context whose root is not
    // yet set.
    Game_Context_SetRootObject_Virtual(receiver, root);
    Game_Context_AddCoreComponents_Virtual(receiver);
    // Must precede Start, which reads it to decide on the launch.
    receiver->m_autoLaunch = (flags & Game_ContextStartFlags_ManualLaunch) == 0;
    // The two flags are tested independently. With ManualMapping alone the constructor stops here,
    // yet m_autoLaunch is true, so a later call to Start also launches.
    if ((flags & Game_ContextStartFlags_ManualMapping) == 0)
        Game_Context_Start_Virtual(receiver);
}

void Game_Context_ctor_Root(Game_Context* receiver, CorvanObject* root, const VmMethodRecord*)
{
    Game_Context_ctor_Flags(receiver, root, Game_ContextStartFlags_Automatic, nullptr);
}

void Game_Context_ctor_Launch(Game_Context* receiver, CorvanObject* root, bool launch, const VmMethodRecord*)
{
    // Neither choice starts the context from the constructor. With launch true, the caller's Start
    // launches too; with false, Launch is a further call for the caller to make.
    const auto flags = launch ? Game_ContextStartFlags_ManualMapping
                              : static_cast<Game_ContextStartFlags>(Game_ContextStartFlags_ManualMapping | Game_ContextStartFlags_ManualLaunch);
    Game_Context_ctor_Flags(receiver, root, flags, nullptr);
}

CorvanObject* Game_Context_get_rootObject(Game_Context* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_rootObject; }
void Game_Context_set_rootObject(Game_Context* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_rootObject = value; }
bool Game_Context_get_autoLaunch(Game_Context* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_autoLaunch; }

// Called from the flags constructor, before Start, whereas InstantiateCoreComponents is the first
// step of Start; with manual mapping only this one has run when the constructor returns.
void Game_Context_AddCoreComponents(Game_Context*, const VmMethodRecord*) {}
void Game_Context_InstantiateCoreComponents(Game_Context*, const VmMethodRecord*) {}

CorvanObject* Game_Context_SetRootObject(Game_Context* receiver, CorvanObject* root, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_rootObject = root;
    return Self(receiver);
}

CorvanObject* Game_Context_GetRootObject(Game_Context* receiver, const VmMethodRecord*)
{
    // The flags constructor asks the first context for this value, and null there lets a new
    // context take its place.
    return CodegenNullCheck(receiver)->m_rootObject;
}

// IContext Start() { InstantiateCoreComponents(); MapBindings(); PostBindings(); if (autoLaunch) Launch(); return this; }
CorvanObject* Game_Context_Start(Game_Context* receiver, const VmMethodRecord*)
{
    // The order matters to overrides: components exist before bindings are mapped, and
    // PostBindings sees the finished mappings before anything launches.
    Game_Context_InstantiateCoreComponents_Virtual(receiver);
    Game_Context_MapBindings_Virtual(receiver);
    Game_Context_PostBindings_Virtual(receiver);
    if (receiver->m_autoLaunch)
        Game_Context_Launch_Virtual(receiver);
    return Self(receiver);
}

void Game_Context_Launch(Game_Context*, const VmMethodRecord*) {}
void Game_Context_MapBindings(Game_Context*, const VmMethodRecord*) {}
void Game_Context_PostBindings(Game_Context*, const VmMethodRecord*) {}

// The added context is not recorded here; a context that needs to track the ones added to it has
// to override this.
CorvanObject* Game_Context_AddContext(Game_Context* receiver, CorvanObject*, const VmMethodRecord*)
{
    return Self(receiver);
}

// IContext RemoveContext(IContext context) { if (context == firstContext) firstContext = null; else ((BindingRegistry)context).OnRemove(); }
CorvanObject* Game_Context_RemoveContext(Game_Context* receiver, CorvanObject* context, const VmMethodRecord*)
{
    // Removing the first context clears the static without calling OnRemove, and the next context
    // built with flags becomes the first. Another context gets OnRemove if it is a binding
    // registry, and is otherwise left alone.
    if (context == Game_ContextStatics_get_firstContext(nullptr))
        Game_ContextStatics_set_firstContext(nullptr, nullptr);
    else if (auto* registry = reinterpret_cast<Game_BindingRegistry*>(
                 corvan::vm::IsInstanceOfClass(context, Game_Context_RemoveContext_Uses().BindingRegistry)))
        Game_BindingRegistry_OnRemove_Virtual(registry);
    return Self(receiver);
}

void Game_Context_AddView(Game_Context*, CorvanObject*, const VmMethodRecord*) {}
void Game_Context_RemoveView(Game_Context*, CorvanObject*, const VmMethodRecord*) {}

CorvanObject* Game_Context_GetComponent_Named(Game_Context*, System_Type*, CorvanObject*, const VmMethodRecord*)
{
    // The base context holds no components, so both lookups answer null for whatever type or name
    // is asked.
    return nullptr;
}

CorvanObject* Game_Context_GetComponent(Game_Context*, System_Type*, const VmMethodRecord*)
{
    return nullptr;
}
