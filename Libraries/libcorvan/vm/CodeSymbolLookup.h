// The dynamic symbol that holds a code address, as the dynamic linker's address lookup finds it, remembered per
// address for the program's own code: that lookup walks every dynamic symbol of the object, which in a program
// exporting its symbols costs far more than the rest of a managed stack trace, and a trace meets the same return
// addresses again and again.
#pragma once

#include <cstdint>

namespace corvan::vm
{
struct CodeSymbol
{
    bool inObject = false;  // some loaded object holds the address
    uint64_t start = 0;     // the start of the symbol holding it, 0 for none
    uint64_t size = 0;      // that symbol's size, 0 for none or unknown
};

// What the address lookup answers for `address`. Answers for the object that holds this code (which is never
// unloaded) are kept; addresses in other objects are looked up each time, since those may be unloaded and their
// addresses reused.
CodeSymbol LookUpCodeSymbol(uintptr_t address);
} // namespace corvan::vm
