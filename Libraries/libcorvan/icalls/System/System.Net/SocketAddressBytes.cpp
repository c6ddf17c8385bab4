/*
 * Converts between the managed SocketAddress object, whose byte array starts with a two-byte
 * family, and the native end point. Both directions find the array through the object's first
 * instance field and choose the layout of the rest by family index. The family is stored low byte
 * first, ports and IPv4 addresses high byte first. Reading raises a managed exception for
 * malformed bytes but reports an unsupported family through the error code.
 */
#include "Libraries/libcorvan/icalls/System/System.Net/SocketAddressBytes.h"

#include "Libraries/libcorvan/icalls/System/SystemClasses.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>

namespace corvan::icalls::System::Net
{
namespace
{
constexpr uint32_t kIpv4Bytes = 8;
// The port is at 2, the address at 8 and the scope at 24; bytes 4 to 7 are neither read nor
// written here.
constexpr uint32_t kIpv6Bytes = 28;
// Counts the two family bytes too, so at most 254 bytes are left for the path.
constexpr uint32_t kUnixBytesLimit = 256;
constexpr int32_t kHighestFamily = 28;

// The first instance field of SocketAddress holds its bytes.
ManagedArrayHeader** BytesField(CorvanObject* address)
{
    VmClassRecord* klass = vm::ObjectClass(address);
    void* iterator = nullptr;
    while (const VmFieldRecord* field = vm::ClassNextField(klass, &iterator))
    {
        if (vm::FieldIsStatic(field))
            continue;
        // Only the first instance field is considered: if it is not a one-dimensional array, the
        // search ends instead of trying the next.
        if (vm::FieldGetType(field)->type != kElementSzArray || vm::FieldGetOffset(field) < 0)
            return nullptr;
        return reinterpret_cast<ManagedArrayHeader**>(reinterpret_cast<uint8_t*>(address) + vm::FieldGetOffset(field));
    }
    return nullptr;
}

[[noreturn]] void RaiseMalformed()
{
    vm::RaiseManagedException(vm::MakeSystemException());
}

uint32_t BigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void PutBigEndian(uint8_t* bytes, uint32_t value, int count)
{
    // Fills from the last byte back: 8080 (0x1F90) over 2 bytes puts 0x90 at index 1, then 0x1F at
    // index 0.
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<uint8_t>(value);
}
} // namespace

bool EndPointFromSocketAddress(CorvanObject* address, os::OsEndPoint* endPoint, int32_t* error)
{
    *endPoint = os::OsEndPoint{};
    ManagedArrayHeader** field = address != nullptr ? BytesField(address) : nullptr;
    ManagedArrayHeader* array = field != nullptr ? *field : nullptr;
    const uint32_t length = array != nullptr ? array->max_length : 0;
    // A null address, a missing field and a null array all arrive here as length 0, so this one
    // test covers them before the family bytes are read.
    if (length < 2)
        RaiseMalformed();
    const auto* bytes = static_cast<const uint8_t*>(vm::ArrayFirstElement(array));
    const int32_t family = bytes[0] | bytes[1] << 8;
    // Numbers above the limit skip the lookup: bytes 0x17 0x01 give 279, which becomes -1 and ends
    // in the default case.
    const int32_t index = family <= kHighestFamily ? os::FamilyIndexOfLibraryFamily(family) : -1;
    switch (index)
    {
        case os::kFamilyIndexInet:
            if (length < kIpv4Bytes)
                RaiseMalformed();
            endPoint->port = static_cast<uint16_t>(BigEndian(bytes + 2, 2));
            endPoint->ipv4Address = BigEndian(bytes + 4, 4);
            break;
        case os::kFamilyIndexInet6:
            if (length < kIpv6Bytes)
                RaiseMalformed();
            endPoint->port = static_cast<uint16_t>(BigEndian(bytes + 2, 2));
            memcpy(endPoint->ipv6Address, bytes + 8, sizeof(endPoint->ipv6Address));
            memcpy(&endPoint->scopeId, bytes + 24, sizeof(endPoint->scopeId));
            break;
        case os::kFamilyIndexUnix:
        {
            if (length > kUnixBytesLimit)
                RaiseMalformed();
            const auto* path = reinterpret_cast<const char*>(bytes + 2);
            // The path ends at the first zero byte or at the end of the array, whichever comes
            // first, so a terminator is not required.
            endPoint->path.assign(path, strnlen(path, length - 2));
            break;
        }
        default:
            *error = os::WSAEAFNOSUPPORT;
            return false;
    }
    endPoint->family = index;
    return true;
}

CorvanObject* SocketAddressFromEndPoint(const os::OsEndPoint& endPoint)
{
    uint32_t length;
    switch (endPoint.family)
    {
        case os::kFamilyIndexInet: length = kIpv4Bytes; break;
        case os::kFamilyIndexInet6: length = kIpv6Bytes; break;
        // Family, path and one closing byte: a path of 6 bytes takes 9.
        case os::kFamilyIndexUnix: length = static_cast<uint32_t>(2 + endPoint.path.size() + 1); break;
        default: return nullptr;
    }
    VmClassRecord* klass = RequireSystemClass("System.Net", "SocketAddress");
    CorvanObject* address = vm::AllocateManagedObject(klass);
    ManagedArrayHeader** field = BytesField(address);
    if (field == nullptr)
        vm::RaiseManagedException(vm::MakeTypeLoadException());
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().byte_class, length);
    auto* bytes = static_cast<uint8_t*>(vm::ArrayFirstElement(array));
    const int32_t family = os::LibraryFamilyOfIndex(endPoint.family);
    bytes[0] = static_cast<uint8_t>(family);
    bytes[1] = static_cast<uint8_t>(family >> 8);
    switch (endPoint.family)
    {
        case os::kFamilyIndexInet:
            PutBigEndian(bytes + 2, endPoint.port, 2);
            PutBigEndian(bytes + 4, endPoint.ipv4Address, 4);
            break;
        case os::kFamilyIndexInet6:
            PutBigEndian(bytes + 2, endPoint.port, 2);
            memcpy(bytes + 8, endPoint.ipv6Address, sizeof(endPoint.ipv6Address));
            memcpy(bytes + 24, &endPoint.scopeId, sizeof(endPoint.scopeId));
            break;
        default: memcpy(bytes + 2, endPoint.path.data(), endPoint.path.size()); break;
    }
    *field = array;
    return address;
}
} // namespace corvan::icalls::System::Net
