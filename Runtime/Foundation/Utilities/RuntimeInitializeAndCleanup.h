// The process-wide registry of module set-up and tear-down work. Each module defines a static
// RegisterRuntimeInitializeAndCleanup object; the player runs InitializeAll once the memory manager
// and the file system exist (and again after the modules have registered), and CleanupAll at shutdown.
#pragma once
#include <cstdint>

class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef void (*CallbackFunction)(void* userData);

    enum { kMaxEntries = 500 };

    // Registers one entry; holds nothing afterwards.
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int order = 0,
                                        void* userData = nullptr);

    // Appends an entry (either function may be null); an entry with the same functions and user data as one
    // registered already is not added again. Beyond kMaxEntries entries the limit is reported as an error and
    // the process exits with status -1.
    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int order, void* userData);

    // Sorts the table by order (lower first; equal orders in no fixed order) and runs every
    // initialize function that has not run yet. Entries registered while it runs are appended and
    // run in the same pass, after the sorted ones.
    static void InitializeAll();

    // Runs every cleanup function from the last entry to the first, whether or not its initialize
    // function ran: each cleanup must tolerate work that was never set up.
    static void CleanupAll();

    static int GetRegisteredCount();
};
