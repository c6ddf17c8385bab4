// The one thread of the process that waits for submitted command buffers, in submission order, and completes
// them. It lives for the process (it is never torn down), so a completion may release the last reference to
// anything, the device included.
#pragma once

class MTKCommandBuffer;

class MTKCompletionThread
{
public:
    // Takes a reference to the submitted buffer and hands it back released once it has completed.
    static void Watch(MTKCommandBuffer* buffer);
    // Whether the caller runs on the completion thread (waiting there for a buffer would never end).
    static bool IsCurrent();

private:
    friend class MTKCompletionThreadRun;
    static void Complete(MTKCommandBuffer* buffer);
};
