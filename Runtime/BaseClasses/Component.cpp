#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

VELMO_DEFINE_NATIVE_CLASS(Velmo::Component, 2, &ProduceNativeObject<Velmo::Component>, nullptr, nullptr, nullptr)

namespace Velmo
{
Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr)
{
}

Component::~Component()
{
}

void Component::CheckConsistency()
{
    if (m_GameObject == nullptr || m_GameObject->IndexOfComponent(this) >= 0)
        return;
    const core::string text = FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetTypeRecord()->className);
    VELMO_LOG_ERROR_OBJECT(text.c_str(), m_GameObject->GetInstanceID());
    // Appended without its wake: the check runs before the loaded objects wake, and this one's own PostLoad
    // follows. Woken here, it would act on a hierarchy not yet built (a canvas reading its root's matrix).
    m_GameObject->AttachComponentQuiet(this);
    ApplyHideFlags(m_GameObject->GetHideFlags());
    m_GameObject->RefreshSupportedMessages();
}

const char* Component::GetObjectName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetObjectName() : GetTypeRecord()->className;
}

void Component::SetObjectName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetObjectName(name);
}

void Component::SetEnabled(bool)
{
    ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                           "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
                           GetTypeRecord()->className);
}

int32_t Component::GetGameObjectInstanceID() const
{
    return m_GameObject != nullptr ? m_GameObject->GetInstanceID() : 0;
}

void Component::SendMessageAny(const MessageKey& key, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(key, data);
}
}  // namespace Velmo
