// The method records of generic method instances (and of methods of generic class instances): built once per
// interned GenericMethodRecord under the class lock, and entered in the cache before they are filled, so that a
// request for the same instance made while filling it (through its own runtime generic context) finds it.
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/GenericClassSet.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericMetadataLifecycle.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
using InflatedMethodCache =
    WrappedKeyMap<const GenericMethodRecord*, VmMethodRecord*, GenericMethodHash, GenericMethodEquals>;

// Guarded by the global class lock.
InflatedMethodCache& Cache()
{
    static InflatedMethodCache cache;
    return cache;
}

VmClassRecord* DeclaringClassOf(const GenericMethodRecord* method)
{
    VmClassRecord* declaring = method->method_definition->declaring_class;
    if (method->context.class_inst == nullptr)
        return declaring;
    GenericClassRecord* genericClass = GetGenericClass(declaring, method->context.class_inst);
    return genericClass != nullptr ? GenericInstanceClass(genericClass) : nullptr;
}

void Fill(VmMethodRecord* record, const GenericMethodRecord* method, VmClassRecord* declaringClass)
{
    const VmMethodRecord* definition = method->method_definition;
    const GenericContext* context = &method->context;
    record->declaring_class = declaringClass;
    record->flags = definition->flags;
    record->iflags = definition->iflags;
    record->slot = definition->slot;
    record->name = definition->name;
    record->is_generic = 0;
    record->is_inflated = 1;
    record->custom_attribute_index = definition->custom_attribute_index;
    record->token = definition->token;
    record->return_type = InflateType(definition->return_type, context);
    record->parameter_count = definition->parameter_count;
    record->parameters = InflateParameters(definition->parameters, definition->parameter_count, context);
    record->generic_method = method;
    // A definition's record holds its metadata definition where an instance's holds its generic context table.
    const MethodDefinitionRecord* metadataDefinition = definition->is_inflated ? nullptr : definition->method_definition;
    if (context->method_inst != nullptr)
    {
        if (metadataDefinition != nullptr)
            record->rgctx_data = reinterpret_cast<const RuntimeGenericContextData*>(InflateRuntimeGenericContext(
                metadataDefinition->rgctx_start_index, metadataDefinition->rgctx_count, context));
    }
    else
    {
        record->is_generic = definition->is_generic;
        if (declaringClass->generic_class == nullptr)
        {
            // No context at all: the record stands for the definition itself, so it carries the definition's
            // container and must not claim to be inflated (readers take generic_method of inflated records).
            record->generic_container = definition->is_inflated ? nullptr : definition->generic_container;
            record->is_inflated = 0;
        }
        record->method_definition = metadataDefinition;
    }
    record->invoker = GenericMethodInvoker(definition, context);
    record->code = GenericMethodCode(definition, context);
    record->call_entry = GenericMethodCallEntry(definition, context);
}
} // namespace

const VmMethodRecord* GetInflatedMethod(const GenericMethodRecord* method)
{
    if (method == nullptr || method->method_definition == nullptr)
        return nullptr;
    os::OsLock::AutoLock lock(GlobalClassLock());
    InflatedMethodCache& cache = Cache();
    if (VmMethodRecord* cached = cache.Find(method, nullptr))
        return cached;
    VmClassRecord* declaringClass = DeclaringClassOf(method);
    if (declaringClass == nullptr)
        return nullptr;
    auto* record = static_cast<VmMethodRecord*>(MetadataCalloc(1, sizeof(VmMethodRecord)));
    if (record == nullptr)
        return nullptr;
    cache.insert({RealKey(method), record});
    try
    {
        Fill(record, method, declaringClass);
    }
    catch (...)
    {
        // A half-filled record must not be found by a later request: withdraw it and let the error through.
        cache.erase(RealKey(method));
        throw;
    }
    return record;
}

const VmMethodRecord* InflateMethod(const VmMethodRecord* definition, VmClassRecord*, const GenericContext* context)
{
    const GenericInstRecord* classInst = context != nullptr ? context->class_inst : nullptr;
    const GenericInstRecord* methodInst = context != nullptr ? context->method_inst : nullptr;
    return GetInflatedMethod(InternGenericMethod(definition, classInst, methodInst));
}

const GenericContext* MethodGenericContext(const VmMethodRecord* method)
{
    if (method == nullptr || !method->is_inflated || method->generic_method == nullptr)
        return nullptr;
    return &method->generic_method->context;
}

const VmMethodRecord* InflateGenericMethodDefinition(const VmMethodRecord* method, const TypeDescriptor* const* types,
                                                     uint32_t count)
{
    if (method == nullptr)
        return nullptr;
    const GenericInstRecord* methodInst = InternGenericInst(types, count);
    if (methodInst == nullptr)
        return nullptr;
    const VmMethodRecord* definition = method;
    const GenericInstRecord* classInst = nullptr;
    if (method->is_inflated && method->generic_method != nullptr)
    {
        definition = method->generic_method->method_definition;
        const VmClassRecord* declaring = method->declaring_class;
        if (declaring != nullptr && declaring->generic_class != nullptr)
            classInst = declaring->generic_class->context.class_inst;
    }
    return GetInflatedMethod(InternGenericMethod(definition, classInst, methodInst));
}

VmClassRecord* GenericInstanceClassFromArguments(VmClassRecord* definition, const TypeDescriptor* const* types,
                                                 uint32_t count)
{
    const GenericInstRecord* arguments = InternGenericInst(types, count);
    GenericClassRecord* genericClass = arguments != nullptr ? GetGenericClass(definition, arguments) : nullptr;
    return genericClass != nullptr ? GenericInstanceClass(genericClass) : nullptr;
}

void ClearInflatedMethodCache()
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    Cache().clear();
}

void ClearGenericInstantiationCaches()
{
    ClearInflatedMethodCache();
    ClearGenericMethodTable();
    ClearGenericInterning();
    ClearGenericClasses();
}
} // namespace corvan::vm
