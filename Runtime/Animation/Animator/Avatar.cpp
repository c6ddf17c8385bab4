/*
 * Turns the stored bytes into one checked constant and keeps the bound Animators in step with it.
 * PostLoad and SetStored both go through Load, which drops the old constant, reads and checks a
 * new one, publishes it in m_Constant and only then has Animators bind over it. Release goes the
 * other way: unpublish, make Animators let go, free.
 */
#include "Runtime/Animation/Animator/Avatar.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Avatar, 1234, &ProduceNativeObject<Avatar>, nullptr, nullptr, nullptr)

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

namespace
{
// Every Animator bound over the constant binds again: it holds pointers into it.
void ForgetConstant(const movrel::AvatarConstant* constant)
{
    // With nothing loaded there is nothing to let go of, so a first load skips this search through
    // the Animators.
    if (constant == nullptr)
        return;
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(Animator::GetTypeRecordStatic(), animators, false);
    for (Object* object : animators)
        static_cast<Animator*>(object)->ForgetAvatarConstant(constant);
}
// Every bound Animator that plays this avatar takes its new constant (one bound before it loaded played none).
void TakeNewConstant(const Avatar& avatar)
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(Animator::GetTypeRecordStatic(), animators, false);
    for (Object* object : animators)
    {
        auto* animator = static_cast<Animator*>(object);
        // An Animator already bound over this very constant is left alone; one without avatar
        // records, or with another constant in them, binds again.
        if (animator->GetAvatarObject() == &avatar && animator->IsBound() &&
            (animator->GetAvatarRecords() == nullptr || animator->GetAvatarRecords()->constant != avatar.GetConstant()))
            animator->Rebind();
    }
}
}  // namespace

Avatar::~Avatar() { Release(); }

void Avatar::ReleaseBeforeDestroy()
{
    Release();
    NamedObject::ReleaseBeforeDestroy();
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Avatar", m_ConstantBytes);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Avatar)

void Avatar::PostLoad(int mode)
{
    Load();
    NamedObject::PostLoad(mode);
}

bool Avatar::SetStored(const dynamic_array<uint8_t>& constantBytes)
{
    m_ConstantBytes = constantBytes;
    return Load();
}

void Avatar::Release()
{
    // The order matters: the member is null before Animators are told, so one that asks
    // GetConstant while letting go gets null and not the block about to be freed. The block is
    // freed last because Animators hold pointers into it until then.
    movrel::AvatarConstant* old = m_Constant;
    m_Constant = nullptr;
    ForgetConstant(old);
    m_Allocator.Deallocate(old);
}

bool Avatar::Load()
{
    // Released first, so a load that fails below leaves no constant instead of the previous one.
    Release();
    const core::string what = "Avatar '" + GetName() + "'";
    if (m_ConstantBytes.empty())
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s: it stores no avatar; it plays as no avatar",
                               what.c_str());
        return false;
    }
    movrel::AvatarConstant* constant = movrel::ReadRecord<movrel::AvatarConstant>(
        m_ConstantBytes.begin(), m_ConstantBytes.size(), m_Allocator, what.c_str());
    if (constant == nullptr)
        return false;
    if (!movrel::AvatarConstantIsSound(*constant))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "%s: stored avatar is corrupt: its skeleton, poses, human description and maps do not "
                               "hold together; it plays as no avatar",
                               what.c_str());
        // Not published yet, so no Animator can hold it and it is freed without ForgetConstant.
        m_Allocator.Deallocate(constant);
        return false;
    }
    // Set before the call below, which compares each Animator's constant with GetConstant.
    m_Constant = constant;
    TakeNewConstant(*this);
    return true;
}
