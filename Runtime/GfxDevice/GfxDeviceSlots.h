// The slot table of GfxDevice's virtual operations: one name per slot, 0 to 232, and the three slots the
// threadable back ends add. The enumerators carry the slot numbers; the checks below keep the table and
// its count from drifting when a slot is added or renamed.
#pragma once

// Each use hands in a macro X(number, name), which is expanded once per entry in list order, so
// the enumerators, the checks and the name strings come from this one list. An entry added at the
// end takes 233, which moves the threadable slots up by one and raises both counts below. The
// backslash has to stay the last character of a line, and a double-slash comment inside the list
// would swallow the entries after it, because lines are joined before comments are removed.
#define VELMO_GFX_DEVICE_SLOTS(X) \
    X(0, Destructor) X(1, DeletingDestructor) X(2, InvalidateState) X(3, BeforePluginEvent) X(4, AfterPluginEvent) \
    X(5, GetContextLevel) X(6, SetCapsOption) X(7, SetMaxBufferedFrames) X(8, Clear) X(9, SetInvertProjection) \
    X(10, BlendBarrier) X(11, GetJobThreadCount) X(12, GetFixedLimit128) X(13, CreateBlendState) X(14, CreateDepthState) \
    X(15, CreateStencilState) X(16, CreateRasterState) X(17, SetBlendState) X(18, SetRasterState) X(19, SetDepthState) \
    X(20, SetStencilState) X(21, SetPassOption) X(22, SetSRGBWrite) X(23, GetSRGBWrite) X(24, SetUserBackfaceMode) \
    X(25, SetForceCullMode) X(26, SetWireframe) X(27, GetWireframe) X(28, SetWorldMatrixAndType) X(29, SetWorldMatrix) \
    X(30, SetViewMatrix) X(31, SetProjectionMatrix) X(32, UpdateViewProjectionMatrix) X(33, GetWorldViewMatrix) \
    X(34, GetWorldMatrix) X(35, GetViewMatrix) X(36, GetProjectionMatrix) X(37, GetDeviceProjectionMatrix) \
    X(38, CalculateDeviceProjection) X(39, SetFrontFaceFlip) X(40, SetViewport) X(41, GetViewport) X(42, SetScissorRect) \
    X(43, DisableScissor) X(44, IsScissorEnabled) X(45, GetScissorRect) X(46, SetTextures) X(47, SetExtraBindings) \
    X(48, SetTextureParams) X(49, SetShaderPropertiesCopied) X(50, SetShaderPropertiesShared) X(51, CreateGpuProgram) \
    X(52, SetShadersMainThread) X(53, IsShaderActive) X(54, DestroySubProgram) X(55, DestroyGpuProgram) \
    X(56, UpdateConstantBuffer) X(57, CreateBuffer) X(58, UpdateBuffer) X(59, BeginBufferWrite) X(60, EndBufferWrite) \
    X(61, DeleteBuffer) X(62, GetVertexDeclaration) X(63, DrawBuffers) X(64, DrawBuffersIndirect) \
    X(65, ScheduleGeometryJobs) X(66, ScheduleDynamicVBOGeometryJobs) X(67, SyncGeometryJob) X(68, SyncAllGeometryJobs) \
    X(69, WaitOnAsyncJobs) X(70, BeginDynamicBatch) X(71, AddDynamicBatchMesh) X(72, EndDynamicBatch) X(73, AddBatchStat) \
    X(74, ReleaseSharedMeshData) X(75, ReleaseSharedTextureData) X(76, ReleaseAsyncCommandArg) \
    X(77, CreateGPUSkinPoseBuffer) X(78, DeleteGPUSkinPoseBuffer) X(79, UpdateSkinPoseBuffer) X(80, SkinOnGPU) \
    X(81, CreateRenderColorSurface) X(82, CreateRenderDepthSurface) X(83, DestroyRenderSurface) X(84, ResolveColorSurface) \
    X(85, ResolveDepthIntoTexture) X(86, DiscardContents) X(87, ForgetBoundSurfaces) X(88, ForgetSurface) \
    X(89, GetActiveRenderColorSurface) X(90, GetActiveRenderDepthSurface) X(91, GetActiveRenderTargetCount) \
    X(92, GetActiveRenderSurfaces) X(93, GetCurrentTargetWidth) X(94, GetCurrentTargetHeight) \
    X(95, IsRenderingToBackBuffer) X(96, GetBackBufferColorSurface) X(97, GetBackBufferDepthSurface) \
    X(98, SetBackBufferColorDepthSurface) X(99, RenderSurfaceStructSize) X(100, AllocRenderSurface) \
    X(101, DeallocRenderSurface) X(102, CreateColorSurfacePlatform) X(103, CreateDepthSurfacePlatform) \
    X(104, SetSurfaceOptionA) X(105, SetSurfaceOptionB) X(106, ClearColorSurface) X(107, ClearDepthStencilSurface) \
    X(108, DestroyRenderSurfacePlatform) X(109, CopyRenderSurfaceDesc) X(110, AliasRenderSurfacePlatform) \
    X(111, IsRenderTargetSizeSupported) X(112, SetSurfaceOptionC) X(113, CreateTextureID) X(114, FreeTextureID) \
    X(115, RegisterNativeTexture) X(116, UnregisterNativeTexture) X(117, UploadTexture2D) X(118, UploadTextureSubData2D) \
    X(119, UploadTextureCube) X(120, UploadTexture3D) X(121, DeleteTexture) X(122, UploadTexture2DArray) \
    X(123, UploadTextureCubeArray) X(124, GenerateMips) X(125, CopyTexture) X(126, CopyTextureElement) \
    X(127, CopyTextureRegion) X(128, CreateSparseTexture) X(129, UploadSparseTextureTile) X(130, IsReadyForFrame) \
    X(131, ProcessPendingReleases) X(132, BeginFrame) X(133, EndFrame) X(134, PresentFrame) X(135, PresentFrameForDisplay) \
    X(136, SetDynamicVBOFrame) X(137, IsValidState) X(138, HandleInvalidState) X(139, DeviceNoOp139) X(140, FlushCommands) \
    X(141, FinishRendering) X(142, InsertCPUFence) X(143, GetNextCPUFence) X(144, WaitOnCPUFence) \
    X(145, AcquireThreadOwnership) X(146, ReleaseThreadOwnership) X(147, ImmediateVertex) X(148, ImmediateNormal) \
    X(149, ImmediateColor) X(150, ImmediateTexCoordAll) X(151, ImmediateTexCoord) X(152, ImmediateBegin) \
    X(153, ImmediateEnd) X(154, CaptureScreenshot) X(155, ReadbackImage) X(156, GrabIntoRenderTexture) \
    X(157, BeforeDrawCall) X(158, AfterDrawCall) X(159, SetActiveContext) X(160, ResetFrameStats) X(161, BeginFrameStats) \
    X(162, EndFrameStats) X(163, SaveDrawStats) X(164, RestoreDrawStats) X(165, SynchronizeStats) \
    X(166, SetGlobalDepthBias) X(167, GetGlobalDepthBias) X(168, SetTextureName) X(169, SetRenderSurfaceName) \
    X(170, SetBufferName) X(171, SetGpuProgramName) X(172, SetBatchingMode) X(173, OnCommandBufferCommand) \
    X(174, RecreateResources) X(175, FlushRecording) X(176, GetDefaultRenderTargetFormat) \
    X(177, GetDefaultHDRRenderTargetFormat) X(178, GetNativeDevice) X(179, GetNativeTexturePointer) \
    X(180, GetNativeVertexBufferPointer) X(181, GetNativeIndexBufferPointer) X(182, GetNativeComputeBufferPointer) \
    X(183, GetRealRenderSurface) X(184, IssuePluginEventAndData) X(185, IssuePluginCustomBlit) \
    X(186, InvokeRenderPluginCallbacks) X(187, IssuePluginEvent) X(188, CreateComputeBufferID) X(189, FreeComputeBufferID) \
    X(190, SetComputeBufferData) X(191, GetComputeBufferData) X(192, SetComputeBufferCounterValue) \
    X(193, CopyComputeBufferCount) X(194, SetRandomWriteTargetTexture) X(195, SetRandomWriteTargetBuffer) \
    X(196, ClearRandomWriteTargets) X(197, HasActiveRandomWriteTarget) X(198, CreateComputeProgram) \
    X(199, DestroyComputeProgram) X(200, ResolveComputeResources) X(201, CreateComputeConstantBuffers) \
    X(202, DestroyComputeConstantBuffers) X(203, SetComputeUniform) X(204, UpdateComputeConstantBuffers) \
    X(205, UpdateComputeResources) X(206, SetComputeProgram) X(207, DispatchComputeProgram) \
    X(208, DispatchComputeProgramIndirect) X(209, DrawNullGeometry) X(210, DrawNullGeometryIndirect) \
    X(211, DrawIndexedNullGeometry) X(212, DrawIndexedNullGeometryIndirect) X(213, SetStereoTarget) \
    X(214, SetSinglePassStereo) X(215, IssueVRDeviceEvent) X(216, QueryDeviceFlag) X(217, GetDeviceCacheTag) \
    X(218, GetActiveDisplay) X(219, SetActiveDisplay) X(220, UpdateAsyncResourceUploads) X(221, SyncAsyncResourceUpload) \
    X(222, HasPendingAsyncWork) X(223, NeedsJobSyncAtFrameEnd) X(224, SaveDeviceState) X(225, RestoreDeviceState) \
    X(226, CopyStateFrom) X(227, ExecuteAsync) X(228, CreateRenderSurfaceHandle) X(229, InitRenderSurfaceHandle) \
    X(230, DeleteRenderSurfaceHandle) X(231, CreateDynamicVBO) X(232, SetRenderTargetsImpl)

