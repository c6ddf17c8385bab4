// A real segmentation fault on purpose, for the tests and the player's crash script that show the crash capture end
// to end. The store goes to a page mapped without access rights rather than through a null pointer: the undefined
// behaviour sanitizer stops on a null store before it happens, so the fault under test would never be raised, while
// a store to a valid, aligned, non-null address is no finding of its and reaches the processor.
#pragma once

// Maps one page without access and writes to it: the process gets SIGSEGV (or ends if the page cannot be mapped).
[[noreturn]] void WriteToAnInaccessiblePage();
