// Bodies of the event system's view of the engine's kept component records: the filter walk's and the dispatch's
// classes handed over once per run of the runtime.
#include "Managed/VelmoEngine.UI/EventComponents.h"
#include "Managed/VelmoEngine.UI/EngineRecordInstall.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;

namespace
{
VelmoEngine_UI_EventComponentRecord_StaticFields* Statics()
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_UI_EventComponentRecord_StaticFields>(VelmoEngine_UI_EventComponentRecord_Install_Uses().EventComponentRecord);
}
} // namespace

// The filter record's classes in its bits' order; the handler record's in the handler kinds' order.
void VelmoEngine_UI_EventComponentRecord_Install(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_EventComponentRecord_Install_Uses();
    auto* statics = Statics();
    if (statics->s_Installed)
        return;
    VmClassRecord* const filters[] = {uses.IRaycastLocationFilter, uses.Canvas, uses.CanvasGroup};
    VmClassRecord* const handlers[kRecordedHandlerKinds] = {uses.IHoverEnterHandler, uses.IHoverExitHandler,    uses.IPointerDownHandler,
                                                            uses.IPointerUpHandler,  uses.IClickHandler,         uses.IPotentialDragHandler,
                                                            uses.IDragBeginHandler};
    VelmoEngine_UI_EventComponentRecord_SetClasses(reinterpret_cast<intptr_t>(filters), 3, reinterpret_cast<intptr_t>(handlers), kRecordedHandlerKinds,
                                                   reinterpret_cast<intptr_t>(uses.Behaviour), nullptr);
    ForgetKeptNoReceivers();
    ForgetKeptFilterAnswers();
    statics->s_Installed = true;
}

bool velmo_ui::EventRecordsAnswer()
{
    return EngineRecordInstalled([] { return Statics()->s_Installed; }, [] { VelmoEngine_UI_EventComponentRecord_Install(nullptr); });
}
