// Method bodies of System.Guid: random identifiers from the system's random source and their "D" text form.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <random>

System_Guid System_Guid_NewGuid(const VmMethodRecord*)
{
    // One source per thread, so concurrent calls do not share its state and need no lock.
    thread_local std::random_device source;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4)
    {
        const uint32_t word = source();
        std::memcpy(bytes + i, &word, 4);
    }
    System_Guid guid{};
    std::memcpy(&guid._a, bytes, 4);
    std::memcpy(&guid._b, bytes + 4, 2);
    std::memcpy(&guid._c, bytes + 6, 2);
    // Version 4 in the top bits of the third group, the RFC 4122 variant in the fourth.
    guid._c = static_cast<int16_t>((guid._c & 0x0FFF) | 0x4000);
    // Two bits are fixed and six stay random, so 0xFF becomes 0xBF and the fourth group starts
    // with 8, 9, a or b.
    guid._d = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    guid._e = bytes[9];
    guid._f = bytes[10];
    guid._g = bytes[11];
    guid._h = bytes[12];
    guid._i = bytes[13];
    guid._j = bytes[14];
    guid._k = bytes[15];
    return guid;
}

ManagedStringHeader* System_Guid_ToString(System_Guid* receiver, const VmMethodRecord*)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    // 32 digits and four hyphens in groups of 8-4-4-4-12. There is no terminator, so the length is
    // passed explicitly at the end.
    char16_t text[36];
    size_t at = 0;
    // Writes the highest digit first: put(0x4B, 2) shifts by 4 for '4', then by 0 for 'b'.
    auto put = [&](uint64_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = kDigits[(value >> shift) & 15];
    };
    put(static_cast<uint32_t>(receiver->_a), 8);
    text[at++] = u'-';
    put(static_cast<uint16_t>(receiver->_b), 4);
    text[at++] = u'-';
    put(static_cast<uint16_t>(receiver->_c), 4);
    text[at++] = u'-';
    put(receiver->_d, 2);
    put(receiver->_e, 2);
    text[at++] = u'-';
    for (uint8_t byte : {receiver->_f, receiver->_g, receiver->_h, receiver->_i, receiver->_j, receiver->_k})
        put(byte, 2);
    return corvan::vm::NewStringFromUtf16(text, 36);
}
