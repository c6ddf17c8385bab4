/*
 * Keeps the project-wide player settings in one game manager object: it sets defaults, moves the
 * values to and from stored data, corrects them and answers a few queries. The constructor applies
 * RestoreDefaults, and a reading Transfer then overwrites fields with stored values.
 * CheckConsistency corrects the colour space and the stack trace table, and PostLoad passes the
 * stack trace modes on to logging. Splash screen values sit in their own struct in memory but are
 * stored flat among the other fields. The free functions at the end find the object in its manager
 * slot and cope with its absence.
 */
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// InitializeClass is handed over here as a callback, so the renamed fields are registered through
// the type system and not by the constructor.
VELMO_DEFINE_NATIVE_CLASS(PlayerSettings, 129, &ProduceNativeObject<PlayerSettings>, &PlayerSettings::InitializeClass, nullptr, nullptr)

namespace
{
// Returns the registered record of the class, or the caller's fallback with the name filled in.
// The registry is asked on each call, so a class registered later takes over from the fallback,
// and callers should not count on one fixed address. The result may be the fallback itself, so
// that record has to outlive the call.
const TypeRecord* NamedRecord(const char* className, TypeRecord& fallback)
{
    if (const TypeRecord* registered = FindTypeByName(className))
        return registered;
    fallback.className = className;
    return &fallback;
}

// The background colour older data stored as the default, and the default that replaced it.
const StoredColorRGBA kFormerSplashBackground = {34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
const StoredColorRGBA kSplashBackground = {35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f};

template<class TransferFunction>
void MigrateSplashBackgroundColor(TransferFunction& transfer, StoredColorRGBA& color)
{
    // Only data of version 11 or older is changed, and only if it still holds the former default.
    // Such data with 34, 44, 54 (of 255) becomes 35, 31, 32; the same colour in version 12 data,
    // or another colour in old data, stays as stored.
    if (transfer.IsStoredVersionAtMost(11) && color == kFormerSplashBackground)
        color = kSplashBackground;
}
}

const TypeRecord* StoredTexture2D::GetTypeRecordStatic()
{
    // Static because its address is returned. StoredSprite has a record of its own: in a shared
    // one, the class name would be overwritten by whichever type asked last.
    static TypeRecord fallback;
    return NamedRecord("Texture2D", fallback);
}

const TypeRecord* StoredSprite::GetTypeRecordStatic()
{
    static TypeRecord fallback;
    return NamedRecord("Sprite", fallback);
}

// Runs as the last step of PlayerSettings::RestoreDefaults, and so from the constructor too. A
// field added to the struct needs a line here, or a reset would keep its old value.
void SplashScreenSettings::RestoreDefaults()
{
    m_SplashScreenBackgroundColor = kSplashBackground;
    m_ShowVelmoSplashScreen = true;
    m_ShowVelmoSplashLogo = true;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenAnimation = 1;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = StoredRectf();
    m_SplashScreenBackgroundPortraitUvs = StoredRectf();
    m_SplashScreenLogos.clear_elements();
    m_SplashScreenBackgroundLandscape = PPtr<StoredTexture2D>();
    m_SplashScreenBackgroundPortrait = PPtr<StoredTexture2D>();
    m_VirtualRealitySplashScreen = PPtr<StoredTexture2D>();
}

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    RestoreDefaults();
}

