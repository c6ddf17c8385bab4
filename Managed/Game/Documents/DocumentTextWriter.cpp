// The document tree's text writers, compact and indented, and the escaping they share. Every value is written as a
// quoted text; the nesting they walk is bounded so that a tree built by hand (or one holding itself) raises
// DocumentDepthException instead of exhausting the native stack.
#include "Managed/Game/Documents/DocumentSupport.h"

#include "Managed/mscorlib/System/LibraryErrors.h"

namespace game::documents
{
namespace
{
// The writers' pieces. The openers are short enough that the "longer than 2 (3)" tests below leave the separator
// out exactly before the first element.
constexpr std::u16string_view kArrayOpener = u"[";
constexpr std::u16string_view kArrayCloser = u"]";
constexpr std::u16string_view kObjectOpener = u"{";
constexpr std::u16string_view kObjectCloser = u"}";
constexpr std::u16string_view kSeparator = u",";
constexpr std::u16string_view kLineBreak = u"\n";
constexpr std::u16string_view kIndentUnit = u"\t";
constexpr std::u16string_view kCompactKeyEnd = u"\":";
constexpr std::u16string_view kIndentedKeyEnd = u"\": ";

void Escape(std::u16string& out, std::u16string_view text)
{
    for (const char16_t c : text)
    {
        switch (c)
        {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\f': out += u"\\f"; break;
        case u'\r': out += u"\\r"; break;
        default: out += c;
        }
    }
}

void EscapeChecked(std::u16string& out, const ManagedStringHeader* text)
{
    if (text == nullptr)
        corvan::classlib::RaiseArgumentNull("text");
    Escape(out, View(text));
}

struct Writer
{
    const NodeClasses& classes;
    VmClassRecord* depthClass;
    std::u16string out;

    // `indent` is null for the compact form; otherwise the indentation of the node's closing bracket.
    void Node(Game_DocumentNode* node, const std::u16string* indent, int32_t depth)
    {
        if (node == nullptr || IsPending(node, classes.pending))
            return;
        if (Game_ValueNode* value = AsValue(node, classes))
        {
            out += u'"';
            EscapeChecked(out, value->m_Text);
            out += u'"';
            return;
        }
        Game_ArrayNode* array = AsArray(node, classes);
        Game_ObjectNode* object = array == nullptr ? AsObject(node, classes) : nullptr;
        if (array == nullptr && object == nullptr)
        {
            // A class of its own deriving from the base writes what its ToText gives.
            out += View(System_Object_ToString_Virtual(node));
            return;
        }
        if (depth >= kMaxDepth)
            RaiseTooDeep(depthClass);
        const size_t start = out.size();
        const std::u16string deeper = indent != nullptr ? *indent + std::u16string(kIndentUnit) : std::u16string();
        const size_t firstTest = indent != nullptr ? 3 : 2;
        out += array != nullptr ? kArrayOpener : kObjectOpener;
        const int32_t count = array != nullptr ? Game_ArrayNode_Count(array, nullptr) : Game_ObjectNode_Count(object, nullptr);
        for (int32_t i = 0; i < count; ++i)
        {
            if (out.size() - start > firstTest)
                out += kSeparator;
            if (indent != nullptr)
            {
                out += kLineBreak;
                out += deeper;
            }
            if (array != nullptr)
                Node(Game_ArrayNode_ItemAt(array, i, nullptr), indent != nullptr ? &deeper : nullptr, depth + 1);
            else
            {
                out += u'"';
                EscapeChecked(out, Game_ObjectNode_KeyAt(object, i, nullptr));
                out += indent != nullptr ? kIndentedKeyEnd : kCompactKeyEnd;
                Node(Game_ObjectNode_ItemAt(object, i, nullptr), indent != nullptr ? &deeper : nullptr, depth + 1);
            }
        }
        if (indent != nullptr)
        {
            out += kLineBreak;
            out += *indent;
        }
        out += array != nullptr ? kArrayCloser : kObjectCloser;
    }
};
} // namespace

std::u16string WriteText(Game_DocumentNode* node, const NodeClasses& classes, const std::u16string* indent, VmClassRecord* depthClass)
{
    Writer writer{classes, depthClass, {}};
    writer.Node(node, indent, 0);
    return std::move(writer.out);
}
} // namespace game::documents

ManagedStringHeader* Game_DocumentNode_EscapeText(ManagedStringHeader* text, const VmMethodRecord*)
{
    std::u16string out;
    game::documents::EscapeChecked(out, text);
    return game::documents::NewText(out);
}
