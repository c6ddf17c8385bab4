// Process-wide slots through which optional engine modules publish their interfaces; null when
// the module is absent, and readers skip their call then.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

class IAnimation;
class IAudio;
class IScreenshot;
class IIMGUI;
class IPhysics;
class IPhysicsRaycast;
class IPhysics2D;
class IGlobalIllumination;
class IRenderUpdateWorker;
class IRenderModule;
class INetworking;
class IPauseHandling;
class IPlayerLoopModule;
class TextRenderingModule;
class VRDevice;
class IOcclusionCulling;
class IPhysicsExtension;
class IPauseListener;
class ICanvasManager;

IAnimation* GetAnimationInterface();
// A change of the slot is announced to the modules that bind to the animation system, with the interface
// it replaced (still alive then: an animation module clears its slot before it goes away).
void SetAnimationInterface(IAnimation* value);
CallbackList<IAnimation*>& GetAnimationInterfaceChangedCallbacks();
// The job that turns an Animator's skeleton pose into a skinned mesh's bone matrices (the animation module's, while
// it runs; null otherwise): the skinning side hands it its job record on a worker.
struct SkinnedPoseJob;
using SkinnedPoseJobEntry = void (*)(SkinnedPoseJob* job);
SkinnedPoseJobEntry GetSkinnedPoseJobEntry();
void SetSkinnedPoseJobEntry(SkinnedPoseJobEntry entry);
IAudio* GetAudioInterface();
void SetAudioInterface(IAudio* value);
IScreenshot* GetScreenshotInterface();
void SetScreenshotInterface(IScreenshot* value);
IIMGUI* GetIMGUIInterface();
void SetIMGUIInterface(IIMGUI* value);
// The physics setters answer the value they store.
IPhysics* GetPhysicsInterface();
IPhysics* SetPhysicsInterface(IPhysics* value);
IPhysicsRaycast* GetPhysicsRaycastInterface();
IPhysicsRaycast* SetPhysicsRaycastInterface(IPhysicsRaycast* value);
IPhysics2D* GetPhysics2DInterface();
IPhysics2D* SetPhysics2DInterface(IPhysics2D* value);
IGlobalIllumination* GetGlobalIlluminationInterface();
void SetGlobalIlluminationInterface(IGlobalIllumination* value);
// Read before culling and rendering.
IRenderUpdateWorker* GetRenderUpdateWorkerInterface();
// Legacy networking reads its slot and clears it at shut-down; pause handling and the player loop
// read theirs.
INetworking* GetNetworkingInterface();
void SetNetworkingInterface(INetworking* value);
IPauseHandling* GetPauseHandlingInterface();
IPlayerLoopModule* GetPlayerLoopModuleInterface();
// No module of this engine fills it: cameras, lights and renderers skip their call.
IRenderModule* GetUnfilledRenderModuleInterface();

// The text rendering module sets its slot when it registers; the GUI, the player and the canvas read it.
TextRenderingModule* GetTextRenderingModule();
void SetTextRenderingModule(TextRenderingModule* value);
// The active VR device, null when none.
VRDevice* GetVRDeviceInstance();
void SetVRDeviceInstance(VRDevice* value);
// No module fills these three: they read null for the whole run and their users' optional steps never run.
IOcclusionCulling* GetOcclusionCullingInterface();
IPhysicsExtension* GetPhysicsExtensionInterface();
IPauseListener* GetPauseListenerInterface();
// The canvas system stores its manager when it registers; nothing reads it back.
void SetCanvasManager(ICanvasManager* value);
