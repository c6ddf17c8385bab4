// Method bodies of VelmoEngine.AudioSource: the overloads that fill in the optional arguments of its internal calls.
#include "VelmoEngine.gen.h"

void VelmoEngine_AudioSource_Play(VelmoEngine_AudioSource* receiver, const VmMethodRecord*)
{
    VelmoEngine_AudioSource_Play_Samples(receiver, 0u, nullptr);
}

// A one-shot at the source's own volume.
void VelmoEngine_AudioSource_PlayOneShot(VelmoEngine_AudioSource* receiver, VelmoEngine_AudioClip* clip, const VmMethodRecord*)
{
    VelmoEngine_AudioSource_PlayOneShot_Scaled(receiver, clip, 1.0f, nullptr);
}