// One template serves reading, writing and describing, so the sequence of fields and Align calls
// is the stored layout itself. A pass that does not read by name depends on that sequence: moving,
// adding or removing a field or an Align shifts what follows, and data written before no longer
// matches. The strings are the stored names and need not equal the member names; changing one
// calls for a RegisterRenamedField entry in InitializeClass so that older data is still found.
template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    TransferField(transfer, "productGUID", m_ProductGUID);
    TransferField(transfer, "AndroidProfiler", m_AndroidProfiler);
    // Pads after the single-byte flag so that the orientation behind it starts on an aligned
    // offset. Flags in a row, such as the autorotation ones, share one Align at the end of their
    // group.
    transfer.Align();
    TransferField(transfer, "defaultScreenOrientation", m_DefaultScreenOrientation);
    TransferField(transfer, "targetDevice", m_TargetDevice);
    TransferField(transfer, "useOnDemandResources", m_UseOnDemandResources);
    transfer.Align();
    TransferField(transfer, "accelerometerFrequency", m_AccelerometerFrequency);
    transfer.Align();
    TransferField(transfer, "companyName", m_CompanyName);
    TransferField(transfer, "productName", m_ProductName);
    // The flag goes with the fields that refer to other objects: this cursor, the splash images
    // and logos, the tracking loss image and the preloaded assets. A new reference field needs it
    // too.
    TransferField(transfer, "defaultCursor", m_DefaultCursor, kTransferMetaCollectReferences);
    TransferField(transfer, "cursorHotspot", m_CursorHotspot);
    // The splash fields are transferred one by one under their own names, not as a nested struct.
    // Giving the struct a Transfer of its own would change the stored layout.
    TransferField(transfer, "m_SplashScreenBackgroundColor", m_SplashScreen.m_SplashScreenBackgroundColor);
    // Has to come after the colour is read, because it compares the stored value. The if constexpr
    // leaves the call out of passes that do not read by name, so those transfer types need not
    // offer IsStoredVersionAtMost.
    if constexpr (TransferFunction::kReadsByName)
        MigrateSplashBackgroundColor(transfer, m_SplashScreen.m_SplashScreenBackgroundColor);
    TransferField(transfer, "m_ShowVelmoSplashScreen", m_SplashScreen.m_ShowVelmoSplashScreen);
    TransferField(transfer, "m_ShowVelmoSplashLogo", m_SplashScreen.m_ShowVelmoSplashLogo);
    transfer.Align();
    TransferField(transfer, "m_SplashScreenOverlayOpacity", m_SplashScreen.m_SplashScreenOverlayOpacity);
    TransferField(transfer, "m_SplashScreenAnimation", m_SplashScreen.m_SplashScreenAnimation);
    TransferField(transfer, "m_SplashScreenLogoStyle", m_SplashScreen.m_SplashScreenLogoStyle);
    TransferField(transfer, "m_SplashScreenDrawMode", m_SplashScreen.m_SplashScreenDrawMode);
    transfer.Align();
    TransferField(transfer, "m_SplashScreenBackgroundAnimationZoom", m_SplashScreen.m_SplashScreenBackgroundAnimationZoom);
    TransferField(transfer, "m_SplashScreenLogoAnimationZoom", m_SplashScreen.m_SplashScreenLogoAnimationZoom);
    TransferField(transfer, "m_SplashScreenBackgroundLandscapeAspect", m_SplashScreen.m_SplashScreenBackgroundLandscapeAspect);
    TransferField(transfer, "m_SplashScreenBackgroundPortraitAspect", m_SplashScreen.m_SplashScreenBackgroundPortraitAspect);
    TransferField(transfer, "m_SplashScreenBackgroundLandscapeUvs", m_SplashScreen.m_SplashScreenBackgroundLandscapeUvs);
    TransferField(transfer, "m_SplashScreenBackgroundPortraitUvs", m_SplashScreen.m_SplashScreenBackgroundPortraitUvs);
    TransferField(transfer, "m_SplashScreenLogos", m_SplashScreen.m_SplashScreenLogos, kTransferMetaCollectReferences);
    transfer.Align();
    TransferField(transfer, "m_SplashScreenBackgroundLandscape", m_SplashScreen.m_SplashScreenBackgroundLandscape, kTransferMetaCollectReferences);
    TransferField(transfer, "m_SplashScreenBackgroundPortrait", m_SplashScreen.m_SplashScreenBackgroundPortrait, kTransferMetaCollectReferences);
    TransferField(transfer, "m_VirtualRealitySplashScreen", m_SplashScreen.m_VirtualRealitySplashScreen, kTransferMetaCollectReferences);
    TransferField(transfer, "m_HolographicTrackingLossScreen", m_HolographicTrackingLossScreen, kTransferMetaCollectReferences);
    TransferField(transfer, "defaultScreenWidth", m_DefaultScreenWidth);
    TransferField(transfer, "defaultScreenHeight", m_DefaultScreenHeight);
    TransferField(transfer, "defaultScreenWidthWeb", m_DefaultScreenWidthWeb);
    TransferField(transfer, "defaultScreenHeightWeb", m_DefaultScreenHeightWeb);
    TransferField(transfer, "m_StereoRenderingPath", m_StereoRenderingPath);
    TransferField(transfer, "m_ActiveColorSpace", m_ActiveColorSpace);
    TransferField(transfer, "m_MTRendering", m_MTRendering);
    TransferField(transfer, "m_MobileMTRendering", m_MobileMTRendering);
    transfer.Align();
    TransferField(transfer, "m_StackTraceTypes", m_StackTraceTypes);
    transfer.Align();
    TransferField(transfer, "iosShowActivityIndicatorOnLoading", m_IosShowActivityIndicatorOnLoading);
    TransferField(transfer, "androidShowActivityIndicatorOnLoading", m_AndroidShowActivityIndicatorOnLoading);
    TransferField(transfer, "tizenShowActivityIndicatorOnLoading", m_TizenShowActivityIndicatorOnLoading);
    TransferField(transfer, "iosAppInBackgroundBehavior", m_IosAppInBackgroundBehavior);
    TransferField(transfer, "displayResolutionDialog", m_DisplayResolutionDialog);
    TransferField(transfer, "iosAllowHTTPDownload", m_IosAllowHTTPDownload);
    TransferField(transfer, "allowedAutorotateToPortrait", m_AllowedAutorotateToPortrait);
    TransferField(transfer, "allowedAutorotateToPortraitUpsideDown", m_AllowedAutorotateToPortraitUpsideDown);
    TransferField(transfer, "allowedAutorotateToLandscapeRight", m_AllowedAutorotateToLandscapeRight);
    TransferField(transfer, "allowedAutorotateToLandscapeLeft", m_AllowedAutorotateToLandscapeLeft);
    TransferField(transfer, "useOSAutorotation", m_UseOSAutorotation);
    TransferField(transfer, "use32BitDisplayBuffer", m_Use32BitDisplayBuffer);
    TransferField(transfer, "disableDepthAndStencilBuffers", m_DisableDepthAndStencilBuffers);
    transfer.Align();
    TransferField(transfer, "defaultIsFullScreen", m_DefaultIsFullScreen);
    TransferField(transfer, "defaultIsNativeResolution", m_DefaultIsNativeResolution);
    TransferField(transfer, "runInBackground", m_RunInBackground);
    TransferField(transfer, "captureSingleScreen", m_CaptureSingleScreen);
    TransferField(transfer, "muteOtherAudioSources", m_MuteOtherAudioSources);
    // The stored names of this field and the next contain spaces. They are lookup keys, so tidying
    // them to match the members would make a read by name miss the stored values.
    TransferField(transfer, "Prepare IOS For Recording", m_PrepareIOSForRecording);
    TransferField(transfer, "Force IOS Speakers When Recording", m_ForceIOSSpeakersWhenRecording);
    TransferField(transfer, "submitAnalytics", m_SubmitAnalytics);
    TransferField(transfer, "usePlayerLog", m_UsePlayerLog);
    TransferField(transfer, "bakeCollisionMeshes", m_BakeCollisionMeshes);
    TransferField(transfer, "forceSingleInstance", m_ForceSingleInstance);
    TransferField(transfer, "resizableWindow", m_ResizableWindow);
    TransferField(transfer, "useMacAppStoreValidation", m_UseMacAppStoreValidation);
    transfer.Align();
    TransferField(transfer, "macAppStoreCategory", m_MacAppStoreCategory);
    TransferField(transfer, "gpuSkinning", m_GpuSkinning);
    TransferField(transfer, "graphicsJobs", m_GraphicsJobs);
    TransferField(transfer, "xboxPIXTextureCapture", m_XboxPIXTextureCapture);
    TransferField(transfer, "xboxEnableAvatar", m_XboxEnableAvatar);
    TransferField(transfer, "xboxEnableKinect", m_XboxEnableKinect);
    TransferField(transfer, "xboxEnableKinectAutoTracking", m_XboxEnableKinectAutoTracking);
    TransferField(transfer, "xboxEnableFitness", m_XboxEnableFitness);
    TransferField(transfer, "visibleInBackground", m_VisibleInBackground);
    TransferField(transfer, "allowFullscreenSwitch", m_AllowFullscreenSwitch);
    transfer.Align();
    TransferField(transfer, "graphicsJobMode", m_GraphicsJobMode);
    TransferField(transfer, "macFullscreenMode", m_MacFullscreenMode);
    TransferField(transfer, "d3d9FullscreenMode", m_D3d9FullscreenMode);
    TransferField(transfer, "d3d11FullscreenMode", m_D3d11FullscreenMode);
    transfer.Align();
    TransferField(transfer, "xboxSpeechDB", m_XboxSpeechDB);
    TransferField(transfer, "xboxEnableHeadOrientation", m_XboxEnableHeadOrientation);
    // This flag and the next two each get an Align of their own. Merging them into one packed
    // group would move the fields that follow.
    transfer.Align();
    TransferField(transfer, "xboxEnableGuest", m_XboxEnableGuest);
    transfer.Align();
    TransferField(transfer, "xboxEnablePIXSampling", m_XboxEnablePIXSampling);
    transfer.Align();
    TransferField(transfer, "n3dsDisableStereoscopicView", m_N3dsDisableStereoscopicView);
    TransferField(transfer, "n3dsEnableSharedListOpt", m_N3dsEnableSharedListOpt);
    TransferField(transfer, "n3dsEnableVSync", m_N3dsEnableVSync);
    TransferField(transfer, "ignoreAlphaClear", m_IgnoreAlphaClear);
    transfer.Align();
    TransferField(transfer, "xboxOneResolution", m_XboxOneResolution);
    TransferField(transfer, "xboxOneMonoLoggingLevel", m_XboxOneMonoLoggingLevel);
    TransferField(transfer, "xboxOneLoggingLevel", m_XboxOneLoggingLevel);
    TransferField(transfer, "xboxOneDisableEsram", m_XboxOneDisableEsram);
    transfer.Align();
    TransferField(transfer, "videoMemoryForVertexBuffers", m_VideoMemoryForVertexBuffers);
    TransferField(transfer, "psp2PowerMode", m_Psp2PowerMode);
    TransferField(transfer, "psp2AcquireBGM", m_Psp2AcquireBGM);
    transfer.Align();
    TransferField(transfer, "wiiUTVResolution", m_WiiUTVResolution);
    TransferField(transfer, "wiiUGamePadMSAA", m_WiiUGamePadMSAA);
    TransferField(transfer, "wiiUSupportsNunchuk", m_WiiUSupportsNunchuk);
    TransferField(transfer, "wiiUSupportsClassicController", m_WiiUSupportsClassicController);
    TransferField(transfer, "wiiUSupportsBalanceBoard", m_WiiUSupportsBalanceBoard);
    TransferField(transfer, "wiiUSupportsMotionPlus", m_WiiUSupportsMotionPlus);
    TransferField(transfer, "wiiUSupportsProController", m_WiiUSupportsProController);
    TransferField(transfer, "wiiUAllowScreenCapture", m_WiiUAllowScreenCapture);
    transfer.Align();
    TransferField(transfer, "wiiUControllerCount", m_WiiUControllerCount);
    TransferField(transfer, "m_SupportedAspectRatios", m_SupportedAspectRatios);
    TransferField(transfer, "bundleVersion", m_BundleVersion);
    TransferField(transfer, "preloadedAssets", m_PreloadedAssets, kTransferMetaCollectReferences);
    TransferField(transfer, "metroInputSource", m_MetroInputSource);
    TransferField(transfer, "m_HolographicPauseOnTrackingLoss", m_HolographicPauseOnTrackingLoss);
    TransferField(transfer, "xboxOneDisableKinectGpuReservation", m_XboxOneDisableKinectGpuReservation);
    TransferField(transfer, "xboxOneEnable7thCore", m_XboxOneEnable7thCore);
    transfer.Align();
    TransferField(transfer, "vrSettings", m_VrSettings);
    transfer.Align();
    TransferField(transfer, "protectGraphicsMemory", m_ProtectGraphicsMemory);
    transfer.Align();
    TransferField(transfer, "useHDRDisplay", m_UseHDRDisplay);
    transfer.Align();
    TransferField(transfer, "targetPixelDensity", m_TargetPixelDensity);
    TransferField(transfer, "resolutionScalingMode", m_ResolutionScalingMode);
    transfer.Align();
    TransferField(transfer, "cloudProjectId", m_CloudProjectId);
    TransferField(transfer, "projectName", m_ProjectName);
    TransferField(transfer, "organizationId", m_OrganizationId);
    TransferField(transfer, "cloudEnabled", m_CloudEnabled);
    TransferField(transfer, "enableNativePlatformBackendsForNewInputSystem", m_EnableNativePlatformBackendsForNewInputSystem);
    TransferField(transfer, "disableOldInputManagerSupport", m_DisableOldInputManagerSupport);
    // Stored 0 is not a mode of this setting: every reading and describing pass turns it into 1.
    if constexpr (!TransferFunction::kIsWriting)
    {
        // Comes after the fields so that it sees the value just read. Writing is left out: a 0
        // held in memory is written as 0 and the object stays unchanged. Other values, such as the
        // default 2, pass through.
        if (m_MacFullscreenMode == 0)
            m_MacFullscreenMode = 1;
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(PlayerSettings)

void PlayerSettings::RestoreDefaults()
{
    // Assigns to existing members, so it can also reset an object that already holds data. The
    // product GUID, the company, product and project names and the cloud project and organisation
    // ids are not assigned here and keep what they have.
    m_AndroidProfiler = false;
    m_DefaultScreenOrientation = 4;
    m_TargetDevice = 2;
    m_UseOnDemandResources = false;
    m_AccelerometerFrequency = 60;
    m_DefaultCursor = PPtr<StoredTexture2D>();
    m_CursorHotspot = StoredVector2f();
    m_HolographicTrackingLossScreen = PPtr<StoredTexture2D>();
    m_DefaultScreenWidth = 1024;
    m_DefaultScreenHeight = 768;
    m_DefaultScreenWidthWeb = 960;
    m_DefaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    // Emptied first because resize fills just the added elements. Without this a table holding 0,
    // 2, 1, 1, 1, 1 would keep those values; emptied, it becomes six ones.
    m_StackTraceTypes.clear_elements();
    m_StackTraceTypes.resize(6, 1);
    m_IosShowActivityIndicatorOnLoading = -1;
    m_AndroidShowActivityIndicatorOnLoading = -1;
    m_TizenShowActivityIndicatorOnLoading = -1;
    m_IosAppInBackgroundBehavior = 0;
    m_DisplayResolutionDialog = 1;
    m_IosAllowHTTPDownload = true;
    m_AllowedAutorotateToPortrait = true;
    m_AllowedAutorotateToPortraitUpsideDown = true;
    m_AllowedAutorotateToLandscapeRight = true;
    m_AllowedAutorotateToLandscapeLeft = true;
    m_UseOSAutorotation = true;
    m_Use32BitDisplayBuffer = true;
    m_DisableDepthAndStencilBuffers = false;
    m_DefaultIsFullScreen = true;
    m_DefaultIsNativeResolution = true;
    m_RunInBackground = false;
    m_CaptureSingleScreen = false;
    m_MuteOtherAudioSources = false;
    m_PrepareIOSForRecording = false;
    m_ForceIOSSpeakersWhenRecording = false;
    m_SubmitAnalytics = true;
    m_UsePlayerLog = true;
    m_BakeCollisionMeshes = false;
    m_ForceSingleInstance = false;
    m_ResizableWindow = false;
    m_UseMacAppStoreValidation = false;
    m_MacAppStoreCategory = "public.app-category.games";
    m_GpuSkinning = false;
    m_GraphicsJobs = false;
    m_XboxPIXTextureCapture = false;
    m_XboxEnableAvatar = false;
    m_XboxEnableKinect = false;
    m_XboxEnableKinectAutoTracking = false;
    m_XboxEnableFitness = false;
    m_VisibleInBackground = true;
    m_AllowFullscreenSwitch = true;
    m_GraphicsJobMode = 0;
    // Differs from the 1 that Transfer puts in place of a stored 0: an object with defaults only
    // has 2, while one read from data with 0 ends up with 1.
    m_MacFullscreenMode = 2;
    m_D3d9FullscreenMode = 1;
    m_D3d11FullscreenMode = 1;
    m_XboxSpeechDB = 0;
    m_XboxEnableHeadOrientation = false;
    m_XboxEnableGuest = false;
    m_XboxEnablePIXSampling = false;
    m_N3dsDisableStereoscopicView = false;
    m_N3dsEnableSharedListOpt = true;
    m_N3dsEnableVSync = false;
    m_IgnoreAlphaClear = false;
    m_XboxOneResolution = 0;
    m_XboxOneMonoLoggingLevel = 0;
    m_XboxOneLoggingLevel = 1;
    m_XboxOneDisableEsram = false;
    m_VideoMemoryForVertexBuffers = 0;
    m_Psp2PowerMode = 0;
    m_Psp2AcquireBGM = true;
    m_WiiUTVResolution = 0;
    m_WiiUGamePadMSAA = 1;
    m_WiiUSupportsNunchuk = false;
    m_WiiUSupportsClassicController = false;
    m_WiiUSupportsBalanceBoard = false;
    m_WiiUSupportsMotionPlus = false;
    m_WiiUSupportsProController = false;
    m_WiiUAllowScreenCapture = true;
    m_WiiUControllerCount = 0;
    m_SupportedAspectRatios = AspectRatios();
    m_BundleVersion = "1.0";
    m_PreloadedAssets.clear_elements();
    m_MetroInputSource = 0;
    m_HolographicPauseOnTrackingLoss = true;
    m_XboxOneDisableKinectGpuReservation = false;
    m_XboxOneEnable7thCore = false;
    m_VrSettings = VRSettings();
    m_ProtectGraphicsMemory = false;
    m_UseHDRDisplay = false;
    m_TargetPixelDensity = 0;
    m_ResolutionScalingMode = 0;
    m_CloudEnabled = false;
    m_EnableNativePlatformBackendsForNewInputSystem = false;
    m_DisableOldInputManagerSupport = false;
    m_SplashScreen.RestoreDefaults();
}

void PlayerSettings::CheckConsistency()
{
    // Clamps the colour space to 0 or 1, so -2 becomes 0 and 3 becomes 1.
    if (m_ActiveColorSpace < 0)
        m_ActiveColorSpace = 0;
    else if (m_ActiveColorSpace > 1)
        m_ActiveColorSpace = 1;
    // A table of any other length is replaced as a whole and not cut or padded: four stored
    // entries are dropped and six entries of 1 take their place. Modes inside a table of the right
    // length are not checked.
    if (m_StackTraceTypes.size() != 6)
    {
        m_StackTraceTypes.clear_elements();
        m_StackTraceTypes.resize(6, 1);
    }
}

// Makes the loaded stack trace modes take effect by handing them to SetStackTraceMode. Changing
// m_StackTraceTypes alone does not reach logging until this runs again.
void PlayerSettings::PostLoad(int mode)
{
    (void)mode;
    // The index is the log type. The loop is bounded by both six and the table size, so a table of
    // four sets log types 0 to 3 and a longer one is not read past its sixth entry.
    for (int logType = 0; logType < 6 && static_cast<size_t>(logType) < m_StackTraceTypes.size(); ++logType)
        SetStackTraceMode(static_cast<LogType>(logType), m_StackTraceTypes[logType]);
}

void PlayerSettings::InitializeClass()
{
    // The arguments are the class, the former field name and the current one: a value stored as
    // defaultWebScreenWidth is found for defaultScreenWidthWeb. The current name here is the
    // string given to TransferField, not the member name.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "preloadShaders", "keepLoadedShadersAlive");
    RegisterRenamedField("PlayerSettings", "Override IPod Music", "muteOtherAudioSources");
    RegisterRenamedField("PlayerSettings", "singlePassStereoRendering", "m_StereoRenderingPath");
}

// Maps an orientation number to its autorotate flag: 0 is portrait, 1 portrait upside down, 2
// landscape right and 3 landscape left. Other numbers, including 4, the default of
// m_DefaultScreenOrientation, log an error and count as not allowed, so callers should pass one of
// the four directions.
bool PlayerSettings::IsOrientationAllowed(int32_t orientation) const
{
    switch (orientation)
    {
        case 0: return m_AllowedAutorotateToPortrait;
        case 1: return m_AllowedAutorotateToPortraitUpsideDown;
        case 2: return m_AllowedAutorotateToLandscapeRight;
        case 3: return m_AllowedAutorotateToLandscapeLeft;
        default:
            ReportLogMessage("orientation out of range", 0, "", 0, kLogModeError);
            return false;
    }
}

// The slot gives a plain Object, so the type is tested before the static_cast. The result is null
// when the slot is empty or holds another type, and callers must check for that.
PlayerSettings* PlayerSettingsInstance()
{
    Object* manager = GameManagerInSlot(kPlayerSettingsSlot);
    return manager != nullptr && manager->Is<PlayerSettings>() ? static_cast<PlayerSettings*>(manager) : nullptr;
}

// Without settings the answer is false, the same as the default of m_RunInBackground.
bool PlayerShouldRunInBackground()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    return settings != nullptr && settings->m_RunInBackground;
}
