/*
 * Keeps a mask in two forms, the stored arrays that are transferred and the record that readers
 * get. Loading builds the record from the arrays, and SetRecord fills the arrays from a record, so
 * a change to the mask's fields has to be made in both directions.
 */
#include "Runtime/Animation/Animator/AvatarMask.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AvatarMask, 1233, &ProduceNativeObject<AvatarMask>, nullptr, nullptr, nullptr)

AvatarMask::AvatarMask(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Goes through SetRecord so that the stored arrays are filled too, not just the record.
    SetRecord(AvatarMaskRecord());
}

template<class TransferFunction>
void AvatarMask::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Mask", m_BodyParts);
    transfer.Align();
    TransferField(transfer, "m_Paths", m_Paths);
    TransferField(transfer, "m_Weights", m_Weights);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AvatarMask)

void AvatarMask::PostLoad(int mode)
{
    BuildRecord();
    NamedObject::PostLoad(mode);
}

void AvatarMask::SetRecord(const AvatarMaskRecord& record)
{
    m_BodyParts.clear_elements();
    for (uint8_t part : record.bodyParts)
        m_BodyParts.push_back(part);
    m_Paths.clear_elements();
    m_Weights.clear_elements();
    // Path and weight are pushed in pairs: index i in both arrays is one element, which
    // BuildRecord relies on.
    for (const AvatarMaskElement& element : record.elements)
    {
        m_Paths.push_back(element.path);
        m_Weights.push_back(element.weight);
    }
    m_Record = record;
}

void AvatarMask::BuildRecord()
{
    // Starting from a default record makes the early return below yield the mask that lets
    // everything through, and keeps a second load from appending to old elements.
    m_Record = AvatarMaskRecord();
    if (m_BodyParts.size() != kMaskPartCount || m_Paths.size() != m_Weights.size())
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "AvatarMask '%s': its stored mask is inconsistent (%zu body parts for %d, %zu paths for "
                               "%zu weights); it lets everything through",
                               GetName().c_str(), m_BodyParts.size(), int(kMaskPartCount), m_Paths.size(),
                               m_Weights.size());
        return;
    }
    // Any nonzero byte counts as on: a stored 255 becomes 1.
    for (int part = 0; part < kMaskPartCount; ++part)
        m_Record.bodyParts[part] = m_BodyParts[part] != 0 ? 1 : 0;
    for (size_t i = 0; i < m_Paths.size(); ++i)
        m_Record.elements.push_back({m_Paths[i], m_Weights[i]});
}
