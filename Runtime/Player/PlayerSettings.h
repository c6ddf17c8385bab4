// PlayerSettings: the build's player configuration (identity, screen and orientation rules,
// rendering and audio switches, the splash screen, stack-trace modes, VR and cloud identifiers),
// read from the global game-manager file at start-up and read-only afterwards. Most keys serve
// other platforms and are kept only because they are part of the stored form.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

// Names the stored class of a texture or sprite reference.
struct StoredTexture2D
{
    // The struct has no data members. It serves below as the type argument of PPtr, so a setting
    // can refer to a texture through its type record alone.
    static const TypeRecord* GetTypeRecordStatic();
};
struct StoredSprite
{
    static const TypeRecord* GetTypeRecordStatic();
};

// Four 32-bit words, 128 bits in total, transferred as four separate fields and not as one array.
// The keys are therefore spelled out by hand with their index, and key and index must agree: the
// third word, data[2], goes under "data[2]".
struct StoredGUID
{
    uint32_t data[4] = {0, 0, 0, 0};
    static const char* GetTypeString() { return "GUID"; }
    // States that no object reference lies inside. The claim is written by hand and not worked out
    // from the members, so whoever adds a PPtr here, or a member that holds one, has to drop the
    // constant. SplashScreenLogo holds a PPtr and does not declare it.
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "data[0]", data[0]);
        TransferField(transfer, "data[1]", data[1]);
        TransferField(transfer, "data[2]", data[2]);
        TransferField(transfer, "data[3]", data[3]);
    }
};

struct StoredVector2f
{
    float x = 0.0f, y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
    }
};

struct StoredColorRGBA
{
    // The default is black with alpha 0, so code that builds a visible colour has to set the alpha
    // as well as the three channels.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(r);
        VELMO_TRANSFER(g);
        VELMO_TRANSFER(b);
        VELMO_TRANSFER(a);
    }
    // Compares the channels exactly, with no tolerance: 0.1f and a value computed to nearly 0.1f
    // differ. By the float rules 0.0 equals -0.0, and a colour with a NaN channel is unequal even
    // to itself.
    bool operator==(const StoredColorRGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct StoredRectf
{
    // Starts as the unit rectangle and not as an empty one. Used as texture coordinates, as in the
    // splash screen's two background rectangles, (0, 0, 1, 1) covers the whole image, so an
    // untouched value crops nothing.
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(width);
        VELMO_TRANSFER(height);
    }
};

struct SplashScreenLogo
{
    PPtr<StoredSprite> logo;
    float duration = 2.0f;
    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Written as a full TransferField call because this field passes a flag of its own, which
        // marks the sprite reference for reference collection.
        TransferField(transfer, "logo", logo, kTransferMetaCollectReferences);
        VELMO_TRANSFER(duration);
        // Entries follow one another in m_SplashScreenLogos, so aligning at the end of one entry
        // also fixes where the next one starts.
        transfer.Align();
    }
};

// The bool, int32_t and float members have no initialisers and hold indeterminate values until
// something assigns them; the colour, rectangles, logo list and references construct themselves. A
// new plain member therefore needs a value in RestoreDefaults. Unlike the other stored structs
// here, this one has no Transfer and no type string, so its members have to be transferred singly
// by the owner and not as one nested value.
struct SplashScreenSettings
{
    StoredColorRGBA m_SplashScreenBackgroundColor;
    bool m_ShowVelmoSplashScreen;
    bool m_ShowVelmoSplashLogo;
    float m_SplashScreenOverlayOpacity;
    int32_t m_SplashScreenAnimation;
    int32_t m_SplashScreenLogoStyle;
    int32_t m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom;
    float m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect;
    float m_SplashScreenBackgroundPortraitAspect;
    StoredRectf m_SplashScreenBackgroundLandscapeUvs;
    StoredRectf m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    PPtr<StoredTexture2D> m_SplashScreenBackgroundLandscape;
    PPtr<StoredTexture2D> m_SplashScreenBackgroundPortrait;
    PPtr<StoredTexture2D> m_VirtualRealitySplashScreen;

    void RestoreDefaults();
};

