// Managed stack traces rebuilt from the native stack: the table of method code addresses, the lookup of the method
// whose code holds an address (refined by "SymbolMap-64" when the file exists), and the capture of the calling
// thread's managed frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct VmMethodRecord;

namespace corvan::vm
{
struct FrameBuffer;

struct MethodCodeTableEntry
{
    uint64_t address;
    uint32_t method_index;  // a method definition index
    // For code of a generic method instance: its method specification (0, the reserved one, for none), so a frame
    // in it maps to the instance rather than to the definition.
    uint32_t method_spec = 0;
};

// Copies and sorts the entries (by address with its two low bits ignored); a later hand-over replaces the table.
void SetSortedMethodCodeTable(const MethodCodeTableEntry* entries, size_t count);
// The table of every method definition that has code in the registered code, then every generic method table
// entry (with its code pointer, null included), handed over as above.
void SetMethodCodeTableFromRegistration();

// The method whose code holds `address`, or null. Without a symbol map an address maps to the method with the
// closest start below it, except after the last start (where the table cannot tell where that code ends).
const VmMethodRecord* MethodForCodeAddress(uintptr_t address);

// The calling thread's buffer, refilled with the managed methods among the innermost 128 return addresses of the
// stack, outermost first; null when the thread has no buffer and none can be made.
FrameBuffer* CaptureManagedFrames();

// Makes the capture the exception layer's frame capture, so raised exceptions carry their frames.
void InstallManagedFrameCapture();
void UninstallManagedFrameCapture();

// The image slide and the symbol map are found once, on the first lookup. These set them up now instead (over the
// file at `symbolMapPath`; an empty path uses no map) or forget them so the next lookup looks again.
void SetUpCodeAddressLookup(const std::string& symbolMapPath);
void ResetCodeAddressLookup();
// The slide the lookup uses (0 until set up).
uintptr_t CodeAddressSlide();
} // namespace corvan::vm
