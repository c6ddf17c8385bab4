#include "Runtime/Serialize/TransferReferenceHooks.h"

namespace
{
TransferReferenceHooks s_Hooks = {};
const TypeRecord* (*s_ClassIDResolver)(int32_t) = nullptr;
}

void SetTransferReferenceHooks(const TransferReferenceHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : TransferReferenceHooks{};
}

TransferReferenceHooks GetTransferReferenceHooks()
{
    return s_Hooks;
}

int32_t FileObjectRefToInstanceID(const FileObjectRef& reference)
{
    return s_Hooks.fileObjectRefToInstanceID != nullptr ? s_Hooks.fileObjectRefToInstanceID(reference) : 0;
}

FileObjectRef InstanceIDToFileObjectRef(int32_t instanceID)
{
    return s_Hooks.instanceIDToFileObjectRef != nullptr ? s_Hooks.instanceIDToFileObjectRef(instanceID) : FileObjectRef{};
}

void SetClassIDTypeResolver(const TypeRecord* (*resolver)(int32_t classID))
{
    s_ClassIDResolver = resolver;
}

const TypeRecord* ResolveStoredClassID(int32_t classID)
{
    return s_ClassIDResolver != nullptr ? s_ClassIDResolver(classID) : nullptr;
}
