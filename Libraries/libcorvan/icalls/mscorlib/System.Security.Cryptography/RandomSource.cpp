#include "Libraries/libcorvan/icalls/mscorlib/System.Security.Cryptography/RandomSource.h"

#include "Libraries/libcorvan/os/OsCrypto.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>
#include <string.h>

namespace corvan::icalls::mscorlib::System::Security::Cryptography
{
namespace
{
bool Fill(void* provider, ManagedArrayHeader* data, size_t size)
{
    return os::OsCrypto::FillRandomBytes(provider, size, static_cast<unsigned char*>(vm::ArrayFirstElement(data))) != 0;
}
} // namespace

bool RandomSource::Open()
{
    os::OsCrypto::OpenProvider();
    return true;
}

void* RandomSource::Initialize(ManagedArrayHeader* seed)
{
    void* provider = os::OsCrypto::GetProvider();
    if (seed == nullptr || provider == nullptr)
        return provider;
    const size_t size = static_cast<size_t>(vm::ArrayByteLength(seed));
    auto* block = static_cast<unsigned char*>(utils::HookMalloc(size));
    if (block == nullptr)
        return provider;
    memcpy(block, vm::ArrayFirstElement(seed), size);
    os::OsCrypto::FillRandomBytes(provider, size, block);
    // The copy held secret material: clear it in a way the compiler may not drop as a dead store.
    explicit_bzero(block, size);
    utils::HookFree(block);
    return provider;
}

void* RandomSource::GetBytes(void* provider, ManagedArrayHeader* data)
{
    if (data == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("data"));
    const size_t size = static_cast<size_t>(vm::ArrayByteLength(data));
    if (size == 0)
        return provider;
    if (Fill(provider, data, size))
        return provider;
    os::OsCrypto::ReleaseProvider(provider);
    provider = os::OsCrypto::GetProvider();
    if (Fill(provider, data, size))
        return provider;
    os::OsCrypto::ReleaseProvider(provider);
    return nullptr;
}

void* RandomSource::Close(void* provider)
{
    os::OsCrypto::ReleaseProvider(provider);
    return provider;
}
} // namespace corvan::icalls::mscorlib::System::Security::Cryptography
