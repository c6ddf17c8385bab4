// How the threaded client handles each slot of the device interface, one entry per slot in slot order:
// R recorded as a command for the worker (forwarded when its gate is closed), F forwarded to the real
// device, H run on the real device while the main thread holds its context (no command of its own),
// L answered on the client, B the base implementation on the client's own state (its calls of other
// operations reach the client). The checks below tie the table to GfxDeviceSlots.h, so a slot added to
// or renamed in the interface must be given a way here.
#pragma once
#include "Runtime/GfxDevice/GfxDeviceSlots.h"

// The letter that ends each name is the one used in the list below, because the lookup pastes it
// onto kGfxClient. A new letter therefore needs an enumerator here before an entry can use it.
enum GfxClientSlotKind
{
    // The gate differs by operation: DrawBuffers asks RecordsThreadedGate(), texture uploads ask
    // RecordTextures(), and many others test m_Serialize. Recorded does not mean that the call
    // returns at once, since CaptureScreenshot and ReadbackImage record and then wait.
    // BeginBufferWrite has this kind although it only hands out a staging block; its command is
    // written by EndBufferWrite.
    kGfxClientR,
    // Used where the answer belongs to the back end, as for GetJobThreadCount or
    // IsRenderTargetSizeSupported.
    kGfxClientF,
    // Used for HandleInvalidState and for the getters of native handles, slots 178 to 182.
    kGfxClientH,
    // IsShaderActive, for example, reads the stage flags of the current recording context, and
    // GetVertexDeclaration uses the client's cache, so neither has to wait for the worker.
    kGfxClientL,
    // Also what the lookup returns for a number outside the table, so getting this value does not
    // prove that the slot exists.
    kGfxClientB,
};

