// The socket layer's part of the thread pool's asynchronous socket calls: the descriptor an operation's socket is
// polled on, and the blocking receive and send a pool thread performs for it.
#pragma once

namespace corvan::icalls::System::Net::Sockets
{
// Hands the hooks to the thread pool's socket polling (vm/SocketPolling.h); called once at runtime start-up.
void InstallSocketOperationHooks();
} // namespace corvan::icalls::System::Net::Sockets
