// The internal calls of the managed VelmoEngine.Animator: name hashing, triggers by name and the bound-playables
// question. Registered through an internal-call registrar, as the animation module sits above the bindings layer;
// installing also links the director's and the Animator's registrations into the program.
#pragma once
#include <cstdint>

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallAnimatorBindings();

// The by-name trigger operations behind the internal calls: the status, with its text logged as a warning.
class Animator;
int32_t SetAnimatorTriggerByName(Animator& animator, const char* name);
int32_t ResetAnimatorTriggerByName(Animator& animator, const char* name);