// Slots the threadable back ends add after the interface.
#define VELMO_GFX_THREADABLE_SLOTS(X) X(233, OnClientAttach) X(234, SetShadersThreadable) X(235, InitializeThreadableContext)

// Both lists feed one enumeration, so a name used twice, even once in each list, stops the build
// as a redefined enumerator. A repeated number would pass here, since enumerators may share a
// value; NumbersAreConsecutive catches that.
enum GfxDeviceSlot
{
// Pastes the name onto the prefix: X(8, Clear) becomes kGfxSlotClear = 8 with a comma after it.
// The helper macro is undefined after use, while the two list macros stay defined for includers
// such as the name table.
#define VELMO_GFX_SLOT_ENUM(number, name) kGfxSlot##name = number,
    // Every expanded entry ends in its own comma, so the second list can follow the first with
    // nothing between them.
    VELMO_GFX_DEVICE_SLOTS(VELMO_GFX_SLOT_ENUM)
    VELMO_GFX_THREADABLE_SLOTS(VELMO_GFX_SLOT_ENUM)
#undef VELMO_GFX_SLOT_ENUM
};

// These counts are written as literals and not computed from the lists, which gives the assertions
// below something independent to compare with. A change to a list has to be matched here by hand.
enum
{
    // One past the last interface slot, 232, and so also the number of the first threadable slot,
    // OnClientAttach.
    kGfxDeviceSlotCount = 233,
    // Covers both lists: 233 interface slots plus 3 threadable ones, one past the last slot, 235.
    kGfxThreadableSlotCount = 236,
};

