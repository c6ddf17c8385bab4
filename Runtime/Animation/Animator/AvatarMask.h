// AvatarMask (class 1233, a class of this engine's own): the mask a layer takes, its thirteen body-part bytes and
// its weighted Transform paths below the Animator, stored as they are authored. Its record (AvatarMaskRecord.h) is
// what the layer mixer and the controllers' layers read; stored paths and weights of unequal counts, or body parts
// not thirteen, are reported and read as a mask that lets everything through.
#pragma once
#include "Runtime/Animation/Playables/AvatarMaskRecord.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AvatarMask final : public NamedObject
{
    VELMO_NATIVE_CLASS(AvatarMask)
public:
    AvatarMask(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;

    // Replaces the mask (its elements and body parts).
    void SetRecord(const AvatarMaskRecord& record);
    const AvatarMaskRecord& GetRecord() const { return m_Record; }

private:
    void BuildRecord();

    dynamic_array<uint8_t> m_BodyParts{kMemAnimation};
    dynamic_array<core::string> m_Paths{kMemAnimation};
    dynamic_array<float> m_Weights{kMemAnimation};
    AvatarMaskRecord m_Record;
};
