// MessageHandlerTable: for every native class, the handler of each message it handles, and one
// support bit per (class, message) so that sending a message costs one bit test per component.
// Classes register handlers from their class initialisation; Build then lets subclasses inherit
// their ancestors' handlers and fixes the support bits. Main thread only.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class TypeRegistry;
struct TypeRecord;

typedef void (*MessageHandlerFunction)(Object* receiver, int messageIndex, MessageData& data);
// Whether the receiver's script has a method for the message.
typedef bool (*DefaultHandlerQuery)(Object* receiver, int messageIndex, MessageData& data);

class MessageHandlerTable
{
public:
    MessageHandlerTable();
    ~MessageHandlerTable();
    MessageHandlerTable(const MessageHandlerTable&) = delete;
    MessageHandlerTable& operator=(const MessageHandlerTable&) = delete;

    // Stores the registry and root class, then numbers the message keys (FinalizeMessageKeys).
    void Setup(TypeRegistry* registry, const TypeRecord* root);
    void RegisterHandler(const TypeRecord* type, const MessageKey& key, MessageHandlerFunction handler,
                         const TypeRecord* expectedParameterType);
    void RegisterDefaultHandler(const TypeRecord* type, MessageHandlerFunction handler, DefaultHandlerQuery query);
    // After every class registered its handlers and before any message is sent.
    void Build();
    // Forgets the registry and frees the bit set and every class entry.
    void Clear();

    bool HasHandler(uint32_t classIndex, const MessageKey& key) const
    {
        const uint32_t messageIndex = static_cast<uint32_t>(key.index);
        if (classIndex >= static_cast<uint32_t>(m_ClassCount) || messageIndex >= static_cast<uint32_t>(m_MessageCount))
            return false;
        const size_t bit = classIndex + static_cast<size_t>(m_ClassCount) * messageIndex;
        return (m_SupportBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Turns a class's bit for the key on or off while the game runs (the handler stays registered), so a subsystem
    // can keep its own writes from echoing back to it; outside the table's range nothing changes.
    void SetHandlerBit(uint32_t classIndex, const MessageKey& key, bool handles)
    {
        const uint32_t messageIndex = static_cast<uint32_t>(key.index);
        if (classIndex >= static_cast<uint32_t>(m_ClassCount) || messageIndex >= static_cast<uint32_t>(m_MessageCount))
            return;
        const size_t bit = classIndex + static_cast<size_t>(m_ClassCount) * messageIndex;
        if (handles)
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        else
            m_SupportBits[bit >> 5] &= ~(1u << (bit & 31));
    }
    // A handler of the class itself or inherited (not the default handler).
    bool HasSpecificHandler(uint32_t classIndex, const MessageKey& key) const;
    // The default-handler query's answer; false without a default handler or query.
    bool QueryDefaultHandler(Object* receiver, uint32_t classIndex, const MessageKey& key, MessageData& data) const;
    bool HasDefaultHandler(uint32_t classIndex) const;
    // The class's handler for the key, else its default handler.
    void Dispatch(Object* receiver, uint32_t classIndex, const MessageKey& key, MessageData& data) const;

    int32_t GetClassCount() const { return m_ClassCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }

private:
    struct ClassEntry
    {
        dynamic_array<MessageHandlerFunction> handlers;
        dynamic_array<const TypeRecord*> expectedTypes;
        MessageHandlerFunction defaultHandler = nullptr;
        DefaultHandlerQuery defaultQuery = nullptr;
    };
    ClassEntry* EntryFor(const TypeRecord* type);
    const TypeRecord* TypeAt(uint32_t classIndex) const;

    TypeRegistry* m_Registry;
    const TypeRecord* m_Root;
    dynamic_array<ClassEntry> m_Classes;
    int32_t m_ClassCount;
    int32_t m_MessageCount;
    dynamic_array<uint32_t> m_SupportBits;
};

MessageHandlerTable& MessageHandlerTableInstance();

// Sends to one object, through its own class's handler; nothing when the class does not handle it.
void SendMessageToObject(Object& object, const MessageKey& key, MessageData& data);
