// Bodies of Game.DocumentNode: the base behaviour of every operation, the number and boolean access through the
// node's text (current culture), the statics, and the library's errors.
#include "Managed/Game/Documents/DocumentSupport.h"

using namespace game::documents;

// Forwards to the System_Exception body, since this class adds nothing of its own.
// RaiseDocumentError calls this constructor for the depth error too.
void Game_DocumentException_ctor_Message(Game_DocumentException* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    System_Exception_ctor_Message(corvan::vm::AsBase<System_Exception>(receiver), message, nullptr);
}

void Game_DocumentDepthException_ctor_Message(Game_DocumentDepthException* receiver, ManagedStringHeader* message,
                                              const VmMethodRecord*)
{
    Game_DocumentException_ctor_Message(corvan::vm::AsBase<Game_DocumentException>(receiver), message, nullptr);
}

void Game_DocumentNode_ctor(Game_DocumentNode*, const VmMethodRecord*)
{
}

// Every concrete kind writes its own text; a class deriving from the base alone gets this one, in both forms.
ManagedStringHeader* Game_DocumentNode_ToString(Game_DocumentNode*, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf8("DocumentNode");
}

ManagedStringHeader* Game_DocumentNode_ToIndentedText(Game_DocumentNode* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    return Game_DocumentNode_ToString(receiver, nullptr);
}

// The empty mutators here make an edit on a kind that does not override them a silent no-op:
// nothing is stored and nothing is raised.
void Game_DocumentNode_AddMember(Game_DocumentNode*, ManagedStringHeader*, Game_DocumentNode*, const VmMethodRecord*)
{
}

// Answers null for every index, negative ones included, so the base never raises a range error.
Game_DocumentNode* Game_DocumentNode_ItemAt(Game_DocumentNode*, int32_t, const VmMethodRecord*)
{
    return nullptr;
}

void Game_DocumentNode_SetItemAt(Game_DocumentNode*, int32_t, Game_DocumentNode*, const VmMethodRecord*)
{
}

Game_DocumentNode* Game_DocumentNode_Member(Game_DocumentNode*, ManagedStringHeader*, const VmMethodRecord*)
{
    return nullptr;
}

void Game_DocumentNode_SetMember(Game_DocumentNode*, ManagedStringHeader*, Game_DocumentNode*, const VmMethodRecord*)
{
}

// Returns a string object rather than null, so a caller of the base body needs no null test. The
// typed getters still test, because an override may answer differently.
ManagedStringHeader* Game_DocumentNode_Text(Game_DocumentNode*, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf16(u"", 0);
}

void Game_DocumentNode_SetText(Game_DocumentNode*, ManagedStringHeader*, const VmMethodRecord*)
{
}

int32_t Game_DocumentNode_Count(Game_DocumentNode*, const VmMethodRecord*)
{
    return 0;
}

// Append(node) is AddMember with the empty key: an array appends, an object adds under a generated key.
void Game_DocumentNode_Append(Game_DocumentNode* receiver, Game_DocumentNode* node, const VmMethodRecord*)
{
    // The call must go through the virtual slot. Calling Game_DocumentNode_AddMember directly
    // would run the empty body above and lose the node.
    Game_DocumentNode_AddMember_Virtual(receiver, corvan::vm::NewStringFromUtf16(u"", 0), node);
}

Game_DocumentNode* Game_DocumentNode_RemoveMember(Game_DocumentNode*, ManagedStringHeader*, const VmMethodRecord*)
{
    return nullptr;
}

Game_DocumentNode* Game_DocumentNode_RemoveAt(Game_DocumentNode*, int32_t, const VmMethodRecord*)
{
    return nullptr;
}

// Hands the argument back without looking for it, whereas RemoveMember and RemoveAt return null. A
// non-null result from this body therefore does not show that the node was held.
Game_DocumentNode* Game_DocumentNode_RemoveNode(Game_DocumentNode*, Game_DocumentNode* node, const VmMethodRecord*)
{
    return node;
}

