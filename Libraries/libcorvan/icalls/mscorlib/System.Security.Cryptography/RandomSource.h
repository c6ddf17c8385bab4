// The class library's cryptographic random-number provider over the OS layer's random source: one process-wide
// descriptor of the system's random device, handed to managed code as an opaque provider handle.
#pragma once

struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Security::Cryptography
{
class RandomSource
{
public:
    // Opens the random source once; true even when the device is missing (Initialize then answers null).
    static bool Open();
    // The provider handle, or null when the source is not open. A seed is consumed by overwriting a private copy of
    // it with random bytes: it never influences the output.
    static void* Initialize(ManagedArrayHeader* seed);
    // Fills the whole array; on failure retries once with a fresh provider handle. Answers the handle that filled
    // it, or null when both attempts failed. A null array raises System.ArgumentNullException("data").
    static void* GetBytes(void* provider, ManagedArrayHeader* data);
    // Releases the handle and answers it.
    static void* Close(void* provider);
};
} // namespace corvan::icalls::mscorlib::System::Security::Cryptography
