// Method bodies of the core library's System.AsyncCallback.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/Delegates.h"

// public virtual void Invoke(IAsyncResult ar)
void System_AsyncCallback_Invoke(System_AsyncCallback* receiver, CorvanObject* ar, const VmMethodRecord*)
{
    corvan::vm::InvokeDelegateChain<void>(reinterpret_cast<corvan::vm::DelegateObject*>(receiver), ar);
}