// Five switches that start out true, so an untouched value permits every listed ratio as well as
// the rest.
struct AspectRatios
{
    bool ratio4x3 = true, ratio5x4 = true, ratio16x10 = true, ratio16x9 = true, others = true;
    static const char* GetTypeString() { return "AspectRatios"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Keys such as "4:3" are not valid C++ identifiers, so they are given as strings apart
        // from the member names. The strings belong to the stored form; the members can be renamed
        // freely, the keys cannot.
        TransferField(transfer, "4:3", ratio4x3);
        TransferField(transfer, "5:4", ratio5x4);
        TransferField(transfer, "16:10", ratio16x10);
        TransferField(transfer, "16:9", ratio16x9);
        TransferField(transfer, "Others", others);
        transfer.Align();
    }
};

// Has no fields and transfers nothing, yet it keeps its own place and type name as the first entry
// of VRSettings.
struct VRDeviceNone
{
    static const char* GetTypeString() { return "DeviceNone"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}
};
// Does not align after its last field, the bool. The padding behind it comes from the Align that
// VRSettings calls after this entry; without that call the daydream entry would start directly
// after the flag.
struct VRCardboard
{
    int32_t depthFormat = 0;
    bool enableTransitionView = false;
    static const char* GetTypeString() { return "Google"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(depthFormat);
        transfer.Align();
        VELMO_TRANSFER(enableTransitionView);
    }
};
// Returns the same type string as VRCardboard, so the two cannot be told apart by it; in
// VRSettings the keys and the order separate them. The fields also differ: here the bool follows
// the depth format without an Align between them, and the struct aligns its own end.
struct VRDaydream
{
    int32_t depthFormat = 0;
    bool useSustainedPerformanceMode = false;
    static const char* GetTypeString() { return "Google"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(depthFormat);
        VELMO_TRANSFER(useSustainedPerformanceMode);
        transfer.Align();
    }
};
struct VRHoloLens
{
    // Starts at 1, while the depth formats of the two structs above start at 0, so the three
    // defaults must not be merged into one.
    int32_t depthFormat = 1;
    static const char* GetTypeString() { return "HoloLens"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(depthFormat);
    }
};
// Groups the settings of the four devices by value. Entries for devices that are not in use are
// transferred too, so the sequence stays the same whichever device a build selects.
struct VRSettings
{
    VRDeviceNone none;
    VRCardboard cardboard;
    VRDaydream daydream;
    VRHoloLens hololens;
    static const char* GetTypeString() { return "VRSettings"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(none);
        // Aligning after each entry lets the entries differ in how they end. It matters after
        // cardboard, which ends in an unpadded bool; after daydream, which has just aligned
        // itself, it finds nothing left to pad.
        transfer.Align();
        VELMO_TRANSFER(cardboard);
        transfer.Align();
        VELMO_TRANSFER(daydream);
        transfer.Align();
        VELMO_TRANSFER(hololens);
        transfer.Align();
    }
};