namespace
{
// Shared by Children and Descendants, which differ only in the descend flag. Each passes the class
// record from its own usage list.
CorvanObject* NewEnumeration(VmClassRecord* enumerationClass, Game_DocumentNode* source, bool descend)
{
    auto* enumeration = corvan::vm::NewObject<Game_NodeEnumeration>(enumerationClass);
    Game_NodeEnumeration_ctor(enumeration, source, descend, nullptr);
    return &enumeration->object;
}

// Reads through the virtual slot, so the typed getters below work for any kind that overrides
// Text. The result may be null, and callers have to allow for that.
ManagedStringHeader* TextOf(Game_DocumentNode* node)
{
    return Game_DocumentNode_Text_Virtual(node);
}

// The typed setters write the formatted value with SetText.
void SetTextOf(Game_DocumentNode* node, ManagedStringHeader* text)
{
    Game_DocumentNode_SetText_Virtual(node, text);
}

// Folds only the letters A to Z, independent of culture. The length test comes first because the
// loop indexes both views with the same i.
bool SameWordIgnoringCase(std::u16string_view text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Upper and lower case lie 32 apart: 'T' is 84 and becomes 116, which is 't'. Units
        // outside A to Z are compared as they are.
        const char16_t a = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] + 32) : text[i];
        const char16_t b = word[i] >= u'A' && word[i] <= u'Z' ? char16_t(word[i] + 32) : word[i];
        if (a != b)
            return false;
    }
    return true;
}
} // namespace

CorvanObject* Game_DocumentNode_Children(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    return NewEnumeration(Game_DocumentNode_Children_Uses().NodeEnumeration, receiver, false);
}

// Every descendant, each container before what it holds (depth first, in Children order).
CorvanObject* Game_DocumentNode_Descendants(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    return NewEnumeration(Game_DocumentNode_Descendants_Uses().NodeEnumeration, receiver, true);
}

// --- Numbers and booleans through the text --------------------------------------------------------------------------

int32_t Game_DocumentNode_IntValue(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    ManagedStringHeader* text = TextOf(receiver);
    if (text == nullptr)
        return 0;
    int32_t value = 0;
    // Integer: white space around, one leading sign, digits; the current culture's signs. A NUL ends the number.
    const std::u16string_view view = View(text);
    // "12", a NUL and "ab" is cut to "12" and reads as 12. A new string is made only when a NUL is
    // found; otherwise the node's own text goes to the parser.
    const size_t nul = view.find(u'\0');
    ManagedStringHeader* number = nul == std::u16string_view::npos ? text : NewText(view.substr(0, nul));
    // A failed parse gives 0, so the caller cannot tell it from a real zero. "12.5" fails because
    // the Integer style takes no decimal point, and "2147483648" fails because it is one past the
    // int32 range.
    if (!System_Int32_TryParse_String_NumberStyles_IFormatProvider(number, System_Globalization_NumberStyles_Integer, nullptr, &value, nullptr))
        return 0;
    return value;
}

void Game_DocumentNode_SetIntValue(Game_DocumentNode* receiver, int32_t value, const VmMethodRecord*)
{
    // ToString takes a pointer to the boxed form, so the value is wrapped in a local that lives
    // just for this call.
    System_Int32 boxed{value};
    SetTextOf(receiver, System_Int32_ToString(&boxed, nullptr));
}

namespace
{
// The most lenient number style in the current culture; 0 when the text does not parse.
template <typename Number, typename TryParse>
Number LenientNumber(Game_DocumentNode* node, TryParse tryParse)
{
    ManagedStringHeader* text = TextOf(node);
    Number value = 0;
    // Any also admits exponents, thousands separators, parentheses and currency signs: "1e3" reads
    // as 1000 and "(5)" as -5, where IntValue gives 0 for both. The null provider selects the
    // current culture.
    if (text == nullptr || !tryParse(text, System_Globalization_NumberStyles_Any, nullptr, &value, nullptr))
        return 0;
    return value;
}

// General format with the given digits ("G7", "G15"), current culture.
template <typename Boxed, typename Number, typename Format>
void SetGeneral(Game_DocumentNode* node, Number number, ManagedStringHeader* format, Format toString)
{
    Boxed boxed{number};
    // Writing and reading both follow the current culture. Under one with a decimal comma 1.5 is
    // stored as "1,5", so it has to be read back under a culture with the same separators.
    SetTextOf(node, toString(&boxed, format, nullptr, nullptr));
}
} // namespace

float Game_DocumentNode_FloatValue(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    return LenientNumber<float>(receiver, System_Single_TryParse_String_NumberStyles_IFormatProvider);
}

