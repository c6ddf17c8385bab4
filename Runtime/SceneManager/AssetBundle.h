// AssetBundle: the engine object of one opened bundle (a scene bundle opened from its file: AssetBundleLoading.h).
// While it is open, the bundle manager knows its record (its name, scenes, preload table and dependencies); closing or
// destroying the object takes the record out again and unmounts the archive its loader mounted. Unloading unused assets
// never collects a bundle. Made from code only: the native class list has no entry for it, so no stored file makes
// one and type tests go by its record.
#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SceneManager/AssetBundleManager.h"

class AssetBundle : public NamedObject
{
public:
    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;
    // Allocated, constructed and registered under a new instance id.
    static AssetBundle* Create();

    static const TypeRecord* GetTypeRecordStatic();
    const TypeRecord* GetTypeRecord() const override { return GetTypeRecordStatic(); }
    static bool IsBundle(const Object* object) { return object != nullptr && object->GetTypeRecord() == GetTypeRecordStatic(); }

    // The loader's side: the bundle's contents, registered with the bundle manager under the object's name. A
    // second call replaces the first record. With archivePath, that archive (mounted by the loader) is unmounted
    // when the bundle closes.
    void Open(const AssetBundleRecord& contents, const core::string& archivePath = core::string());
    bool IsOpen() const { return m_Open; }
    const AssetBundleRecord& GetRecord() const { return m_Record; }
    // Out of the bundle manager, its archive unmounted: its scenes no longer load (loaded objects stay).
    void Close();

private:
    AssetBundleRecord m_Record;
    core::string m_ArchivePath;
    bool m_Open = false;
};
