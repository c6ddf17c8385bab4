#include "Runtime/BaseClasses/ModuleInterfaces.h"

#include <atomic>

namespace
{
IAnimation* s_Animation = nullptr;
CallbackList<IAnimation*> s_AnimationChanged;
IAudio* s_Audio = nullptr;
// Read by skinning workers while the main thread's module start or stop may set it.
std::atomic<SkinnedPoseJobEntry> s_SkinnedPoseJob{nullptr};
IScreenshot* s_Screenshot = nullptr;
IIMGUI* s_IMGUI = nullptr;
IPhysics* s_Physics = nullptr;
IPhysicsRaycast* s_PhysicsRaycast = nullptr;
IPhysics2D* s_Physics2D = nullptr;
IGlobalIllumination* s_GlobalIllumination = nullptr;
INetworking* s_Networking = nullptr;
TextRenderingModule* s_TextRendering = nullptr;
VRDevice* s_VRDevice = nullptr;
ICanvasManager* s_CanvasManager = nullptr;
}  // namespace

IAnimation* GetAnimationInterface() { return s_Animation; }
void SetAnimationInterface(IAnimation* value)
{
    IAnimation* previous = s_Animation;
    s_Animation = value;
    if (previous != value)
        s_AnimationChanged.Invoke(previous);
}
CallbackList<IAnimation*>& GetAnimationInterfaceChangedCallbacks() { return s_AnimationChanged; }
SkinnedPoseJobEntry GetSkinnedPoseJobEntry() { return s_SkinnedPoseJob.load(std::memory_order_acquire); }
void SetSkinnedPoseJobEntry(SkinnedPoseJobEntry entry) { s_SkinnedPoseJob.store(entry, std::memory_order_release); }
IAudio* GetAudioInterface() { return s_Audio; }
void SetAudioInterface(IAudio* value) { s_Audio = value; }
IScreenshot* GetScreenshotInterface() { return s_Screenshot; }
void SetScreenshotInterface(IScreenshot* value) { s_Screenshot = value; }
IIMGUI* GetIMGUIInterface() { return s_IMGUI; }
void SetIMGUIInterface(IIMGUI* value) { s_IMGUI = value; }
IPhysics* GetPhysicsInterface() { return s_Physics; }
IPhysics* SetPhysicsInterface(IPhysics* value) { return s_Physics = value; }
IPhysicsRaycast* GetPhysicsRaycastInterface() { return s_PhysicsRaycast; }
IPhysicsRaycast* SetPhysicsRaycastInterface(IPhysicsRaycast* value) { return s_PhysicsRaycast = value; }
IPhysics2D* GetPhysics2DInterface() { return s_Physics2D; }
IPhysics2D* SetPhysics2DInterface(IPhysics2D* value) { return s_Physics2D = value; }
IGlobalIllumination* GetGlobalIlluminationInterface() { return s_GlobalIllumination; }
void SetGlobalIlluminationInterface(IGlobalIllumination* value) { s_GlobalIllumination = value; }
IRenderUpdateWorker* GetRenderUpdateWorkerInterface() { return nullptr; }
INetworking* GetNetworkingInterface() { return s_Networking; }
void SetNetworkingInterface(INetworking* value) { s_Networking = value; }
IPauseHandling* GetPauseHandlingInterface() { return nullptr; }
IPlayerLoopModule* GetPlayerLoopModuleInterface() { return nullptr; }
IRenderModule* GetUnfilledRenderModuleInterface() { return nullptr; }
TextRenderingModule* GetTextRenderingModule() { return s_TextRendering; }
void SetTextRenderingModule(TextRenderingModule* value) { s_TextRendering = value; }
VRDevice* GetVRDeviceInstance() { return s_VRDevice; }
void SetVRDeviceInstance(VRDevice* value) { s_VRDevice = value; }
IOcclusionCulling* GetOcclusionCullingInterface() { return nullptr; }
IPhysicsExtension* GetPhysicsExtensionInterface() { return nullptr; }
IPauseListener* GetPauseListenerInterface() { return nullptr; }
void SetCanvasManager(ICanvasManager* value) { s_CanvasManager = value; }