void Game_DocumentNode_SetFloatValue(Game_DocumentNode* receiver, float value, const VmMethodRecord*)
{
    // Seven significant digits are kept: 1.23456789 is stored as "1.234568", and FloatValue reads
    // that rounded number back.
    SetGeneral<System_Single>(receiver, value, Game_DocumentNode_SetFloatValue_Uses().Str_G7, System_Single_ToString_String_IFormatProvider);
}

double Game_DocumentNode_DoubleValue(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    return LenientNumber<double>(receiver, System_Double_TryParse_String_NumberStyles_IFormatProvider);
}

void Game_DocumentNode_SetDoubleValue(Game_DocumentNode* receiver, double value, const VmMethodRecord*)
{
    // Fifteen significant digits are kept, so the sum 0.1 + 0.2 is stored as "0.3" and its last
    // binary digits are gone.
    SetGeneral<System_Double>(receiver, value, Game_DocumentNode_SetDoubleValue_Uses().Str_G15, System_Double_ToString_String_IFormatProvider);
}

// The words True and False in any letter case after trimming; otherwise any non-empty text is true.
bool Game_DocumentNode_BoolValue(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    // View turns a null text into an empty one, so a node without text falls through both word
    // tests and reads as false.
    const std::u16string_view text = View(TextOf(receiver));
    const std::u16string_view trimmed = Trimmed(text);
    if (SameWordIgnoringCase(trimmed, u"true"))
        return true;
    if (SameWordIgnoringCase(trimmed, u"false"))
        return false;
    // Tests the untrimmed text, so a single space counts as true. So do "0" and "no", because
    // False is the only word that reads as false.
    return !text.empty();
}

void Game_DocumentNode_SetBoolValue(Game_DocumentNode* receiver, bool value, const VmMethodRecord*)
{
    // These are words BoolValue recognises, so a stored boolean reads back unchanged whatever the
    // culture.
    SetTextOf(receiver, NewText(value ? std::u16string_view(u"True") : std::u16string_view(u"False")));
}

Game_ArrayNode* Game_DocumentNode_GetArrayNode(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    // A type test, not a conversion: a node of another kind gives null, and no array is built from
    // it.
    return reinterpret_cast<Game_ArrayNode*>(corvan::vm::IsInstByDepth(&receiver->object, Game_DocumentNode_GetArrayNode_Uses().ArrayNode));
}

Game_ObjectNode* Game_DocumentNode_GetObjectNode(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<Game_ObjectNode*>(corvan::vm::IsInstByDepth(&receiver->object, Game_DocumentNode_GetObjectNode_Uses().ObjectNode));
}

void Game_DocumentNode_WriteBinary(Game_DocumentNode*, System_IO_BinaryWriter*, const VmMethodRecord*)
{
}

// --- Statics --------------------------------------------------------------------------------------------------------

Game_ValueNode* Game_DocumentNode_FromText(ManagedStringHeader* text, const VmMethodRecord*)
{
    return NewValue(Game_DocumentNode_FromText_Uses().ValueNode, text);
}

ManagedStringHeader* Game_DocumentNode_ToPlainText(Game_DocumentNode* node, const VmMethodRecord*)
{
    // Comparing with null through SameNode catches both a null node and a placeholder, so TextOf
    // below is reached only with a real node.
    if (Game_DocumentNode_SameNode(node, nullptr, nullptr))
        return nullptr;
    return TextOf(node);
}

// Not symmetric: a placeholder on the left equals none on the right.
bool Game_DocumentNode_SameNode(Game_DocumentNode* left, Game_DocumentNode* right, const VmMethodRecord*)
{
    // Applies only when right is null. For a placeholder p, SameNode(p, null) is true, while
    // SameNode(null, p) falls to the pointer comparison and is false.
    if (right == nullptr && IsPending(left, Game_DocumentNode_SameNode_Uses().PendingNode))
        return true;
    // Identity, not content: two separate value nodes holding the same text are different.
    return left == right;
}

bool Game_DocumentNode_NotSameNode(Game_DocumentNode* left, Game_DocumentNode* right, const VmMethodRecord*)
{
    // Inherits the asymmetry of SameNode, so the order of the arguments matters here as well.
    return !Game_DocumentNode_SameNode(left, right, nullptr);
}

Game_DocumentNode* Game_DocumentText_Parse(ManagedStringHeader* text, const VmMethodRecord*)
{
    return Game_DocumentNode_Parse(text, nullptr);
}
