// The native gradients that managed Gradient objects own (Init makes one, Cleanup frees it).
#pragma once

// How many are alive now: what a test of the managed finalizer counts.
int LiveManagedGradientCount();
