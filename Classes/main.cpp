// Entry point of the player process.
#include "Runtime/GfxDevice/Metal/MetalPlayerDevice.h"
#include "Classes/EngineModuleList.h"
#include "Classes/ExecutableFolder.h"
#include "Classes/GpuSupportCheck.h"
#include "Classes/CloudServices.h"
#include "Classes/HostServices.h"
#include "Classes/PromptServices.h"
#include "Classes/NotificationWiring.h"
#include "Classes/OpenedLinks.h"
#include "Classes/LinkedEngineClasses.h"
#include "Classes/PlayerMain.h"
#include "Classes/StartupLevel.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Runtime/Animation/Bindings/AnimatorBindings.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Animation/Bindings/ManagedPlayableScriptHost.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Audio/Director/Bindings/AudioPlayableBindings.h"
#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/CameraBindings/CommandBufferBindings.h"
#include "Runtime/Lighting/Bindings/CullingGroupCalls.h"
#include "Runtime/Lighting/Bindings/LightBindings.h"
#include "Runtime/Networking/Bindings/NetworkingBindings.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Networking/NetworkingModule.h"
#include "Platform/GoogleVR/GvrDisplay.h"
#include "Platform/GoogleVR/GvrLibrary.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/VR/Bindings/VRBindings.h"
#include "Runtime/Connect/CloudServiceSettings.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/PhysicsBindings/PhysicsBindings.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/PlayerScriptingStartup.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Shaders/ShaderModule.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/VR/VRModule.h"
#include "Plugins/TestHmd/TestHmd.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

#if defined(VELMO_ADDRESS_SANITIZER)
// Mesa's software rasteriser, its Vulkan driver (lavapipe) and their LLVM code generator leave blocks of their own at
// exit now and then (their worker threads' state); the leak checker of AddressSanitizer builds would fail the player
// for them. Only leaks allocated inside those libraries are left out.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libvulkan_lvp.so\nleak:libLLVM\n";
}

// The sanitizer's own record of each dynamic TLS block guesses the block's start and size from the 16 bytes before
// it when the block begins 16 bytes past a page, the header of a libc long gone; a block from the sanitizer's heap
// has the allocator's chunk header there, so the leak checker took a garbage range for a thread's TLS and crashed
// at exit ("Tracer caught signal 11"), in runs whose heap happened to put a library's block there. Without the
// record those blocks are plain heap blocks to the checker, reached through the thread's block vector; a block held
// only from a library's dynamic TLS would be reported under that library's name, not crash the check.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace
{
// The test headset registers once the build's enabled devices are known, before the device is made.
void LoadTestHmd()
{
    TestHmdPluginLoad(GetPluginInterfaceRegistry());
}

// The phone viewer's library is our own: "-vrmode cardboard" runs over it, and each submitted frame is shown in the
// OpenGL ES device's back buffer. "-noViewerLibrary" leaves it out, as on a phone without it.
void InstallViewerLibrary()
{
    const bool without = CommandLine::HasArgument("noViewerLibrary");
    InstallPlatformVRLoader(without ? nullptr : &LoadVelmoGvrLibrary);
    InstallGvrDisplayFramebuffer(without ? nullptr : &GfxDeviceGLESDisplayFramebuffer);
}
}  // namespace

