/*
 * Ties the lifetime of a bundle's record in the bundle manager to an engine object. Open copies
 * the contents into the object and registers a pointer to that copy; Close, which the destructor
 * also runs, withdraws the pointer before the record can vanish.
 */
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/SceneManager/AssetBundleLoading.h"

const TypeRecord* AssetBundle::GetTypeRecordStatic()
{
    // Not in the class list: the record keeps the unregistered name, under NamedObject.
    static TypeRecord record = [] {
        TypeRecord r;
        r.base = NamedObject::GetTypeRecordStatic();
        return r;
    }();
    return &record;
}

AssetBundle* AssetBundle::Create()
{
    void* block = VELMO_MALLOC_ALIGNED(kMemSceneManager, sizeof(AssetBundle), 16);
    AssetBundle* bundle = new (block) AssetBundle(kMemSceneManager, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(bundle);
    return bundle;
}

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

AssetBundle::~AssetBundle()
{
    Close();
}

void AssetBundle::Open(const AssetBundleRecord& contents, const core::string& archivePath)
{
    Close();
    m_ArchivePath = archivePath;
    m_Record = contents;
    // Set before AddBundle, which files the record under this name; the name in the contents is
    // overwritten, so the object must be named before Open.
    m_Record.name = GetName();
    AssetBundleManagerInstance().AddBundle(&m_Record);
    m_Open = true;
}

void AssetBundle::Close()
{
    // Makes a repeated Close harmless, such as an explicit one followed by the destructor's.
    if (!m_Open)
        return;
    AssetBundleManagerInstance().RemoveBundle(&m_Record);
    m_Open = false;
    if (!m_ArchivePath.empty())
        UnmountAssetBundleArchive(m_ArchivePath);
    m_ArchivePath.clear();
}
