// The Animator class's init and cleanup: its message handlers, the stored-key renames of the animation records, the
// name tables, the state-behaviour method slots and the hook that binds every live Animator again.
#pragma once

void InitializeAnimatorClass();
void CleanupAnimatorClass();
