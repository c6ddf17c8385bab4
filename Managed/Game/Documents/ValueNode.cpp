// Bodies of Game.ValueNode: a value held as its text; the number and boolean constructors format through the typed
// setters.
#include "Managed/Game/Documents/DocumentSupport.h"

using namespace game::documents;

// The text is stored without a check, so a value made from null exists and raises only when it is
// written out.
void Game_ValueNode_ctor_String(Game_ValueNode* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    receiver->m_Text = text;
}

// The base constructor runs first, then the base's setter turns the number into text. No field
// here keeps the number or its type, so the text is what later reads have to work from.
void Game_ValueNode_ctor_Int32(Game_ValueNode* receiver, int32_t value, const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    Game_DocumentNode_SetIntValue(Base(receiver), value, nullptr);
}

void Game_ValueNode_ctor_Single(Game_ValueNode* receiver, float value, const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    Game_DocumentNode_SetFloatValue(Base(receiver), value, nullptr);
}

void Game_ValueNode_ctor_Double(Game_ValueNode* receiver, double value, const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    Game_DocumentNode_SetDoubleValue(Base(receiver), value, nullptr);
}

void Game_ValueNode_ctor_Boolean(Game_ValueNode* receiver, bool value, const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    Game_DocumentNode_SetBoolValue(Base(receiver), value, nullptr);
}

ManagedStringHeader* Game_ValueNode_Text(Game_ValueNode* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Text;
}

// Replaces the text unescaped and unchecked; escaping happens only on writing, so Text gives back
// exactly what was set.
void Game_ValueNode_SetText(Game_ValueNode* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Text = text;
}

// Quote, escaped text, quote, in both forms; a value without text raises, as EscapeText of none does.
ManagedStringHeader* Game_ValueNode_ToString(Game_ValueNode* receiver, const VmMethodRecord*)
{
    ManagedStringHeader* escaped = Game_DocumentNode_EscapeText(corvan::vm::CodegenNullCheck(receiver)->m_Text, nullptr);
    std::u16string text;
    // Room for the escaped text and its two quotes. A text of three characters with a quote in the
    // middle escapes to four, so the result has six.
    text.reserve(size_t(escaped->length) + 2);
    text += u'"';
    text += View(escaped);
    text += u'"';
    return NewText(text);
}

// A value stands on one line and its container has already written the indentation before it, so
// the argument goes unused.
ManagedStringHeader* Game_ValueNode_ToIndentedText(Game_ValueNode* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    return Game_ValueNode_ToString(receiver, nullptr);
}
