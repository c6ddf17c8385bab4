// Messages sent to components by name: one static MessageKey per message (name, parameter type,
// options), numbered once at start-up so that handler lookups go by index, and the argument
// record that travels with a message.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct TypeRecord;
class Object;

enum MessageOptions : int32_t
{
    kMessageNoOptions = 0,
    // Script behaviours may receive it through their default handler.
    kMessageSendToScripts = 1 << 0,
    // Script behaviours receive it only while enabled.
    kMessageSendToScriptsOnlyWhenEnabled = 1 << 2,
    // Tracked in the game objects' supported-messages mask.
    kMessageTracked = 1 << 3,
};

struct MessageKey
{
    // Appends the key to the process-wide list; the key must live until the process ends.
    MessageKey(const char* name, int32_t options, const TypeRecord* parameterType = nullptr,
               const char* scriptParameterTypeName = nullptr);
    MessageKey(const MessageKey&) = delete;
    MessageKey& operator=(const MessageKey&) = delete;

    const char* name;
    const char* scriptParameterTypeName;
    int32_t index;  // -1 until the keys are numbered
    const TypeRecord* parameterType;
    int32_t options;
};

// The argument of a message: its type (null: none), an 8-byte value and an optional extra pointer.
struct MessageData
{
    const TypeRecord* type = nullptr;
    union
    {
        int64_t intValue;
        float floatValue;
        bool boolValue;
        Object* objectValue;
        void* pointerValue;
    };
    void* extra = nullptr;

    MessageData() : intValue(0) {}
    static MessageData WithInt(const TypeRecord* type, int32_t value);
    static MessageData WithFloat(const TypeRecord* type, float value);
    static MessageData WithBool(const TypeRecord* type, bool value);
    static MessageData WithObject(const TypeRecord* type, Object* value);
};

// Every key in registration order until FinalizeMessageKeys sorts them (tracked keys first, then
// by name). Empty before the first key is registered.
const dynamic_array<MessageKey*>& MessageKeyList();
size_t MessageKeyCount();
MessageKey* MessageKeyAt(size_t index);
// Number of keys with kMessageTracked, valid after FinalizeMessageKeys.
int32_t TrackedMessageCount();
// The first key of that name, or null.
MessageKey* FindMessageKey(const char* name);

// Logs conflicting definitions of a name, sorts the list and numbers the keys.
void FinalizeMessageKeys();

// The object model's own messages.
extern MessageKey kOnLayersChanged;
extern MessageKey kOnCullSceneChanged;
extern MessageKey kOnDidAddComponent;     // argument: the added component
extern MessageKey kOnDidRemoveComponent;  // argument: the removed component
// Sent by the Animator and answered by the component that moves the object (a body): the frame's RootMotionData.
extern MessageKey kOnAnimatorMoveBuiltin;
