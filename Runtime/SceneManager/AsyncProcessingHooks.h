// The work a system does beside the loading (the procedural materials' processing) that loads wait for: the system
// installs these while it runs, and the loading and Resources.Load ask them. Without an installed table every entry
// answers at once: nothing is busy and nothing is waited for.
#pragma once

struct AsyncProcessingHooks
{
    // An asynchronous load operation starts its work.
    void (*loadStarted)();
    // The system still has work under way: a load operation is not finished while it has.
    bool (*isBusy)();
    // One main-thread step of the system; fromLoading set in the step that waits for every load to complete.
    void (*update)(bool fromLoading);
    // Resources.Load, once it has looked up its object: waits until the system's queue is done.
    void (*waitForQueue)();
};

// Installs (copied) or, with null, removes the table.
void SetAsyncProcessingHooks(const AsyncProcessingHooks* hooks);
void NoteAsyncLoadStarted();
bool AsyncProcessingIsBusy();
void UpdateAsyncProcessing(bool fromLoading);
void WaitForAsyncProcessingQueue();
