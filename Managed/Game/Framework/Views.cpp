// Bodies of Game.View: a view registers with the context of the nearest root above it when it wakes or starts (the
// start being the last try, which falls back on the first context or fails), and leaves it when destroyed.
#include "Managed/Game/Framework/ViewSupport.h"

namespace
{
using namespace game::framework;

// At most this many parents are examined on the way up.
constexpr int32_t kParentLimit = 100;

// The Game_IView interface calls take a plain object, so the view is handed over by its object
// header.
CorvanObject* AsView(Game_View* view)
{
    return &view->object;
}
} // namespace

void Game_View_ctor(Game_View* receiver, const VmMethodRecord*)
{
    // Both flags are set before the base constructor runs, the order C# gives to field
    // initialisers. The registered flag is left alone here.
    receiver->m_requiresContext = true;
    receiver->m_registerWithContext = true;
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

bool Game_View_get_requiresContext(Game_View* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_requiresContext; }
void Game_View_set_requiresContext(Game_View* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_requiresContext = value; }
bool Game_View_get_autoRegisterWithContext(Game_View* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_registerWithContext; }
void Game_View_set_autoRegisterWithContext(Game_View* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_registerWithContext = value; }
bool Game_View_get_registeredWithContext(Game_View* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_registeredWithContext; }
void Game_View_set_registeredWithContext(Game_View* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_registeredWithContext = value; }

// void Awake() { if (autoRegisterWithContext && !registeredWithContext) BubbleToContext(this, true, false); }
void Game_View_Awake(Game_View* receiver, const VmMethodRecord*)
{
    // The flags are read through the interface rather than from the fields, so a class with its
    // own implementation of these properties decides. This try is not the final one: finding no
    // context is silent, and Start tries again.
    if (Game_IView_get_autoRegisterWithContext_Interface(AsView(receiver)) && !Game_IView_get_registeredWithContext_Interface(AsView(receiver)))
        Game_View_BubbleToContext_Virtual(receiver, corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), true, false);
}

// void Start() { if (autoRegisterWithContext && !registeredWithContext) BubbleToContext(this, true, true); }
void Game_View_Start(Game_View* receiver, const VmMethodRecord*)
{
    // The registered flag keeps a view that Awake already registered from being added twice. A
    // view that was put under its root only after Awake is picked up here.
    if (Game_IView_get_autoRegisterWithContext_Interface(AsView(receiver)) && !Game_IView_get_registeredWithContext_Interface(AsView(receiver)))
        Game_View_BubbleToContext_Virtual(receiver, corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), true, true);
}

// void OnDestroy() { BubbleToContext(this, false, false); }
void Game_View_OnDestroy(Game_View* receiver, const VmMethodRecord*)
{
    // With finalTry false, a view that finds no context while being destroyed returns quietly: no
    // fallback and no error.
    Game_View_BubbleToContext_Virtual(receiver, corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), false, false);
}

// The hierarchy above `view` is climbed, and `view` is what the context adds or removes;
// `receiver` answers requiresContext and gets the registered flag. The callers here pass the same
// object as both.
void Game_View_BubbleToContext(Game_View* receiver, VelmoEngine_ZiviDozavadod* view, bool toAdd, bool finalTry, const VmMethodRecord*)
{
    const auto uses = Game_View_BubbleToContext_Uses();
    System_Type* rootType = TypeObjectOf(uses.ContextRootType);
    VelmoEngine_GameObject* own = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(view), nullptr);
    VelmoEngine_Transform* current = VelmoEngine_GameObject_get_transform(own, nullptr);
    int32_t examined = 0;
    bool morePastLimit = false;
    while (true)
    {
        // The parent is fetched before anything is examined, so a root on the view's own game
        // object is not considered.
        VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(current, nullptr);
        if (!IsAlive(parent))
            break;
        // Tested only once a further live parent is known to exist. With exactly 100 parents the
        // climb ends at the break above and the flag stays false; a 101st parent sets it.
        if (examined >= kParentLimit)
        {
            morePastLimit = true;
            break;
        }
        current = parent;
        examined += 1;
        VelmoEngine_GameObject* holder = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(current), nullptr);
        auto* root = reinterpret_cast<Game_ContextRoot*>(VelmoEngine_GameObject_GetComponent(holder, rootType, nullptr));
        // A root whose context is not set yet is passed over like an object without a root, so a
        // higher root can still take the view.
        if (!IsAlive(root) || root->m_context == nullptr)
            continue;
        if (toAdd)
        {
            Game_IContext_AddView_Interface(root->m_context, &view->object);
            Game_IView_set_registeredWithContext_Interface(AsView(receiver), true);
        }
        else
            Game_IContext_RemoveView_Interface(root->m_context, &view->object);
        return;
    }
    // Reached only when the climb found no usable root. toAdd is not looked at from here on, so a
    // call with finalTry must be an adding one, as Start's is.
    if (!Game_IView_get_requiresContext_Interface(AsView(receiver)) || !finalTry)
        return;
    if (CorvanObject* first = Game_ContextStatics_get_firstContext(nullptr))
    {
        Game_IContext_AddView_Interface(first, &view->object);
        Game_IView_set_registeredWithContext_Interface(AsView(receiver), true);
        return;
    }
    // The two messages tell a search that was cut off by the limit from one that ran out of
    // parents.
    const std::string why = morePastLimit ? "A view found no context within " + std::to_string(kParentLimit) + " parents; the search stopped."
                                          : "A view found no context: it is outside every context's hierarchy.";
    RaiseError(uses.MediationError, why + " View: " + TextOf(&view->object), Game_MediationErrorKind_NoContext);
}
