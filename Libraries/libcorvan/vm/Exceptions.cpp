// Placeholder until the exception factories land.
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::vm
{
void RaiseManagedException(CorvanObject* exception) { throw CorvanExceptionWrapper{exception}; }
CorvanObject* MakeCoreException(const char*, const char*, const char*) { return nullptr; }
CorvanObject* MakeNotSupportedException(const char*) { return nullptr; }
CorvanObject* MakeExecutionEngineException(const char*) { return nullptr; }
CorvanObject* MakeMethodAccessException(const char*) { return nullptr; }
CorvanObject* MakeMaximumGenericDepthException() { return nullptr; }
CorvanObject* MakeTypeLoadException() { return nullptr; }
CorvanObject* MakeArgumentException(const char*, const char*) { return nullptr; }
void RaiseOutOfMemoryException() { throw CorvanExceptionWrapper{nullptr}; }
void RaiseOverflowException() { throw CorvanExceptionWrapper{nullptr}; }
} // namespace corvan::vm
