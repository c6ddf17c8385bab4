// Instance identifiers that native code keeps alive through the unused-asset collection: AssetReference handles
// count them in AssetReferenceStorage, whose mark callback makes every counted identifier a root.
#pragma once
#include <cstdint>

namespace AssetReferenceStorage
{
void AddReference(int32_t instanceID);
void RemoveReference(int32_t instanceID);
// 0 when the identifier is not held.
int32_t GetReferenceCount(int32_t instanceID);
// Registers the storage's mark callback (once; start-up and tests) and removes it again with every count.
void Install();
void Uninstall();
}  // namespace AssetReferenceStorage

class AssetReference
{
public:
    AssetReference() = default;
    explicit AssetReference(int32_t instanceID) : m_InstanceID(instanceID)
    {
        if (m_InstanceID != 0)
            AssetReferenceStorage::AddReference(m_InstanceID);
    }
    AssetReference(const AssetReference& other) : AssetReference(other.m_InstanceID) {}
    AssetReference& operator=(const AssetReference& other)
    {
        if (other.m_InstanceID == m_InstanceID)
            return *this;
        if (m_InstanceID != 0)
            AssetReferenceStorage::RemoveReference(m_InstanceID);
        m_InstanceID = other.m_InstanceID;
        if (m_InstanceID != 0)
            AssetReferenceStorage::AddReference(m_InstanceID);
        return *this;
    }
    ~AssetReference()
    {
        if (m_InstanceID != 0)
            AssetReferenceStorage::RemoveReference(m_InstanceID);
    }
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    int32_t m_InstanceID = 0;
};
