// Bodies of Game.BackKeyHandler and Game.WindowBackKeyHandler: the handler of the highest priority takes the back
// key; a window's handler takes it only while its window is on top of the stack.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;

namespace
{
bool Alive(const void* object) { return object != nullptr && reinterpret_cast<const VelmoEngine_Object*>(object)->cachedPtr != 0; }
} // namespace

int32_t Game_BackKeyHandler_GetPriority(Game_BackKeyHandler* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->priority; }

void Game_BackKeyHandler_OnBack(Game_BackKeyHandler*, const VmMethodRecord*) {}

Game_BackKeyHandler* Game_BackKeyHandler_Choose(ManagedArrayHeader* handlers, const VmMethodRecord*)
{
    Game_BackKeyHandler* chosen = nullptr;
    int32_t best = -1;
    const int64_t count = handlers != nullptr ? static_cast<int64_t>(ArrayLength(handlers)) : 0;
    for (int64_t i = 0; i < count; ++i)
    {
        auto* handler = LoadArrayElement<Game_BackKeyHandler*>(handlers, i);
        if (!Alive(handler))
            continue;
        const int32_t priority = Game_BackKeyHandler_GetPriority_Virtual(handler);
        if (priority > best)
        {
            best = priority;
            chosen = handler;
        }
    }
    return chosen;
}

// -1 unless this handler's window is the top window; then the base's priority.
int32_t Game_WindowBackKeyHandler_GetPriority(Game_WindowBackKeyHandler* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Game_Window* top = Game_WindowManager_Top(nullptr);
    if (!Alive(top) || !VelmoEngine_Object_op_Equality(AsBase<VelmoEngine_Object>(top), AsBase<VelmoEngine_Object>(receiver->window), nullptr))
        return -1;
    return Game_BackKeyHandler_GetPriority(AsBase<Game_BackKeyHandler>(receiver), nullptr);
}
