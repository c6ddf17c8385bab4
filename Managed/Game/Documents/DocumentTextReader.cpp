// The document text reader: one pass over the UTF-16 units, building arrays, objects and values (every scalar kept as
// its text). Lenient by design (see docs/documents.md): bracket kinds are not matched, unclosed containers are no
// error, a value completes only at a comma or a closing bracket. Nesting beyond kMaxDepth raises
// DocumentDepthException before the container is made. A key is what its quotes hold: white space written inside
// them is the key's own, wherever its member ends, so every key the writers write reads back as it was.
#include "Managed/Game/Documents/DocumentSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

using namespace game::documents;

namespace
{
// Gives 0 to 15 for either letter case and -1 for anything else, which the caller must test before
// using the result.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Holds the state of one parse. Units gather in token, a colon moves them to tokenName, and a
// comma or closing bracket turns the pair into a member of current. Every delimiter handler clears
// what it has used, so nothing leaks into the next member.
struct Reader
{
    NodeClasses classes;
    VmClassRecord* errorClass;
    VmClassRecord* depthClass;
    ManagedArrayHeader* stack; // the open containers, kept in managed memory so the collector sees them
    // Counts the open containers and is also the next free slot in stack; the innermost open one
    // is at depth - 1.
    int32_t depth = 0;
    // The container that receives members. It keeps pointing at the root after the last bracket
    // closes, which is how Run can return it.
    Game_DocumentNode* current = nullptr;
    bool currentIsArray = false;
    std::u16string token, tokenName;
    bool quoted = false;
    // Where the units collected inside quotes begin and end in `token` (and in `tokenName` once a colon took it):
    // only white space outside that span is trimmed from a key.
    static constexpr size_t kNone = std::u16string::npos;
    size_t quotedBegin = kNone, quotedEnd = 0, nameQuotedBegin = kNone, nameQuotedEnd = 0;

    [[noreturn]] void Fail(const std::string& message) { RaiseDocumentError<Game_DocumentException>(errorClass, message); }

    // Copies token, so it has to run before ClearToken. Unlike a key, a value is not trimmed here.
    Game_DocumentNode* Value() { return Base(NewValue(classes.value, NewText(token))); }

    void Put(char16_t c)
    {
        // The begin is set once, at the first quoted unit, while the end moves with each one. Two
        // quoted runs in one token therefore form a single span that includes whatever lies
        // between them.
        if (quoted && quotedBegin == kNone)
            quotedBegin = token.size();
        token += c;
        if (quoted)
            quotedEnd = token.size();
    }
    void ClearToken()
    {
        token.clear();
        quotedBegin = kNone;
        quotedEnd = 0;
    }
    void TakeName()
    {
        // The name and its span must be taken before ClearToken resets them. A second colon
        // replaces the name: {a:b:1} yields the key b.
        tokenName = token;
        nameQuotedBegin = quotedBegin;
        nameQuotedEnd = quotedEnd;
        ClearToken();
    }
    void ClearName()
    {
        tokenName.clear();
        nameQuotedBegin = kNone;
        nameQuotedEnd = 0;
    }
    // The pending key without the white space around its quotes.
    std::u16string_view Key() const
    {
        const std::u16string_view name = tokenName;
        size_t begin = 0, end = name.size();
        // With no quoted units the begin is kNone and the end 0, so both loops may trim freely.
        // For U+00A0 followed by "a " in quotes the span is 1 to 3: the outer space goes, the one
        // after a stays, and the key has two units.
        while (begin < end && begin < nameQuotedBegin && IsSpace(name[begin]))
            ++begin;
        while (end > begin && end > nameQuotedEnd && IsSpace(name[end - 1]))
            --end;
        return name.substr(begin, end - begin);
    }

    void AddTo(std::u16string_view key, Game_DocumentNode* node)
    {
        // The cast holds only when current is a non-null object. Callers rule out arrays first,
        // and Open makes no third kind.
        Game_ObjectNode_AddMember(reinterpret_cast<Game_ObjectNode*>(current), NewText(key), node, nullptr);
    }

    void SetCurrent(Game_DocumentNode* node)
    {
        current = node;
        currentIsArray = node != nullptr && AsArray(node, classes) != nullptr;
    }

    void Open(bool object)
    {
        // The stack has kMaxDepth slots, so this test also keeps the store below in range: the
        // 256th nested container takes slot 255 and the 257th raises.
        if (depth >= kMaxDepth)
            RaiseTooDeep(depthClass);
        Game_DocumentNode* made = object ? Base(NewObjectNode(classes.object)) : Base(NewArray(classes.array));
        if (current != nullptr)
        {
            // The view points into tokenName, so ClearName must wait until the key has been used.
            // A container without a key inside an object is not attached, but it is still pushed
            // so that its closing bracket balances.
            const std::u16string_view key = Key();
            if (currentIsArray)
                Game_ArrayNode_AddMember(reinterpret_cast<Game_ArrayNode*>(current), nullptr, made, nullptr);
            else if (!key.empty())
                AddTo(key, made);
        }
        corvan::vm::StoreArrayReference(stack, depth++, &made->object);
        ClearName();
        // Units collected before an opening bracket are dropped: [x[1]] reads as [[1]].
        ClearToken();
        SetCurrent(made);
    }

