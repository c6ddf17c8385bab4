// The process's one application domain: the record with its managed AppDomain, AppDomainSetup and default Context
// objects, its friendly name and id, and the current thread's context.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>
#include <string>

namespace corvan::vm
{
struct DomainRecord
{
    CorvanObject* domain;           // System.AppDomain; its m_domain field points back here
    CorvanObject* setup;            // System.AppDomainSetup
    CorvanObject* default_context;  // System.Runtime.Remoting.Contexts.Context
    char* friendly_name;            // owned copy, NUL-terminated
    int32_t domain_id;
};

// The root domain, made on first request in fixed collector memory (scanned, never moved); null when that memory
// cannot be had. The current-domain query answers the same record.
DomainRecord* GetRootDomain();
inline DomainRecord* GetCurrentDomain() { return GetRootDomain(); }
// Forgets the record (runtime shutdown; the classes its objects point at go with the metadata cache).
void ForgetRootDomain();

// Allocates the AppDomainSetup and AppDomain objects (no constructor runs), links the AppDomain object and the record
// both ways and sets the id to 1. False with a note on stderr when the core library lacks either class.
bool CreateDomainObjects(DomainRecord* domain);
// The friendly name is what follows the last '/' of `domainName` (all of it without one).
std::string FriendlyNameOfDomain(const char* domainName);
void SetDomainFriendlyName(DomainRecord* domain, const char* domainName);

// A new Context carrying the domain's id and context id 0, stored as the domain's default context. Null when the
// core library has no Context class.
CorvanObject* MakeDefaultContext(DomainRecord* domain);
// The calling thread's current context (null when the thread is not attached).
CorvanObject* GetCurrentContext();
void SetCurrentContext(CorvanObject* context);

// The application base and the configuration file name that a configuration path stands for: the path's directory
// ("/" under the root, "." without a '/') and its last component followed by ".config".
struct ApplicationConfigurationNames
{
    std::string applicationBase;
    std::string configurationFile;
};
ApplicationConfigurationNames ApplicationConfigurationNamesOf(const char* path);
// Stores both names as managed strings in the root domain's setup object; nothing without one.
void SetApplicationConfiguration(const char* path);

// The address of the instance field `fieldName` of the object's class or parents; null when there is none (or it is
// static). The runtime writes the few fields of its own objects through it.
void* ObjectFieldAddress(CorvanObject* object, const char* fieldName);
} // namespace corvan::vm
