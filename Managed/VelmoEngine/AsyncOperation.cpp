// Bodies of the asynchronous operations: the resource request reads its asset when asked.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

VelmoEngine_Object* VelmoEngine_ResourceRequest_get_asset(VelmoEngine_ResourceRequest* receiver, const VmMethodRecord*)
{
    VelmoEngine_ResourceRequest* self = corvan::vm::CodegenNullCheck(receiver);
    return VelmoEngine_Resources_Load_1(self->requestPath, self->m_Type, nullptr);
}
