// The Java bridge's internal calls over a running Java virtual machine (Platform/JavaVM), registered over the
// stubs: what a test program that starts the VM installs. The player links none of it and keeps the stubs.
#pragma once

// Registers the 81 calls and the proxy invoker. Without a running VM it writes one error line, registers nothing
// (the stubs stay) and answers false.
bool RegisterJavaVMInternalCalls();