// The plain bool and integer members below have no initialisers, so a new one must be given a
// value in the constructor or in RestoreDefaults before it is read. The members are public and can
// be written by anyone who holds a non-const pointer; that they stay unchanged after loading is a
// convention which the type does not enforce.
class PlayerSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(PlayerSettings)
public:
    enum { kClassVersion = 12 };

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    const char* GetObjectName() const override { return "PlayerSettings"; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Registers the earlier key names with the type-tree reader.
    static void InitializeClass();

    // Orientation 0..3 (portrait, upside down, landscape right, landscape left); others log
    // "orientation out of range" and answer false.
    bool IsOrientationAllowed(int32_t orientation) const;
    int32_t GetActiveColorSpace() const { return m_ActiveColorSpace; }
    // Both overloads return a reference into this object, so it must not be kept beyond the
    // manager's life, which ends in CleanupEngine. A const manager gives read access; a non-const
    // one lets the caller change the settings in place.
    const SplashScreenSettings& GetSplashScreen() const { return m_SplashScreen; }
    SplashScreenSettings& GetSplashScreen() { return m_SplashScreen; }

    StoredGUID m_ProductGUID;
    bool m_AndroidProfiler;
    int32_t m_DefaultScreenOrientation;
    int32_t m_TargetDevice;
    bool m_UseOnDemandResources;
    int32_t m_AccelerometerFrequency;
    core::string m_CompanyName;
    core::string m_ProductName;
    PPtr<StoredTexture2D> m_DefaultCursor;
    StoredVector2f m_CursorHotspot;
    PPtr<StoredTexture2D> m_HolographicTrackingLossScreen;
    int32_t m_DefaultScreenWidth;
    int32_t m_DefaultScreenHeight;
    int32_t m_DefaultScreenWidthWeb;
    int32_t m_DefaultScreenHeightWeb;
    int32_t m_StereoRenderingPath;
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    // The type does not fix the length, so check an index against the size before using it.
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t m_IosShowActivityIndicatorOnLoading;
    int32_t m_AndroidShowActivityIndicatorOnLoading;
    int32_t m_TizenShowActivityIndicatorOnLoading;
    int32_t m_IosAppInBackgroundBehavior;
    int32_t m_DisplayResolutionDialog;
    bool m_IosAllowHTTPDownload;
    // The four flags stand in the order of the numbers that IsOrientationAllowed takes: 0
    // portrait, 1 upside down, 2 landscape right, 3 landscape left.
    bool m_AllowedAutorotateToPortrait;
    bool m_AllowedAutorotateToPortraitUpsideDown;
    bool m_AllowedAutorotateToLandscapeRight;
    bool m_AllowedAutorotateToLandscapeLeft;
    bool m_UseOSAutorotation;
    bool m_Use32BitDisplayBuffer;
    bool m_DisableDepthAndStencilBuffers;
    bool m_DefaultIsFullScreen;
    bool m_DefaultIsNativeResolution;
    // Code outside this class can ask PlayerShouldRunInBackground instead, which also copes with
    // the settings not being loaded.
    bool m_RunInBackground;
    bool m_CaptureSingleScreen;
    bool m_MuteOtherAudioSources;
    bool m_PrepareIOSForRecording;
    bool m_ForceIOSSpeakersWhenRecording;
    bool m_SubmitAnalytics;
    bool m_UsePlayerLog;
    bool m_BakeCollisionMeshes;
    bool m_ForceSingleInstance;
    bool m_ResizableWindow;
    bool m_UseMacAppStoreValidation;
    core::string m_MacAppStoreCategory;
    bool m_GpuSkinning;
    bool m_GraphicsJobs;
    bool m_XboxPIXTextureCapture;
    bool m_XboxEnableAvatar;
    bool m_XboxEnableKinect;
    bool m_XboxEnableKinectAutoTracking;
    bool m_XboxEnableFitness;
    bool m_VisibleInBackground;
    bool m_AllowFullscreenSwitch;
    int32_t m_GraphicsJobMode;
    int32_t m_MacFullscreenMode;
    int32_t m_D3d9FullscreenMode;
    int32_t m_D3d11FullscreenMode;
    uint32_t m_XboxSpeechDB;
    bool m_XboxEnableHeadOrientation;
    bool m_XboxEnableGuest;
    bool m_XboxEnablePIXSampling;
    bool m_N3dsDisableStereoscopicView;
    bool m_N3dsEnableSharedListOpt;
    bool m_N3dsEnableVSync;
    bool m_IgnoreAlphaClear;
    int32_t m_XboxOneResolution;
    int32_t m_XboxOneMonoLoggingLevel;
    int32_t m_XboxOneLoggingLevel;
    bool m_XboxOneDisableEsram;
    int32_t m_VideoMemoryForVertexBuffers;
    int32_t m_Psp2PowerMode;
    bool m_Psp2AcquireBGM;
    int32_t m_WiiUTVResolution;
    int32_t m_WiiUGamePadMSAA;
    bool m_WiiUSupportsNunchuk;
    bool m_WiiUSupportsClassicController;
    bool m_WiiUSupportsBalanceBoard;
    bool m_WiiUSupportsMotionPlus;
    bool m_WiiUSupportsProController;
    bool m_WiiUAllowScreenCapture;
    int32_t m_WiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    core::string m_BundleVersion;
    // The element type is the base class Object, so one list can mix assets of different classes.
    dynamic_array<PPtr<Object> > m_PreloadedAssets;
    int32_t m_MetroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool m_XboxOneDisableKinectGpuReservation;
    bool m_XboxOneEnable7thCore;
    VRSettings m_VrSettings;
    bool m_ProtectGraphicsMemory;
    bool m_UseHDRDisplay;
    int32_t m_TargetPixelDensity;
    int32_t m_ResolutionScalingMode;
    core::string m_CloudProjectId;
    core::string m_ProjectName;
    core::string m_OrganizationId;
    bool m_CloudEnabled;
    bool m_EnableNativePlatformBackendsForNewInputSystem;
    bool m_DisableOldInputManagerSupport;
    SplashScreenSettings m_SplashScreen;
};

// The manager in game-manager slot 0, or null while the settings are not loaded.
PlayerSettings* PlayerSettingsInstance();
// "runInBackground"; false while the settings are not loaded.
bool PlayerShouldRunInBackground();
