// What the bodies of the UI screen's views and mediators share: a graphic component of the view's own object, a
// mediator's view, handlers made from a mediator's methods, and the parameterless signal a game signal class is.
#pragma once

#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace game::screen
{
// The component of the class on the script's own object (null when there is none).
template <typename Component, typename Script>
inline Component* OwnComponent(Script* script, const TypeDescriptor* type)
{
    return reinterpret_cast<Component*>(VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(script)),
                                                                                 game::framework::TypeObjectOf(type), nullptr));
}

// A typed mediator's view; a mediator without one raises the null-reference error.
template <typename View, typename Mediator>
inline View* ViewOf(Mediator* mediator)
{
    return reinterpret_cast<View*>(corvan::vm::CodegenNullCheck(reinterpret_cast<Game_TypedMediator_1_Object*>(corvan::vm::CodegenNullCheck(mediator))->m_view));
}

// A game signal class as the parameterless signal it derives from; a missing one raises the null-reference error.
inline Game_Signal* AsSignal(void* signal) { return reinterpret_cast<Game_Signal*>(corvan::vm::CodegenNullCheck(signal)); }

inline Game_Signal1_1_Boolean* AsBoolSignal(void* signal) { return reinterpret_cast<Game_Signal1_1_Boolean*>(corvan::vm::CodegenNullCheck(signal)); }

// Adds (or removes) the handler made of the mediator's method to the parameterless signal.
inline void Listen(bool add, void* signal, VmClassRecord* actionClass, CorvanObject* self, const VmMethodRecord* handler)
{
    System_Action* callback = game::board::Handler<System_Action>(actionClass, self, handler);
    if (add)
        Game_Signal_AddListener(AsSignal(signal), callback, nullptr);
    else
        Game_Signal_RemoveListener(AsSignal(signal), callback, nullptr);
}

inline void ListenBool(bool add, void* signal, VmClassRecord* actionClass, CorvanObject* self, const VmMethodRecord* handler)
{
    System_Action_1_Boolean* callback = game::board::Handler<System_Action_1_Boolean>(actionClass, self, handler);
    if (add)
        Game_Signal1_1_Boolean_AddListener(AsBoolSignal(signal), callback, nullptr);
    else
        Game_Signal1_1_Boolean_RemoveListener(AsBoolSignal(signal), callback, nullptr);
}

inline VelmoEngine_Color WithAlpha(VelmoEngine_Color c, float alpha) { return VelmoEngine_Color{c.r, c.g, c.b, alpha}; }
} // namespace game::screen