// Each entry is X(number, name, kind), and the caller supplies X: the lookup turns entries into
// enumerators, the checks below into assertions and a count. Entries must stand in slot order
// without gaps, 0 to 232, because the lookup picks the kind by position and ignores the number.
// Slot 63, for instance, is the 64th entry, DrawBuffers, and yields kGfxClientR. The list is one
// logical line, so an added row needs its trailing backslash, and a line comment inside would
// swallow the rows after it.
#define VELMO_GFX_CLIENT_SLOTS(X) \
    X(0, Destructor, L) X(1, DeletingDestructor, L) X(2, InvalidateState, R) X(3, BeforePluginEvent, L) X(4, AfterPluginEvent, L) \
    X(5, GetContextLevel, F) X(6, SetCapsOption, B) X(7, SetMaxBufferedFrames, R) X(8, Clear, R) X(9, SetInvertProjection, R) \
    X(10, BlendBarrier, R) X(11, GetJobThreadCount, F) X(12, GetFixedLimit128, F) X(13, CreateBlendState, R) X(14, CreateDepthState, R) \
    X(15, CreateStencilState, R) X(16, CreateRasterState, R) X(17, SetBlendState, R) X(18, SetRasterState, R) X(19, SetDepthState, R) \
    X(20, SetStencilState, R) X(21, SetPassOption, L) X(22, SetSRGBWrite, R) X(23, GetSRGBWrite, L) X(24, SetUserBackfaceMode, R) \
    X(25, SetForceCullMode, R) X(26, SetWireframe, R) X(27, GetWireframe, L) X(28, SetWorldMatrixAndType, B) X(29, SetWorldMatrix, R) \
    X(30, SetViewMatrix, R) X(31, SetProjectionMatrix, R) X(32, UpdateViewProjectionMatrix, R) X(33, GetWorldViewMatrix, B) \
    X(34, GetWorldMatrix, B) X(35, GetViewMatrix, B) X(36, GetProjectionMatrix, B) X(37, GetDeviceProjectionMatrix, B) \
    X(38, CalculateDeviceProjection, B) X(39, SetFrontFaceFlip, R) X(40, SetViewport, R) X(41, GetViewport, L) X(42, SetScissorRect, R) \
    X(43, DisableScissor, R) X(44, IsScissorEnabled, L) X(45, GetScissorRect, L) X(46, SetTextures, R) X(47, SetExtraBindings, R) \
    X(48, SetTextureParams, R) X(49, SetShaderPropertiesCopied, R) X(50, SetShaderPropertiesShared, R) X(51, CreateGpuProgram, R) \
    X(52, SetShadersMainThread, R) X(53, IsShaderActive, L) X(54, DestroySubProgram, R) X(55, DestroyGpuProgram, R) \
    X(56, UpdateConstantBuffer, R) X(57, CreateBuffer, R) X(58, UpdateBuffer, R) X(59, BeginBufferWrite, R) X(60, EndBufferWrite, R) \
    X(61, DeleteBuffer, R) X(62, GetVertexDeclaration, L) X(63, DrawBuffers, R) X(64, DrawBuffersIndirect, R) X(65, ScheduleGeometryJobs, B) \
    X(66, ScheduleDynamicVBOGeometryJobs, B) X(67, SyncGeometryJob, B) X(68, SyncAllGeometryJobs, B) X(69, WaitOnAsyncJobs, B) \
    X(70, BeginDynamicBatch, B) X(71, AddDynamicBatchMesh, B) X(72, EndDynamicBatch, B) X(73, AddBatchStat, B) \
    X(74, ReleaseSharedMeshData, R) X(75, ReleaseSharedTextureData, R) X(76, ReleaseAsyncCommandArg, R) X(77, CreateGPUSkinPoseBuffer, B) \
    X(78, DeleteGPUSkinPoseBuffer, B) X(79, UpdateSkinPoseBuffer, B) X(80, SkinOnGPU, B) X(81, CreateRenderColorSurface, B) \
    X(82, CreateRenderDepthSurface, B) X(83, DestroyRenderSurface, B) X(84, ResolveColorSurface, R) X(85, ResolveDepthIntoTexture, R) \
    X(86, DiscardContents, R) X(87, ForgetBoundSurfaces, L) X(88, ForgetSurface, L) X(89, GetActiveRenderColorSurface, L) \
    X(90, GetActiveRenderDepthSurface, L) X(91, GetActiveRenderTargetCount, L) X(92, GetActiveRenderSurfaces, B) \
    X(93, GetCurrentTargetWidth, L) X(94, GetCurrentTargetHeight, L) X(95, IsRenderingToBackBuffer, L) X(96, GetBackBufferColorSurface, B) \
    X(97, GetBackBufferDepthSurface, B) X(98, SetBackBufferColorDepthSurface, R) X(99, RenderSurfaceStructSize, L) \
    X(100, AllocRenderSurface, R) X(101, DeallocRenderSurface, R) X(102, CreateColorSurfacePlatform, R) \
    X(103, CreateDepthSurfacePlatform, R) X(104, SetSurfaceOptionA, R) X(105, SetSurfaceOptionB, R) X(106, ClearColorSurface, R) \
    X(107, ClearDepthStencilSurface, R) X(108, DestroyRenderSurfacePlatform, R) X(109, CopyRenderSurfaceDesc, R) \
    X(110, AliasRenderSurfacePlatform, R) X(111, IsRenderTargetSizeSupported, F) X(112, SetSurfaceOptionC, R) X(113, CreateTextureID, B) \
    X(114, FreeTextureID, B) X(115, RegisterNativeTexture, R) X(116, UnregisterNativeTexture, R) X(117, UploadTexture2D, R) \
    X(118, UploadTextureSubData2D, R) X(119, UploadTextureCube, R) X(120, UploadTexture3D, R) X(121, DeleteTexture, R) \
    X(122, UploadTexture2DArray, R) X(123, UploadTextureCubeArray, R) X(124, GenerateMips, R) X(125, CopyTexture, R) \
    X(126, CopyTextureElement, R) X(127, CopyTextureRegion, R) X(128, CreateSparseTexture, R) X(129, UploadSparseTextureTile, R) \
    X(130, IsReadyForFrame, F) X(131, ProcessPendingReleases, L) X(132, BeginFrame, R) X(133, EndFrame, R) X(134, PresentFrame, R) \
    X(135, PresentFrameForDisplay, R) X(136, SetDynamicVBOFrame, R) X(137, IsValidState, F) X(138, HandleInvalidState, H) \
    X(139, DeviceNoOp139, B) X(140, FlushCommands, R) X(141, FinishRendering, R) X(142, InsertCPUFence, R) X(143, GetNextCPUFence, L) \
    X(144, WaitOnCPUFence, L) X(145, AcquireThreadOwnership, R) X(146, ReleaseThreadOwnership, R) X(147, ImmediateVertex, B) \
    X(148, ImmediateNormal, B) X(149, ImmediateColor, B) X(150, ImmediateTexCoordAll, B) X(151, ImmediateTexCoord, B) \
    X(152, ImmediateBegin, B) X(153, ImmediateEnd, B) X(154, CaptureScreenshot, R) X(155, ReadbackImage, R) X(156, GrabIntoRenderTexture, R) \
    X(157, BeforeDrawCall, L) X(158, AfterDrawCall, B) X(159, SetActiveContext, R) X(160, ResetFrameStats, R) X(161, BeginFrameStats, R) \
    X(162, EndFrameStats, R) X(163, SaveDrawStats, R) X(164, RestoreDrawStats, R) X(165, SynchronizeStats, R) X(166, SetGlobalDepthBias, R) \
    X(167, GetGlobalDepthBias, B) X(168, SetTextureName, R) X(169, SetRenderSurfaceName, R) X(170, SetBufferName, R) \
    X(171, SetGpuProgramName, R) X(172, SetBatchingMode, B) X(173, OnCommandBufferCommand, B) X(174, RecreateResources, L) \
    X(175, FlushRecording, L) X(176, GetDefaultRenderTargetFormat, F) X(177, GetDefaultHDRRenderTargetFormat, F) X(178, GetNativeDevice, H) \
    X(179, GetNativeTexturePointer, H) X(180, GetNativeVertexBufferPointer, H) X(181, GetNativeIndexBufferPointer, H) \
    X(182, GetNativeComputeBufferPointer, H) X(183, GetRealRenderSurface, L) X(184, IssuePluginEventAndData, R) \
    X(185, IssuePluginCustomBlit, B) X(186, InvokeRenderPluginCallbacks, R) X(187, IssuePluginEvent, R) X(188, CreateComputeBufferID, B) \
    X(189, FreeComputeBufferID, B) X(190, SetComputeBufferData, R) X(191, GetComputeBufferData, R) X(192, SetComputeBufferCounterValue, R) \
    X(193, CopyComputeBufferCount, R) X(194, SetRandomWriteTargetTexture, R) X(195, SetRandomWriteTargetBuffer, R) \
    X(196, ClearRandomWriteTargets, R) X(197, HasActiveRandomWriteTarget, L) X(198, CreateComputeProgram, R) \
    X(199, DestroyComputeProgram, R) X(200, ResolveComputeResources, R) X(201, CreateComputeConstantBuffers, R) \
    X(202, DestroyComputeConstantBuffers, R) X(203, SetComputeUniform, R) X(204, UpdateComputeConstantBuffers, R) \
    X(205, UpdateComputeResources, R) X(206, SetComputeProgram, R) X(207, DispatchComputeProgram, R) \
    X(208, DispatchComputeProgramIndirect, R) X(209, DrawNullGeometry, R) X(210, DrawNullGeometryIndirect, R) \
    X(211, DrawIndexedNullGeometry, R) X(212, DrawIndexedNullGeometryIndirect, R) X(213, SetStereoTarget, R) X(214, SetSinglePassStereo, R) \
    X(215, IssueVRDeviceEvent, R) X(216, QueryDeviceFlag, F) X(217, GetDeviceCacheTag, L) X(218, GetActiveDisplay, B) \
    X(219, SetActiveDisplay, R) X(220, UpdateAsyncResourceUploads, B) X(221, SyncAsyncResourceUpload, B) X(222, HasPendingAsyncWork, B) \
    X(223, NeedsJobSyncAtFrameEnd, L) X(224, SaveDeviceState, B) X(225, RestoreDeviceState, B) X(226, CopyStateFrom, B) \
    X(227, ExecuteAsync, B) X(228, CreateRenderSurfaceHandle, B) X(229, InitRenderSurfaceHandle, B) X(230, DeleteRenderSurfaceHandle, B) \
    X(231, CreateDynamicVBO, L) X(232, SetRenderTargetsImpl, R) \
   

