// Bodies of the small scene components: the boot loader, the delayed sound, the spinning icon and the game's remote
// asset loader.
#include "Managed/Game/Menus/MenuSupport.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace corvan::vm;
using game::menus::IsAlive;

namespace
{
// Frames per second asked of the engine, set once by the boot loader.
constexpr int32_t kFrameRate = 60;
// Degrees about z. Turn starts again from no rotation, so an icon that doesn't look the same
// upside down would visibly jump at the start of the next turn.
constexpr float kHalfTurn = -180.0f;
} // namespace

// void Start() { Invoke("LoadFirstScene", 0f); }
void Game_BootLoader_Start(Game_BootLoader* receiver, const VmMethodRecord*)
{
    // The engine finds the method by its name, so the string must change along with
    // LoadFirstScene.
    VelmoEngine_ZiviDozavadod_Invoke(AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver)), Game_BootLoader_Start_Uses().Str_LoadFirstScene, 0.0f, nullptr);
}

// Application.targetFrameRate = 60; SceneManager.LoadSceneAsync("Startup", LoadSceneMode.Single);
void Game_BootLoader_LoadFirstScene(Game_BootLoader*, const VmMethodRecord*)
{
    // Set before the load is requested, so the target already holds while the scene loads.
    VelmoEngine_Application_set_targetFrameRate(kFrameRate, nullptr);
    // The returned load operation is dropped: nothing here waits for the scene or follows its
    // progress.
    VelmoEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(Game_BootLoader_LoadFirstScene_Uses().Str_Startup, -1, false, false, nullptr);
}

// void Start() { Invoke("PlaySound", delay); }   Through the delayed invoke even for a delay of 0.
void Game_DelayedSound_Start(Game_DelayedSound* receiver, const VmMethodRecord*)
{
    // The delay is read once, here; changing the field afterwards doesn't move a sound already
    // scheduled.
    VelmoEngine_ZiviDozavadod_Invoke(AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver)), Game_DelayedSound_Start_Uses().Str_PlaySound, receiver->delay,
                                     nullptr);
}

void Game_DelayedSound_PlaySound(Game_DelayedSound* receiver, const VmMethodRecord*)
{
    // A missing audio source raises when the sound falls due, not in Start.
    VelmoEngine_AudioSource_Play(CodegenNullCheck(CodegenNullCheck(receiver)->audioSource), nullptr);
}

void Game_SpinningIcon_ctor(Game_SpinningIcon* receiver, const VmMethodRecord*)
{
    // The pause is counted from the start of a turn, not from its end: with 0.3 and 2.0 the icon
    // turns for 0.3 s and rests for about 1.7 s before the next turn.
    CodegenNullCheck(receiver)->turnDuration = 0.3f;
    receiver->pause = 2.0f;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

void Game_SpinningIcon_Start(Game_SpinningIcon* receiver, const VmMethodRecord*)
{
    auto* routine = NewObject<Game_SpinningIcon_SpinRoutine>(Game_SpinningIcon_Start_Uses().SpinRoutine);
    // The icon must be set before the coroutine starts: MoveNext ends the routine at once when it
    // finds no live icon.
    routine->icon = CodegenNullCheck(receiver);
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

// transform.localRotation = Quaternion.identity; return transform.DOLocalRotate(new Vector3(0, 0, -180), turnDuration);
Game_Tween* Game_SpinningIcon_Turn(Game_SpinningIcon* receiver, const VmMethodRecord*)
{
    VelmoEngine_Transform* transform = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), nullptr);
    // Without this reset the second turn would start at -180 degrees and head for -180 degrees, so
    // the icon would turn once and then stand still.
    VelmoEngine_Transform_set_localRotation(transform, VelmoEngine_Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    return Game_Tweens_LocalRotate(transform, VelmoEngine_Vector3{0.0f, 0.0f, kHalfTurn}, receiver->turnDuration, nullptr);
}

// while (true) { Turn(); yield return new WaitForSeconds(pause); }
bool Game_SpinningIcon_SpinRoutine_MoveNext(Game_SpinningIcon_SpinRoutine* receiver, const VmMethodRecord*)
{
    // All steps are alike, so the routine keeps no position between calls. It ends only here, once
    // it is disposed or its icon is destroyed; otherwise it goes on without limit.
    if (CodegenNullCheck(receiver)->disposed || !IsAlive(receiver->icon))
        return false;
    Game_SpinningIcon_Turn(receiver->icon, nullptr);
    auto* wait = NewObject<VelmoEngine_WaitForSeconds>(Game_SpinningIcon_SpinRoutine_MoveNext_Uses().WaitForSeconds);
    // A new wait is made for each step from the icon's current pause, so a changed pause counts
    // from the next turn.
    VelmoEngine_WaitForSeconds_ctor(wait, receiver->icon->pause, nullptr);
    receiver->wait = &wait->object;
    return true;
}

CorvanObject* Game_SpinningIcon_SpinRoutine_get_Current(Game_SpinningIcon_SpinRoutine* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->wait;
}

void Game_SpinningIcon_SpinRoutine_Reset(Game_SpinningIcon_SpinRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

// Sets a flag that the next MoveNext sees; a turn already under way is not stopped by it.
void Game_SpinningIcon_SpinRoutine_Dispose(Game_SpinningIcon_SpinRoutine* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->disposed = true; }

// RemoteAssetLoader() { serverAddress = "https://assets.velmo.invalid/hexgame/"; bundleName = "remote-assets";
//   assetName = "RemoteAssets"; }
void Game_RemoteAssetLoader_ctor(Game_RemoteAssetLoader* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RemoteAssetLoader_ctor_Uses();
    auto* loader = AsBase<Game_RemoteAssetLoaderBase>(CodegenNullCheck(receiver));
    // The base constructor must run before the three assignments, so that these values stand over
    // anything it puts in the same fields.
    Game_RemoteAssetLoaderBase_ctor(loader, nullptr);
    loader->serverAddress = uses.Str_https_assets_velmo_inv;
    loader->bundleName = uses.Str_remote_assets;
    loader->assetName = uses.Str_RemoteAssets;
}
