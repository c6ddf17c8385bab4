// Bodies of Game.ButtonBehaviour (its own game object's button, looked up once and again when the kept one was
// destroyed) and Game.RectSizeFollower (its rectangle sized to the target's plus a margin, at least a minimum,
// whenever one of the three changed).
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

#include <algorithm>

using namespace corvan::vm;
using namespace game::windows;

namespace
{
// The comparison is exact, with no tolerance: the smallest difference counts as a change, and a
// NaN never equals itself.
bool Same(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b) { return a.x == b.x && a.y == b.y; }
} // namespace

VelmoEngine_UI_Button* Game_ButtonBehaviour_get_button(Game_ButtonBehaviour* receiver, const VmMethodRecord*)
{
    // True on the first call and after the kept button was destroyed. If the lookup finds no
    // button, the next call looks again.
    if (!IsAlive(CodegenNullCheck(receiver)->m_button))
    {
        System_Type* type = game::framework::TypeObjectOf(Game_ButtonBehaviour_get_button_Uses().ButtonType);
        receiver->m_button = reinterpret_cast<VelmoEngine_UI_Button*>(VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(receiver), type, nullptr));
    }
    return receiver->m_button;
}

void Game_RectSizeFollower_Awake(Game_RectSizeFollower* receiver, const VmMethodRecord*)
{
    VelmoEngine_Transform* own = TransformOf(receiver);
    // If the object's own transform is not a RectTransform this stays null, and Update then does
    // nothing.
    receiver->m_rect = reinterpret_cast<VelmoEngine_RectTransform*>(IsInstClass(&own->object, Game_RectSizeFollower_Awake_Uses().RectTransform));
}

void Game_RectSizeFollower_Update(Game_RectSizeFollower* receiver, const VmMethodRecord*)
{
    if (!IsAlive(receiver->target) || !IsAlive(receiver->m_rect))
        return;
    const VelmoEngine_Rect rect = VelmoEngine_RectTransform_get_rect(receiver->target, nullptr);
    const VelmoEngine_Vector2 size{rect.m_Width, rect.m_Height};
    if (Same(size, receiver->m_lastSize) && Same(receiver->margin, receiver->m_lastMargin) && Same(receiver->minimum, receiver->m_lastMinimum))
        return;
    // The margin is added once per axis, not once per side. With margin 20 and minimum 150, a
    // target 100 wide gives max(150, 120) = 150, and one 200 wide gives 220.
    if (receiver->fitWidth)
        VelmoEngine_RectTransform_SetSizeKeepingAnchors(receiver->m_rect, VelmoEngine_RectAxis_Horizontal, std::max(receiver->minimum.x, size.x + receiver->margin.x), nullptr);
    if (receiver->fitHeight)
        VelmoEngine_RectTransform_SetSizeKeepingAnchors(receiver->m_rect, VelmoEngine_RectAxis_Vertical, std::max(receiver->minimum.y, size.y + receiver->margin.y), nullptr);
    // These are the inputs, not the resulting size, so a resize of the own rectangle from
    // elsewhere is not undone until an input changes.
    receiver->m_lastSize = size;
    receiver->m_lastMargin = receiver->margin;
    receiver->m_lastMinimum = receiver->minimum;
}
