// Process-wide slots through which optional engine modules publish their interfaces; null when
// the module is absent, and readers skip their call then.
#pragma once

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

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* value);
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
