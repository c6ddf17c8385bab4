// Bodies of the framework's errors: a message and a kind on one base.
#include "Managed/Game/Framework/FrameworkSupport.h"

using corvan::vm::AsBase;

// The four derived errors pass their message and kind up to this constructor unchanged, so
// construction writes m_kind in one place. The kind is a plain int32_t with no range check here.
// RaiseError also calls this constructor directly on an object of the class it was given, so on
// that path the derived constructors do not run.
void Game_FrameworkError_ctor_Kind(Game_FrameworkError* receiver, ManagedStringHeader* message, int32_t kind,
                                   const VmMethodRecord*)
{
    // The text is kept by the System_Exception base; only the kind is stored at this level.
    System_Exception_ctor_Message(AsBase<System_Exception>(receiver), message, nullptr);
    receiver->m_kind = kind;
}

int32_t Game_FrameworkError_get_kind(Game_FrameworkError* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_kind;
}

void Game_FrameworkError_set_kind(Game_FrameworkError* receiver, int32_t value, const VmMethodRecord*)
{
    // A plain overwrite: the kind given at construction is lost and the message stays as it was.
    corvan::vm::CodegenNullCheck(receiver)->m_kind = value;
}

void Game_BindingError_ctor_Kind(Game_BindingError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_InjectionError_ctor_Kind(Game_InjectionError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_ReflectionError_ctor_Kind(Game_ReflectionError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_MediationError_ctor_Kind(Game_MediationError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}
