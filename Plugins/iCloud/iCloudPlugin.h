// The iCloud plug-in's C entry points (key-value store and documents) and the hooks a program installs. Strings in
// are NUL-terminated UTF-8, a null one read as empty text; strings out are malloc'd copies the caller frees (null:
// no value); booleans are 0 or 1. The entry points run on the main thread.
//
// The managed binding (Game.iCloudNative) calls them under these names; where its operation is named otherwise
// the table says so:
//   Synchronize              iCloud_Synchronize
//   GetUbiquityIdentityToken iCloud_GetUbiquityIdentityToken
//   HasKey                   iCloud_HasKey
//   GetAllKeys               iCloud_GetAllKeys             JSON array of the keys, never null
//   RemoveAllKeys            iCloud_RemoveAll
//   RemoveKey                iCloud_RemoveKey
//   GetString                iCloud_GetString
//   SetString                iCloud_SetString(value, key)
//   GetDictionary            iCloud_GetDictionary          "{}" when the key holds no dictionary, never null
//   SetDictionaryJson        iCloud_SetDictionary(json, key)
//   GetFloat                 iCloud_GetDouble              the double narrowed to a float
//   SetDouble                iCloud_SetDouble(value, key)  value first, as every other setter
//   GetInt / SetInt          iCloud_GetInt / iCloud_SetInt(value, key)
//   GetBool / SetBool        iCloud_GetBool / iCloud_SetBool(value, key)
//   IsDocumentStoreAvailable iCloud_IsDocumentStoreAvailable
//   GetDocumentStorePath     iCloud_GetDocumentStoreDirectory
//   GetContainerPath, IsFileInCloud, IsFileDownloaded, AddFile, EvictFile: the same names after "iCloud_".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

extern "C"
{
int32_t iCloud_Synchronize();
char* iCloud_GetUbiquityIdentityToken();
int32_t iCloud_HasKey(const char* key);
char* iCloud_GetAllKeys();
void iCloud_RemoveAll();
void iCloud_RemoveKey(const char* key);
char* iCloud_GetString(const char* key);
void iCloud_SetString(const char* value, const char* key);
char* iCloud_GetDictionary(const char* key);
void iCloud_SetDictionary(const char* json, const char* key);
float iCloud_GetDouble(const char* key);
void iCloud_SetDouble(double value, const char* key);
int32_t iCloud_GetInt(const char* key);
void iCloud_SetInt(int32_t value, const char* key);
int32_t iCloud_GetBool(const char* key);
void iCloud_SetBool(int32_t value, const char* key);

int32_t iCloud_IsDocumentStoreAvailable();
char* iCloud_GetDocumentStoreDirectory();
char* iCloud_GetContainerPath(const char* identifier);
int32_t iCloud_IsFileInCloud(const char* name);
int32_t iCloud_IsFileDownloaded(const char* name);
int32_t iCloud_AddFile(const char* name);
void iCloud_EvictFile(const char* name);
}

namespace icloud_plugin
{
// How the plug-in answers later: (object name, method name, argument), from any thread. The player installs its
// script-message queue; without one, messages are dropped.
using MessagePoster = std::function<void(const char* object, const char* method, const char* argument)>;
void SetMessagePoster(MessagePoster poster);

struct LaunchSettings
{
    std::string homeFolder; // the application's home; the local copies of documents are in "<home>/Documents"
};

// The application finished launching: the shared manager is made (observing the store and the account, looking for
// the document container in the background). Configure the ubiquity layer first. A second launch starts over.
void ApplicationDidFinishLaunching(const LaunchSettings& settings);
// Main-thread work the manager scheduled (the document query's start, its gatherings and updates); the player
// calls it once a frame.
void RunMainQueue();
// Asks the document query for an update at the next RunMainQueue (the host's stand-in for a change it noticed).
void RequestDocumentUpdate();
// Tests: waits for the background discovery, then runs the main-thread work.
void SettleForTests();
// The number of entry points the program holds (all of them once it launches the plug-in).
size_t EntryPointCount();
} // namespace icloud_plugin
