/*
 * Parses XML property list text by recursive descent into a tree of PropertyListNode objects.
 * ParsePropertyList runs a parser over the caller's buffer: ParseDocument skips the header and
 * opens the plist element, and ParseValue reads one value, calling itself for the contents of
 * dictionaries and arrays. A single cursor moves forward through the text, and each helper leaves
 * it just after what it accepted. Any failure travels up as null or false, and each level deletes
 * the node it was building, so the caller gets a whole tree or nothing.
 */
#include "Runtime/PlayerPlatform/PropertyList.h"
#include <cstring>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// Deeper nesting than any real list is refused, so hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 64;

PropertyListNode* NewNode(PropertyListNode::Kind kind)
{
    // The node is built in place in labelled memory, so it has to be released through
    // DeletePropertyList, which pairs the destructor call with FreeWithLabel. A plain delete would
    // not match this allocation.
    void* memory = NewWithLabel(sizeof(PropertyListNode), kMemDefault, alignof(PropertyListNode), __FILE__, __LINE__);
    return new (memory) PropertyListNode(kind);
}
}

void DeletePropertyList(PropertyListNode* node)
{
    if (node == nullptr)
        return;
    node->~PropertyListNode();
    FreeWithLabel(node, kMemDefault);
}

// Children are owned, so deleting the root frees the whole tree. The recursion goes as deep as the
// tree, which kMaxDepth bounds for parsed lists.
PropertyListNode::~PropertyListNode()
{
    for (PropertyListNode* child : m_Children)
        DeletePropertyList(child);
}

const PropertyListNode* PropertyListNode::Find(const char* key) const
{
    if (m_Kind != kDictionary)
        return nullptr;
    // A linear search in the order of the text; when a key occurs twice, the first one wins. The
    // index is shared by both arrays, which is why the parser must keep one key per child.
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (strcmp(m_Keys[i].c_str(), key) == 0)
            return m_Children[i];
    }
    return nullptr;
}

class PropertyListParser
{
public:
    // The text is not copied and needs no terminating zero, since every read is checked against
    // m_End. It must stay alive until parsing ends.
    PropertyListParser(const char* text, size_t length) : m_Cursor(text), m_End(text + length) {}

    PropertyListNode* ParseDocument()
    {
        SkipSpace();
        // The declaration, comments and the document type come before the list.
        while (StartsWith("<?") || StartsWith("<!"))
        {
            if (!SkipPast(StartsWith("<?") ? "?>" : ">"))
                return nullptr;
            SkipSpace();
        }
        Tag tag;
        if (!ReadTag(tag) || tag.closing || strcmp(tag.name, "plist") != 0)
            return nullptr;
        PropertyListNode* value = nullptr;
        // An empty "<plist/>" has no value and so gives null, the same answer as malformed text.
        if (!tag.empty)
        {
            // Exactly one value is accepted: the closing plist tag must follow it. Text after that
            // tag is not looked at.
            value = ParseValue(0);
            if (value == nullptr || !ExpectClosing("plist"))
            {
                // The value may be null here or a complete tree whose closing tag is missing;
                // DeletePropertyList accepts both.
                DeletePropertyList(value);
                return nullptr;
            }
        }
        return value;
    }

private:
    struct Tag
    {
        char name[16];
        bool closing;
        bool empty;
    };

    bool StartsWith(const char* text) const
    {
        const size_t n = strlen(text);
        // The length is compared first, so memcmp cannot read past the end of the buffer.
        return static_cast<size_t>(m_End - m_Cursor) >= n && memcmp(m_Cursor, text, n) == 0;
    }
    void SkipSpace()
    {
        while (m_Cursor < m_End && (*m_Cursor == ' ' || *m_Cursor == '\t' || *m_Cursor == '\n' || *m_Cursor == '\r'))
            ++m_Cursor;
    }
    bool SkipPast(const char* marker)
    {
        const size_t n = strlen(marker);
        while (static_cast<size_t>(m_End - m_Cursor) >= n)
        {
            if (memcmp(m_Cursor, marker, n) == 0)
            {
                m_Cursor += n;
                return true;
            }
            ++m_Cursor;
        }
        m_Cursor = m_End;
        return false;
    }
    // Reads "<name attributes>", "</name>" or "<name/>"; comments before it are skipped.
    bool ReadTag(Tag& tag)
    {
        for (;;)
        {
            SkipSpace();
            if (!StartsWith("<!--"))
                break;
            if (!SkipPast("-->"))
                return false;
        }
        if (m_Cursor >= m_End || *m_Cursor != '<')
            return false;
        ++m_Cursor;
        tag.closing = m_Cursor < m_End && *m_Cursor == '/';
        if (tag.closing)
            ++m_Cursor;
        size_t length = 0;
        while (m_Cursor < m_End && ((*m_Cursor >= 'a' && *m_Cursor <= 'z') || (*m_Cursor >= 'A' && *m_Cursor <= 'Z')))
        {
            // Keeps one byte for the terminating zero: names of up to 15 letters fit, and a
            // sixteenth letter makes the tag fail. The longest name the parser knows, "integer",
            // has seven.
            if (length + 1 >= sizeof(tag.name))
                return false;
            tag.name[length++] = *m_Cursor++;
        }
        tag.name[length] = '\0';
        if (length == 0)
            return false;
        // Attributes are passed over unread: for <plist version="1.0"> the name loop stops at the
        // space and the cursor jumps past the next '>'.
        const char* close = static_cast<const char*>(memchr(m_Cursor, '>', static_cast<size_t>(m_End - m_Cursor)));
        if (close == nullptr)
            return false;
        // A slash directly before the '>' marks an element without content. Callers must then not
        // look for a closing tag.
        tag.empty = close > m_Cursor && close[-1] == '/';
        m_Cursor = close + 1;
        return true;
    }
    bool ExpectClosing(const char* name)
    {
        Tag tag;
        return ReadTag(tag) && tag.closing && strcmp(tag.name, name) == 0;
    }
    // Character data up to the next '<', with the five standard entities decoded.
    bool ReadText(core::string& out)
    {
        while (m_Cursor < m_End && *m_Cursor != '<')
        {
            if (*m_Cursor == '&')
            {
                static const struct
                {
                    const char* entity;
                    char character;
                } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
                // Each entity is decoded once, because the cursor moves past it: "&amp;lt;"
                // becomes the text "&lt;" and not "<". Other references, such as "&#65;", make the
                // whole list fail.
                bool decoded = false;
                for (const auto& e : kEntities)
                {
                    if (StartsWith(e.entity))
                    {
                        out += e.character;
                        m_Cursor += strlen(e.entity);
                        decoded = true;
                        break;
                    }
                }
                if (!decoded)
                    return false;
            }
            else
                out += *m_Cursor++;
        }
        // Text has to be ended by a '<', so input that stops in the middle of an element is
        // refused.
        return m_Cursor < m_End;
    }

