/*
 * Maps a class and a message to the function that handles it, and sends messages to objects
 * through that map. The table is indexed by runtime type index and, within a class, by message
 * number. The order of use is Setup, then the registrations, then Build, which hands handlers down
 * to derived classes and works out which class supports which message. After that
 * SendMessageToObject can look up the receiver's class and dispatch.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

MessageHandlerTable::MessageHandlerTable()
    : m_Registry(nullptr), m_Root(nullptr), m_ClassCount(0), m_MessageCount(0)
{
}

MessageHandlerTable::~MessageHandlerTable()
{
    Clear();
}

// Numbering the message keys belongs here because RegisterHandler refuses a key whose index is
// still negative.
void MessageHandlerTable::Setup(TypeRegistry* registry, const TypeRecord* root)
{
    m_Registry = registry;
    m_Root = root;
    FinalizeMessageKeys();
}

const TypeRecord* MessageHandlerTable::TypeAt(uint32_t classIndex) const
{
    const RuntimeTypeTable& table = m_Registry != nullptr ? m_Registry->GetOwnRuntimeTypeTable() : TypeRegistry::GetRuntimeTypeTable();
    return classIndex < static_cast<uint32_t>(table.count) ? table.types[classIndex] : nullptr;
}

// The answer points into m_Classes and holds only until the next call that enlarges the table.
// Null means the type has no index, which has then been logged.
MessageHandlerTable::ClassEntry* MessageHandlerTable::EntryFor(const TypeRecord* type)
{
    if (type == nullptr || type->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
    {
        VELMO_LOG_ERROR("A message handler was registered for a class without a runtime type index.");
        return nullptr;
    }
    size_t needed = static_cast<size_t>(type->runtimeTypeIndex) + 1;
    // Makes room for the root's whole range at once, so that descendants which register nothing
    // still have an entry for Build to fill by inheritance. A root at index 10 with a
    // descendantCount of 5 gives at least 15 entries.
    if (m_Root != nullptr && m_Root->runtimeTypeIndex != kUndefinedRuntimeTypeIndex)
    {
        const size_t rootEnd = static_cast<size_t>(m_Root->runtimeTypeIndex) + m_Root->descendantCount;
        if (rootEnd > needed)
            needed = rootEnd;
    }
    if (m_Classes.size() < needed)
        m_Classes.resize(needed);
    return &m_Classes[type->runtimeTypeIndex];
}

void MessageHandlerTable::RegisterHandler(const TypeRecord* type, const MessageKey& key, MessageHandlerFunction handler,
                                          const TypeRecord* expectedParameterType)
{
    if (key.index < 0)
    {
        VELMO_LOG_ERROR_FORMAT("The message %s was registered with a handler before the messages were numbered.", key.name);
        return;
    }
    ClassEntry* entry = EntryFor(type);
    if (entry == nullptr)
        return;
    const size_t place = static_cast<size_t>(key.index);
    // The two arrays grow together and share one index; message 4 on an empty entry makes five
    // places, the unused ones null. Registering the same message again replaces the earlier
    // handler.
    if (entry->handlers.size() <= place)
    {
        entry->handlers.resize(place + 1, nullptr);
        entry->expectedTypes.resize(place + 1, nullptr);
    }
    entry->handlers[place] = handler;
    entry->expectedTypes[place] = expectedParameterType;
}

void MessageHandlerTable::RegisterDefaultHandler(const TypeRecord* type, MessageHandlerFunction handler, DefaultHandlerQuery query)
{
    ClassEntry* entry = EntryFor(type);
    if (entry == nullptr)
        return;
    entry->defaultHandler = handler;
    entry->defaultQuery = query;
}

void MessageHandlerTable::Build()
{
    // Inheritance: the nearest ancestor fills a place first, so an override deeper in the tree wins.
    for (size_t i = 0; i < m_Classes.size(); ++i)
    {
        ClassEntry& entry = m_Classes[i];
        const TypeRecord* type = TypeAt(static_cast<uint32_t>(i));
        // The walk covers the whole chain of bases, so the result does not depend on the order of
        // the classes. If A and its child B both handle a message, B's child C meets B first and
        // keeps B's handler.
        for (const TypeRecord* ancestor = type != nullptr ? type->base : nullptr; ancestor != nullptr; ancestor = ancestor->base)
        {
            const size_t ancestorIndex = ancestor->runtimeTypeIndex;
            if (ancestorIndex >= m_Classes.size() || ancestorIndex == i)
                continue;
            const ClassEntry& from = m_Classes[ancestorIndex];
            if (entry.handlers.size() < from.handlers.size())
            {
                entry.handlers.resize(from.handlers.size(), nullptr);
                entry.expectedTypes.resize(from.handlers.size(), nullptr);
            }
            for (size_t j = 0; j < from.handlers.size(); ++j)
                if (entry.handlers[j] == nullptr && from.handlers[j] != nullptr)
                {
                    entry.handlers[j] = from.handlers[j];
                    entry.expectedTypes[j] = from.expectedTypes[j];
                }
            // Handler and query are taken over as a pair, so a class with its own default handler
            // never gets an ancestor's query.
            if (entry.defaultHandler == nullptr && from.defaultHandler != nullptr)
            {
                entry.defaultHandler = from.defaultHandler;
                entry.defaultQuery = from.defaultQuery;
            }
        }
    }

    m_ClassCount = static_cast<int32_t>(m_Classes.size());
    m_MessageCount = static_cast<int32_t>(MessageKeyCount());
    const size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    // Emptied first because resize sets only new words to zero, and bits from an earlier Build
    // would survive. The word count is rounded up: 3 classes and 11 messages need 33 bits, hence
    // (33 + 31) / 32 = 2 words.
    m_SupportBits.clear();
    m_SupportBits.resize((bitCount + 31) / 32, 0u);

    for (int32_t j = 0; j < m_MessageCount; ++j)
    {
        const MessageKey* key = MessageKeyAt(static_cast<size_t>(j));
        for (int32_t i = 0; i < m_ClassCount; ++i)
        {
            const ClassEntry& entry = m_Classes[i];
            const bool hasHandler = static_cast<size_t>(j) < entry.handlers.size() && entry.handlers[j] != nullptr;
            // A default handler counts only for messages marked for scripts; a specific handler
            // counts for any message.
            bool supported = hasHandler || (entry.defaultHandler != nullptr && (key->options & kMessageSendToScripts) != 0);
            // A null expected type skips the check. A mismatch withdraws support for this message
            // altogether, even where the class also has a default handler.
            if (supported && hasHandler && entry.expectedTypes[j] != nullptr && entry.expectedTypes[j] != key->parameterType)
            {
                ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                       "The message: %s in the class with type index: %d uses a parameter type that is different from the message's parameter type: %s != %s.",
                                       key->name, i, entry.expectedTypes[j]->className,
                                       key->parameterType != nullptr ? key->parameterType->className : "null");
                supported = false;
            }
            if (supported)
            {
                // Bits are grouped by message, one per class. With 40 classes, class 5 and message
                // 2 give bit 5 + 40 * 2 = 85, which is bit 21 of word 2.
                const size_t bit = static_cast<size_t>(i) + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(j);
                m_SupportBits[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

// Leaves no entries, so the lookups below answer false and Dispatch does nothing until the table
// is filled again.
void MessageHandlerTable::Clear()
{
    m_Registry = nullptr;
    m_Root = nullptr;
    m_SupportBits.free_storage();
    m_Classes.free_storage();
    m_ClassCount = 0;
    m_MessageCount = 0;
}

// After Build this is also true for an inherited handler. The parameter type check plays no part
// here.
bool MessageHandlerTable::HasSpecificHandler(uint32_t classIndex, const MessageKey& key) const
{
    if (classIndex >= m_Classes.size() || key.index < 0)
        return false;
    const ClassEntry& entry = m_Classes[classIndex];
    return static_cast<size_t>(key.index) < entry.handlers.size() && entry.handlers[key.index] != nullptr;
}

bool MessageHandlerTable::HasDefaultHandler(uint32_t classIndex) const
{
    return classIndex < m_Classes.size() && m_Classes[classIndex].defaultHandler != nullptr;
}

bool MessageHandlerTable::QueryDefaultHandler(Object* receiver, uint32_t classIndex, const MessageKey& key, MessageData& data) const
{
    if (classIndex >= m_Classes.size())
        return false;
    const ClassEntry& entry = m_Classes[classIndex];
    return entry.defaultHandler != nullptr && entry.defaultQuery != nullptr && entry.defaultQuery(receiver, key.index, data);
}

// A specific handler goes before the default one. Neither the support bits nor the message's
// options are looked at here, which is why SendMessageToObject asks HasHandler first.
void MessageHandlerTable::Dispatch(Object* receiver, uint32_t classIndex, const MessageKey& key, MessageData& data) const
{
    if (classIndex >= m_Classes.size())
        return;
    const ClassEntry& entry = m_Classes[classIndex];
    MessageHandlerFunction handler = entry.defaultHandler;
    if (key.index >= 0 && static_cast<size_t>(key.index) < entry.handlers.size() && entry.handlers[key.index] != nullptr)
        handler = entry.handlers[key.index];
    if (handler != nullptr)
        handler(receiver, key.index, data);
}

MessageHandlerTable& MessageHandlerTableInstance()
{
    // Made on the first call and empty until Setup and the registrations have run.
    static MessageHandlerTable s_Table;
    return s_Table;
}

// An object whose class does not handle the message is passed over silently, with data left as it
// was.
void SendMessageToObject(Object& object, const MessageKey& key, MessageData& data)
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    const uint32_t classIndex = object.GetRuntimeTypeIndex();
    if (table.HasHandler(classIndex, key))
        table.Dispatch(&object, classIndex, key, data);
}