namespace GfxDeviceSlotChecks
{
// Every entry must carry the number of its position, so the table has no gap and no repeat.
#define VELMO_GFX_SLOT_POSITION(number, name) +1
// Each entry turns into +1, so the expression reads 0 +1 +1 and so on, and comes to 233. The macro
// ignores the number and the name, so this counts entries and says nothing about how they are
// numbered.
constexpr int kDeviceEntries = 0 VELMO_GFX_DEVICE_SLOTS(VELMO_GFX_SLOT_POSITION);
// Counted the same way: 0 +1 +1 +1 gives 3.
constexpr int kThreadableEntries = 0 VELMO_GFX_THREADABLE_SLOTS(VELMO_GFX_SLOT_POSITION);
#undef VELMO_GFX_SLOT_POSITION
// The written numbers in list order, interface entries first and threadable ones after them, so an
// index here is the entry's position in the combined table. The name array in the source file
// joins the lists in the same order, so what is proved about these positions holds for it too.
constexpr int kNumbers[] = {
#define VELMO_GFX_SLOT_NUMBER(number, name) number,
    VELMO_GFX_DEVICE_SLOTS(VELMO_GFX_SLOT_NUMBER) VELMO_GFX_THREADABLE_SLOTS(VELMO_GFX_SLOT_NUMBER)
#undef VELMO_GFX_SLOT_NUMBER
};
// Runs at compile time inside the assertion below and costs nothing at run time. The loop in a
// constexpr function needs C++14 or later.
constexpr bool NumbersAreConsecutive()
{
    // Stops at the first entry whose number differs from its position. If CreateBuffer and
    // UpdateBuffer both carried 57, index 58 would hold 57 and the result would be false, although
    // both entry counts would still be right.
    for (int i = 0; i < int(sizeof(kNumbers) / sizeof(kNumbers[0])); ++i)
        if (kNumbers[i] != i)
            return false;
    // Reaching this point means the numbers run from 0 upwards without a gap, so a slot number can
    // index a table built from the lists directly.
    return true;
}
// An entry added to the interface list alone gives 234 against 233 and stops the build in each
// source file that includes this header.
static_assert(kDeviceEntries == kGfxDeviceSlotCount, "GfxDevice declares 233 operations, slots 0 to 232");
// Checks the sum 233 + 3 = 236, so a threadable entry added without raising the second count fails
// here.
static_assert(kDeviceEntries + kThreadableEntries == kGfxThreadableSlotCount, "threadable devices add slots 233 to 235");
// Catches what the counts can't see: with slots 8 and 9 swapped in the list both totals stay
// correct, but index 8 holds 9.
static_assert(NumbersAreConsecutive(), "slot numbers must follow their positions");
}  // namespace GfxDeviceSlotChecks

// The name of a slot ("" outside the table), for diagnostics.
const char* GfxDeviceSlotName(int slot);
