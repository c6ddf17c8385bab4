// Body of Game.RandomSoundPlayer: one clip of its list, drawn by the engine's generator, played once on its source.
// An empty (or missing) clip list plays nothing and warns once per player instead of raising at every turn; a null
// clip plays nothing (the engine's one-shot ignores it).
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

using namespace corvan::vm;

namespace
{
using Clips = System_Collections_Generic_List_1_Object;
} // namespace

void Game_RandomSoundPlayer_ctor(Game_RandomSoundPlayer* receiver, const VmMethodRecord*)
{
    receiver->volume = 1.0f;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// void PlayRandom() { int i = Random.Range(0, clips.Count); audioSource.PlayOneShot(clips[i], volume); }
void Game_RandomSoundPlayer_PlayRandom(Game_RandomSoundPlayer* receiver, const VmMethodRecord*)
{
    auto* clips = reinterpret_cast<Clips*>(CodegenNullCheck(receiver)->clips);
    const int32_t count = clips != nullptr ? System_Collections_Generic_List_1_Object_get_Count(clips, nullptr) : 0;
    if (count == 0)
    {
        if (!receiver->m_warnedEmpty)
        {
            receiver->m_warnedEmpty = true;
            VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("RandomSoundPlayer: the clip list is empty; the turns play no sound")->object,
                                                nullptr);
        }
        return;
    }
    const int32_t index = VelmoEngine_Random_RandomRangeInt(0, count, nullptr);
    auto* clip = reinterpret_cast<VelmoEngine_AudioClip*>(System_Collections_Generic_List_1_Object_get_Item(clips, index, nullptr));
    VelmoEngine_AudioSource_PlayOneShot_Scaled(receiver->audioSource, clip, receiver->volume, nullptr);
}