int main(int argc, const char** argv)
{
    // The analytics device report names the active headset.
    SetDeviceFactsVRQuery([](core::string& name, core::string& model) {
        if (const VRDevice* device = GetVRDeviceInstance())
        {
            name = device->GetDeviceName();
            model = device->GetModelName();
        }
    });
    // The OpenGL ES device is the only back end on this host; the player creates, draws with and
    // presents it through the hooks it installs.
    InstallGlesSurfaceDevice();
    InstallMetalPlayerDevice();
    // The threaded device client stands ready for a renderer that may be put behind one (Metal's); the OpenGL
    // ES device goes behind it only with --gfx-client, else the player draws directly whatever the threading
    // switches say.
    InstallGfxDeviceClient();
    // A device whose driver lacks what the content needs stops the start-up with the reason.
    InstallGpuSupportCheck();
    // The managed code (the core library, the engine's managed interface and the game's code) is compiled into this
    // program; its metadata file is in the bundle's "Data/Managed" folder. Once the assets loaded with the managers are
    // in (the stored parameter sets among them), level 1 is generated.
    InstallPlayerScriptingStartup();
    GetEngineCallbacks().graphicsReady.Register(&GenerateStartupLevel);
    SetEngineModuleList(&RegisterPlayerEngineModules);
    // The managed mesh, texture, image-conversion and screen-capture classes' internal calls, registered with the
    // runtime when it starts.
    InstallMeshBindings();
    InstallTextureBindings();
    // The built-in textures (colours, ramps, the default of each texture dimension) are made at graphics start-up
    // and bound where a material leaves a texture property unassigned.
    InstallBuiltinTextures();
    // The managed camera and sprite classes' internal calls.
    InstallCameraBindings();
    // Scripts' command buffers and the camera's lists of them.
    InstallCommandBufferBindings();
    InstallSpriteBindings();
    InstallRenderingBindings();
    // Time, input, preferences, the application and the screen over the player's state; the device identifier
    // comes from the shell.
    InstallPlayerBindings();
    SetDeviceIdentifierSource(&DeviceVendorIdentifier);
    // The managed Event's GUI side and GUIUtility over the GUI state, and the managed calls the GUI makes by name.
    InstallIMGUIBindings();
    // The managed Font and TextMesh classes' internal calls.
    InstallTextBindings();
    // The managed AudioClip and AudioSource classes' internal calls.
    InstallAudioBindings();
    // The managed audio playables' internal calls.
    InstallAudioPlayableBindings();
    // The managed Animator's internal calls, and with them the director's player-loop slots and the Animator class.
    InstallAnimatorBindings();
    // Script playables reach their managed behaviours through the runtime.
    InstallManagedPlayableScriptHost();
    // The managed Canvas, CanvasGroup and CanvasRenderer classes' internal calls.
    InstallCanvasBindings();
    // The managed Light class's internal calls; lights light the forward passes of lit shaders, and cameras that
    // clear to a skybox draw the active scene's.
    InstallLightBindings();
    // Scripts' culling groups: made and set through their internal calls, culled in each camera's culling pass, their
    // state changes handed to their managed handlers.
    InstallCullingGroupBindings();
    // The Java bridge's internal calls: this platform has no Java virtual machine, so they are inert stubs.
    InstallAndroidJNIBindings();
    InstallForwardLighting();
    InstallSkyboxDrawing();
    int linkedClasses = 0;
    LinkedEngineClasses(linkedClasses);
    // Shaders, materials and the shader mapper; the built-in error shader loads at graphics start-up.
    InstallShaderRuntime();
    // Every frame each camera culls the loaded scene and draws it into the main surface.
    InstallCameraRendering();
    // The VR device named by the build and "-vrmode" drives stereo cameras; the game enables none, so its run has no
    // device. The test headset is one of the plug-ins it may load.
    InstallVRModule();
    GetEngineCallbacks().beforeGfxDeviceCreated.Register(&LoadTestHmd);
    GetEngineCallbacks().beforeGfxDeviceCreated.Register(&InstallViewerLibrary);
    CameraSceneClasses(linkedClasses);
    // 2D physics: the settings and colliders of the content load as themselves, the manager comes up before the
    // native classes, and the managed Physics2D queries ask its world.
    Physics2DModuleClasses(linkedClasses);
    InstallPhysics2DModule();
    // 3D physics: the manager and its kit scene come up with the native classes; the fixed update steps it, and the
    // module interface answers the other modules.
    PhysicsModuleClasses(linkedClasses);
    InstallPhysicsModule();
    // The networking's stored managers (slots 13, 14), whose slot updates step a session attached to them, and the
    // NetworkView component with its managed class's internal calls.
    NetworkingModuleClasses(linkedClasses);
    InstallNetworkingBindings();
    // VRSettings.enabled and the VR device's tracking events reaching InputTracking.
    InstallVRBindings();
    // The cloud service settings (slot 21) load as themselves.
    VelmoEngine::Connect::ConnectSettingsClass();
    InstallPhysicsBindings();
    InstallPhysics2DBindings();
    // The device language, the right-to-left shaping, the remote settings and the game service reach the game
    // through internal calls over the host layers, which are stepped every frame.
    InstallHostServices();
    InstallPromptServices();
    InstallNotificationServices();
    InstallCloudServices();
    InstallOpenedLinks();
    // The bundle beside the executable, and so the home beside it: a copied or moved build reads its own bundle and
    // keeps its own saves.
    const std::string bundle = DefaultBundleBesideExecutable();
    return VelmoPlayerMain(argc, argv, bundle.c_str());
}