namespace GfxClientSlotChecks
{
// X(8, Clear, R) becomes an assertion that kGfxSlotClear equals 8. If the slot has moved in the
// device table the assertion fails, and if it was renamed the constant does not exist and the
// build stops as well. The kind takes no part in this check.
#define VELMO_GFX_CLIENT_SLOT_CHECK(number, name, kind) \
    static_assert(kGfxSlot##name == number, "the client table names slot " #number " as the device table does");
// Expands to one assertion per entry, evaluated while compiling any source that includes this
// header, so it costs nothing at run time. The helper macros are undefined after use to keep their
// names out of those sources.
VELMO_GFX_CLIENT_SLOTS(VELMO_GFX_CLIENT_SLOT_CHECK)
#undef VELMO_GFX_CLIENT_SLOT_CHECK
#define VELMO_GFX_CLIENT_SLOT_COUNT(number, name, kind) +1
constexpr int kEntries = 0 VELMO_GFX_CLIENT_SLOTS(VELMO_GFX_CLIENT_SLOT_COUNT);
#undef VELMO_GFX_CLIENT_SLOT_COUNT
// The name checks see only entries that are present, so a forgotten slot would pass them; counting
// catches it. Each entry adds 1 to kEntries, so the list as it stands gives 233, and dropping one
// would give 232 and fail. The equality also keeps the lookup in bounds: its array has one element
// per entry, while its range test uses kGfxDeviceSlotCount.
static_assert(kEntries == kGfxDeviceSlotCount, "the client gives every device slot a way, no more");
}  // namespace GfxClientSlotChecks

// The way of a slot (for diagnostics and tests); kGfxClientB outside the table.
GfxClientSlotKind GfxClientSlotKindOf(int slot);