    void Close(int64_t at)
    {
        if (depth == 0)
            Fail("A closing bracket at character " + std::to_string(at) + " has no open container.");
        --depth;
        // Completes the last member, which has no comma after it. An empty token adds nothing, so
        // [1,] holds one item.
        if (!token.empty())
        {
            const std::u16string_view key = Key();
            if (currentIsArray)
                Game_ArrayNode_AddMember(reinterpret_cast<Game_ArrayNode*>(current), nullptr, Value(), nullptr);
            else if (!key.empty())
                AddTo(key, Value());
        }
        ClearName();
        // Returns to the parent. At depth 0 there is none, and current stays on the root just
        // closed.
        if (depth > 0)
            SetCurrent(corvan::vm::LoadArrayElement<Game_DocumentNode*>(stack, depth - 1));
        ClearToken();
    }

    void Comma()
    {
        // The token is also empty right after a nested container closes. In [[1],2] the first
        // outer comma adds nothing, because Open has already attached the inner array.
        if (!token.empty())
        {
            if (currentIsArray)
                Game_ArrayNode_AddMember(reinterpret_cast<Game_ArrayNode*>(current), nullptr, Value(), nullptr);
            else if (!tokenName.empty())
            {
                // Reached by text such as a:1, outside any bracket. Close needs no such test,
                // since a depth above zero means current is set.
                if (current == nullptr)
                    Fail("A named value comes before any container was opened.");
                const std::u16string_view key = Key();
                if (!key.empty())
                    AddTo(key, Value());
            }
        }
        ClearName();
        ClearToken();
    }

    Game_DocumentNode* Run(std::u16string_view text)
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            switch (c)
            {
            case u'{':
            case u'[':
                if (quoted)
                    Put(c);
                else
                    Open(c == u'{');
                break;
            case u'}':
            case u']':
                if (quoted)
                    Put(c);
                else
                    Close(static_cast<int64_t>(i));
                break;
            case u':':
                if (quoted)
                    Put(c);
                else
                    TakeName();
                break;
            // The quote itself is not stored; it only switches how delimiters and blanks are
            // treated until the next unescaped quote.
            case u'"': quoted = !quoted; break;
            case u',':
                if (quoted)
                    Put(c);
                else
                    Comma();
                break;
            case u'\r':
            case u'\n': break;
            case u' ':
            case u'\t':
                if (quoted)
                    Put(c);
                break;
            case u'\\':
                // Steps onto the escaped unit. Outside quotes both the backslash and that unit are
                // skipped.
                ++i;
                if (!quoted)
                    break;
                if (i >= text.size())
                    Fail("The document text ends inside an escape.");
                switch (text[i])
                {
                case u't': Put(u'\t'); break;
                case u'r': Put(u'\r'); break;
                case u'n': Put(u'\n'); break;
                case u'b': Put(u'\b'); break;
                case u'f': Put(u'\f'); break;
                case u'u':
                {
                    // At this point i is on the u, so the last digit is at i + 4 and must lie
                    // inside the text.
                    if (i + 4 >= text.size())
                        Fail("A \\u escape at character " + std::to_string(i) + " has fewer than four digits.");
                    int code = 0;
                    for (size_t k = 1; k <= 4; ++k)
                    {
                        const int digit = HexDigit(text[i + k]);
                        if (digit < 0)
                            Fail("A \\u escape at character " + std::to_string(i) + " holds a character that is not a hexadecimal digit.");
                        code = code * 16 + digit;
                    }
                    Put(static_cast<char16_t>(code));
                    // Stops on the last digit; the loop's own increment then moves past it.
                    i += 4;
                    break;
                }
                default: Put(text[i]);
                }
                break;
            default: Put(c);
            }
        }
        if (quoted)
            Fail("The document text ends inside quotes.");
        // Null when no container was opened, as for empty text or a bare 12. If containers are
        // left open, this is the innermost open one, not the root.
        return current;
    }
};
} // namespace

Game_DocumentNode* Game_DocumentNode_Parse(ManagedStringHeader* text, const VmMethodRecord*)
{
    // Null raises, while empty text is accepted and gives null.
    if (text == nullptr)
        corvan::classlib::RaiseArgumentNull("text");
    const auto uses = Game_DocumentNode_Parse_Uses();
    // The braces fill the fields in declaration order, so moving a field in Reader means changing
    // this list. Each parse allocates its own full-size stack.
    Reader reader{ClassesOf(uses), uses.DocumentException, uses.DocumentDepthException,
                  corvan::vm::CodegenNewVector(uses.System_Object_Array, kMaxDepth), 0, nullptr, false, {}, {}};
    return reader.Run(View(text));
}
