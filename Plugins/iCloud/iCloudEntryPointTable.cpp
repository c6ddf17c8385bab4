// Every entry point of the plug-in, named once: the launch refers to this table, so a program that launches the
// plug-in links every entry point from its library, and the managed binding finds them among the program's symbols.
#include "Plugins/iCloud/iCloudPlugin.h"

namespace icloud_plugin
{
namespace
{
const void* const kEntryPoints[] = {
    reinterpret_cast<const void*>(&iCloud_Synchronize),       reinterpret_cast<const void*>(&iCloud_GetUbiquityIdentityToken),
    reinterpret_cast<const void*>(&iCloud_HasKey),            reinterpret_cast<const void*>(&iCloud_GetAllKeys),
    reinterpret_cast<const void*>(&iCloud_RemoveAll),         reinterpret_cast<const void*>(&iCloud_RemoveKey),
    reinterpret_cast<const void*>(&iCloud_GetString),         reinterpret_cast<const void*>(&iCloud_SetString),
    reinterpret_cast<const void*>(&iCloud_GetDictionary),     reinterpret_cast<const void*>(&iCloud_SetDictionary),
    reinterpret_cast<const void*>(&iCloud_GetDouble),         reinterpret_cast<const void*>(&iCloud_SetDouble),
    reinterpret_cast<const void*>(&iCloud_GetInt),            reinterpret_cast<const void*>(&iCloud_SetInt),
    reinterpret_cast<const void*>(&iCloud_GetBool),           reinterpret_cast<const void*>(&iCloud_SetBool),
    reinterpret_cast<const void*>(&iCloud_IsDocumentStoreAvailable), reinterpret_cast<const void*>(&iCloud_GetDocumentStoreDirectory),
    reinterpret_cast<const void*>(&iCloud_GetContainerPath),  reinterpret_cast<const void*>(&iCloud_IsFileInCloud),
    reinterpret_cast<const void*>(&iCloud_IsFileDownloaded),  reinterpret_cast<const void*>(&iCloud_AddFile),
    reinterpret_cast<const void*>(&iCloud_EvictFile),
};
} // namespace

size_t EntryPointCount()
{
    size_t present = 0;
    for (const void* entry : kEntryPoints)
        present += entry != nullptr;
    return present;
}
} // namespace icloud_plugin
