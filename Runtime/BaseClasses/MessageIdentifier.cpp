#include "Runtime/BaseClasses/MessageIdentifier.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace
{
// Made at the first registration (keys register during static initialisation, in any order) and
// kept until the process ends, like the keys themselves.
dynamic_array<MessageKey*>* s_Keys = nullptr;
int32_t s_TrackedCount = 0;

dynamic_array<MessageKey*>& Keys()
{
    if (s_Keys == nullptr)
        s_Keys = VELMO_NEW(dynamic_array<MessageKey*>, kMemDynamicArray)(kMemDynamicArray);
    return *s_Keys;
}

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}
}  // namespace

MessageKey::MessageKey(const char* keyName, int32_t keyOptions, const TypeRecord* keyParameterType,
                       const char* keyScriptParameterTypeName)
    : name(keyName),
      scriptParameterTypeName(keyScriptParameterTypeName),
      index(-1),
      parameterType(keyParameterType),
      options(keyOptions)
{
    Keys().push_back(this);
}

MessageData MessageData::WithInt(const TypeRecord* type, int32_t value)
{
    MessageData data;
    data.type = type;
    data.intValue = value;
    return data;
}

MessageData MessageData::WithFloat(const TypeRecord* type, float value)
{
    MessageData data;
    data.type = type;
    data.floatValue = value;
    return data;
}

MessageData MessageData::WithBool(const TypeRecord* type, bool value)
{
    MessageData data;
    data.type = type;
    data.boolValue = value;
    return data;
}

MessageData MessageData::WithObject(const TypeRecord* type, Object* value)
{
    MessageData data;
    data.type = type;
    data.objectValue = value;
    return data;
}

const dynamic_array<MessageKey*>& MessageKeyList()
{
    return Keys();
}

size_t MessageKeyCount()
{
    return s_Keys != nullptr ? s_Keys->size() : 0;
}

MessageKey* MessageKeyAt(size_t index)
{
    return index < MessageKeyCount() ? (*s_Keys)[index] : nullptr;
}

int32_t TrackedMessageCount()
{
    return s_TrackedCount;
}

MessageKey* FindMessageKey(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (MessageKey* key : Keys())
        if (std::strcmp(key->name, name) == 0)
            return key;
    return nullptr;
}

void FinalizeMessageKeys()
{
    dynamic_array<MessageKey*>& keys = Keys();

    // Each later key is compared with the first key of its name.
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const MessageKey* later = keys[i];
        const MessageKey* first = nullptr;
        for (size_t j = 0; j < i; ++j)
            if (std::strcmp(keys[j]->name, later->name) == 0)
            {
                first = keys[j];
                break;
            }
        if (first == nullptr)
            continue;
        if (first->parameterType != later->parameterType ||
            !SameText(first->scriptParameterTypeName, later->scriptParameterTypeName))
        {
            core::string text("There are conflicting definitions of the message: ", kMemTempAlloc);
            text.append(later->name);
            text.append(". The parameter of one message has to be the same across all definitions of that message.");
            VELMO_LOG_ERROR(text.c_str());
        }
        else if (first->options != later->options)
        {
            core::string text("There are conflicting options of the message: ", kMemTempAlloc);
            text.append(later->name);
            VELMO_LOG_ERROR(text.c_str());
        }
    }

    // Tracked keys first so their indices fit the game objects' 32-bit mask; equal names keep
    // their relative order.
    std::stable_sort(keys.begin(), keys.end(), [](const MessageKey* a, const MessageKey* b) {
        const bool aTracked = (a->options & kMessageTracked) != 0;
        const bool bTracked = (b->options & kMessageTracked) != 0;
        if (aTracked != bTracked)
            return aTracked;
        return std::strcmp(a->name, b->name) < 0;
    });

    s_TrackedCount = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        keys[i]->index = static_cast<int32_t>(i);
        if ((keys[i]->options & kMessageTracked) != 0)
            ++s_TrackedCount;
    }
    VELMO_ASSERT_MSG(s_TrackedCount <= 32, "More than 32 tracked messages: the supported-messages mask cannot hold them.");
}

MessageKey kOnLayersChanged("OnLayersChanged", kMessageNoOptions);
MessageKey kOnCullSceneChanged("OnCullSceneChanged", kMessageNoOptions);
MessageKey kOnDidAddComponent("OnDidAddComponent", kMessageNoOptions, Velmo::Component::GetTypeRecordStatic());
MessageKey kOnDidRemoveComponent("OnDidRemoveComponent", kMessageNoOptions, Velmo::Component::GetTypeRecordStatic());
MessageKey kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageNoOptions, RootMotionDataValueType());