    // Returns a new node owned by the caller, or null. The outermost value has depth 0, so depths
    // 0 to 64 are read and a value at depth 65 makes the whole list fail.
    PropertyListNode* ParseValue(int depth)
    {
        if (depth > kMaxDepth)
            return nullptr;
        Tag tag;
        if (!ReadTag(tag) || tag.closing)
            return nullptr;
        const char* name = tag.name;
        if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0)
        {
            // Both "<true/>" and "<true></true>" are accepted. ExpectClosing reads into a tag of
            // its own, so name still points at the opening tag's text.
            if (!tag.empty && !ExpectClosing(name))
                return nullptr;
            PropertyListNode* node = NewNode(PropertyListNode::kBoolean);
            node->m_Bool = name[0] == 't';
            return node;
        }
        if (strcmp(name, "dict") == 0 || strcmp(name, "array") == 0)
        {
            const bool dictionary = name[0] == 'd';
            PropertyListNode* node = NewNode(dictionary ? PropertyListNode::kDictionary : PropertyListNode::kArray);
            if (tag.empty)
                return node;
            for (;;)
            {
                SkipSpace();
                if (StartsWith("</"))
                {
                    if (ExpectClosing(dictionary ? "dict" : "array"))
                        return node;
                    // Leaving the loop by break always means failure: the partly built node is
                    // deleted below together with the children already attached. Success returns
                    // from inside the loop.
                    break;
                }
                if (dictionary)
                {
                    core::string key;
                    Tag keyTag;
                    if (!ReadTag(keyTag) || keyTag.closing || strcmp(keyTag.name, "key") != 0)
                        break;
                    // An empty "<key/>" is allowed and stands for the empty string.
                    if (!keyTag.empty && (!ReadText(key) || !ExpectClosing("key")))
                        break;
                    node->m_Keys.push_back(key);
                }
                PropertyListNode* child = ParseValue(depth + 1);
                if (child == nullptr)
                {
                    // The key was added before its value was parsed, so it is taken back to keep
                    // one key per child.
                    if (dictionary)
                        node->m_Keys.pop_back();
                    break;
                }
                node->m_Children.push_back(child);
            }
            DeletePropertyList(node);
            return nullptr;
        }
        static const struct
        {
            const char* tag;
            PropertyListNode::Kind kind;
        } kScalars[] = {{"string", PropertyListNode::kString}, {"integer", PropertyListNode::kInteger}, {"real", PropertyListNode::kReal},
                        {"data", PropertyListNode::kData},     {"date", PropertyListNode::kDate}};
        for (const auto& scalar : kScalars)
        {
            if (strcmp(name, scalar.tag) != 0)
                continue;
            PropertyListNode* node = NewNode(scalar.kind);
            // The text is stored as written, surrounding spaces included; numbers, dates and data
            // are not checked or converted here. An empty element leaves it empty.
            if (!tag.empty && (!ReadText(node->m_Text) || !ExpectClosing(scalar.tag)))
            {
                DeletePropertyList(node);
                return nullptr;
            }
            return node;
        }
        return nullptr;
    }

    const char* m_Cursor;
    const char* m_End;
};

PropertyListNode* ParsePropertyList(const char* text, size_t length)
{
    if (text == nullptr)
        return nullptr;
    PropertyListParser parser(text, length);
    return parser.ParseDocument();
}
