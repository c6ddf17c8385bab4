#include "Runtime/Animation/Animator/AnimatorMessages.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

MessageKey kOnDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageNoOptions);
MessageKey kOnDidModifyOverrideClip("OnDidModifyOverrideClip", kMessageNoOptions);
MessageKey kOnDidModifyMotion("OnDidModifyMotion", kMessageNoOptions);
MessageKey kOnDidDeleteMotion("OnDidDeleteMotion", kMessageNoOptions);
MessageKey kOnDidModifyAvatar("OnDidModifyAvatar", kMessageNoOptions);
MessageKey kOnAnimatorMove("OnAnimatorMove", kMessageSendToScripts);
MessageKey kOnAnimatorIK("OnAnimatorIK", kMessageSendToScripts, IntValueType(), "int");

namespace
{
constexpr int32_t kRendererClassID = 25;

// What the Animator bound from its controller, clips or avatar is stale: it binds again when it next needs to.
// An Animator here has no override clips and no dependents, so clearing is all there is.
void ClearAnimatorBindings(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// A changed controller also takes the controller playable the Animator made for it: binding makes it again.
void DropAnimatorController(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->OnControllerModified();
}

// A renderer added to the GameObject changes what the Animator's culling watches.
void SetupCullingForRenderer(Object* receiver, int, MessageData& data)
{
    const TypeRecord* renderer = FindTypeByClassID(kRendererClassID);
    Object* added = data.objectValue;
    if (renderer == nullptr || added == nullptr || !added->IsDerivedFrom(renderer))
        return;
    static_cast<Animator*>(receiver)->SetupCulling();
}
} // namespace

void RegisterAnimatorMessageHandlers()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    const TypeRecord* animator = Animator::GetTypeRecordStatic();
    table.RegisterHandler(animator, kOnDidModifyAnimatorController, &DropAnimatorController, nullptr);
    table.RegisterHandler(animator, kOnDidModifyOverrideClip, &ClearAnimatorBindings, nullptr);
    table.RegisterHandler(animator, kOnDidModifyMotion, &ClearAnimatorBindings, nullptr);
    table.RegisterHandler(animator, kOnDidDeleteMotion, &ClearAnimatorBindings, nullptr);
    table.RegisterHandler(animator, kOnDidModifyAvatar, &ClearAnimatorBindings, nullptr);
    table.RegisterHandler(animator, kOnDidAddComponent, &SetupCullingForRenderer, Velmo::Component::GetTypeRecordStatic());
}
