// Bodies of the application family: the two log-handler chains the engine feeds, the low-memory and before-render
// notifications, external-call scripts, the screen's resolution, the display list and the polling yield instruction.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cmath>
#include <string>

namespace
{
using LogMessageHandler = VelmoEngine_Application_LogMessageHandler;

VelmoEngine_Application_StaticFields* ApplicationStatics(VmClassRecord* application)
{
    // The class record comes from each caller's own Uses() lookup, so every reader and writer of
    // the log chains ends up at the same static block.
    return corvan::vm::StaticFieldsOf<VelmoEngine_Application_StaticFields>(application);
}

System_Delegate* AsDelegate(LogMessageHandler* handler)
{
    // A null handler stays a null delegate instead of going through the base conversion, so an
    // empty chain or a null argument reaches Combine and Remove as a plain null operand.
    return handler != nullptr ? corvan::vm::AsBase<System_Delegate>(handler) : nullptr;
}

// Delegate.Combine / Remove give a System.Delegate; the chain keeps the handler type, so the cast is checked.
LogMessageHandler* AsHandler(System_Delegate* chain, VmClassRecord* handlerClass)
{
    // Removing the last handler gives null, and a checked cast lets null through, so an emptied
    // chain comes back as null rather than raising.
    return reinterpret_cast<LogMessageHandler*>(corvan::vm::CastClass(reinterpret_cast<CorvanObject*>(chain), handlerClass));
}

// Delegates are immutable: the result is a new chain with the handler after those already there,
// and the caller must store it. Combining a null chain with A gives A; combining A with B calls A,
// then B.
LogMessageHandler* Combined(LogMessageHandler* chain, LogMessageHandler* handler, VmClassRecord* handlerClass)
{
    return AsHandler(System_Delegate_Combine(AsDelegate(chain), AsDelegate(handler), nullptr), handlerClass);
}

// Takes off the last matching entry only: removing A from A, B, A leaves A, B. A handler that is
// not in the chain leaves it unchanged, and taking off the only one gives null.
LogMessageHandler* Removed(LogMessageHandler* chain, LogMessageHandler* handler, VmClassRecord* handlerClass)
{
    return AsHandler(System_Delegate_Remove(AsDelegate(chain), AsDelegate(handler), nullptr), handlerClass);
}

std::u16string Utf16(ManagedStringHeader* text)
{
    // The length is passed explicitly, so the copy does not stop at an embedded zero character. A
    // null string becomes an empty one, which lets the script builders append the result without a
    // test of their own.
    return text != nullptr ? std::u16string(text->chars, size_t(text->length)) : std::u16string();
}

ManagedStringHeader* NewString(const std::u16string& text)
{
    return corvan::vm::NewStringFromUtf16(text.data(), int64_t(text.size()));
}
} // namespace

// Main-thread handlers hear only what was logged on the main thread, and hear it first; threaded handlers hear every
// message on the thread that logged it.
void VelmoEngine_Application_CallLogCallback(ManagedStringHeader* logString, ManagedStringHeader* stackTrace, VelmoEngine_LogType type,
                                             bool invokedOnMainThread, const VmMethodRecord*)
{
    // Both chains are read through this pointer at the moment they are needed, not copied up
    // front.
    auto* statics = ApplicationStatics(VelmoEngine_Application_CallLogCallback_Uses().Application);
    if (invokedOnMainThread)
    {
        // Null means no handler is registered, which is also the state after the last one has been
        // removed. Invoke needs a real delegate, so the test must stay.
        if (LogMessageHandler* handlers = statics->mainThreadLogHandlers)
            VelmoEngine_Application_LogMessageHandler_Invoke(handlers, logString, stackTrace, type, nullptr);
    }
    // Read after the main-thread handlers have run, so a handler that changes the threaded chain
    // affects the delivery of this same message. A message from the main thread goes through both
    // chains; one from another thread only through this one.
    if (LogMessageHandler* handlers = statics->threadedLogHandlers)
        VelmoEngine_Application_LogMessageHandler_Invoke(handlers, logString, stackTrace, type, nullptr);
}

void VelmoEngine_Application_CallLowMemory(const VmMethodRecord*)
{
    // With no handler set the notification is dropped. The field is read once into a local, so the
    // delegate tested is the delegate invoked.
    if (auto* handler = ApplicationStatics(VelmoEngine_Application_CallLowMemory_Uses().Application)->lowMemoryHandler)
        VelmoEngine_Application_LowMemoryHandler_Invoke(handler, nullptr);
}

void VelmoEngine_Application_InvokeOnBeforeRender(const VmMethodRecord*)
{
    if (auto* handlers = ApplicationStatics(VelmoEngine_Application_InvokeOnBeforeRender_Uses().Application)->beforeRenderHandlers)
        VelmoEngine_EventCallback_Invoke(handlers, nullptr);
}

namespace
{
// Picks which of the two static chains a shared add or remove works on, so the four public methods
// differ only in this value and in their Uses() lookup.
enum class Chain
{
    kMainThread,
    kThreaded
};

// Returns a reference to the static field itself, not a copy of the pointer: the callers assign
// through it, and by value their new chain would be lost.
LogMessageHandler*& ChainOf(VelmoEngine_Application_StaticFields* statics, Chain chain)
{
    return chain == Chain::kMainThread ? statics->mainThreadLogHandlers : statics->threadedLogHandlers;
}

// Adding switches the engine's forwarding on; removing never switches it off.
void AddToChain(Chain chain, LogMessageHandler* handler, VmClassRecord* application, VmClassRecord* handlerClass)
{
    LogMessageHandler*& handlers = ChainOf(ApplicationStatics(application), chain);
    handlers = Combined(handlers, handler, handlerClass);
    // Sent on each add, whichever chain was changed, after the handler is in place. A message
    // forwarded as a result therefore already finds it.
    VelmoEngine_Application_SetLogCallbackDefined(true, nullptr);
}

void RemoveFromChain(Chain chain, LogMessageHandler* handler, VmClassRecord* application, VmClassRecord* handlerClass)
{
    LogMessageHandler*& handlers = ChainOf(ApplicationStatics(application), chain);
    // When this empties the chain the field becomes null, and CallLogCallback then skips it even
    // though the engine goes on forwarding.
    handlers = Removed(handlers, handler, handlerClass);
}
} // namespace

void VelmoEngine_Application_AddMainThreadLogHandler(LogMessageHandler* handler, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_AddMainThreadLogHandler_Uses();
    AddToChain(Chain::kMainThread, handler, uses.Application, uses.LogMessageHandler);
}

void VelmoEngine_Application_RemoveMainThreadLogHandler(LogMessageHandler* handler, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_RemoveMainThreadLogHandler_Uses();
    RemoveFromChain(Chain::kMainThread, handler, uses.Application, uses.LogMessageHandler);
}

void VelmoEngine_Application_AddThreadedLogHandler(LogMessageHandler* handler, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_AddThreadedLogHandler_Uses();
    AddToChain(Chain::kThreaded, handler, uses.Application, uses.LogMessageHandler);
}

void VelmoEngine_Application_RemoveThreadedLogHandler(LogMessageHandler* handler, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_RemoveThreadedLogHandler_Uses();
    RemoveFromChain(Chain::kThreaded, handler, uses.Application, uses.LogMessageHandler);
}

// The one handler set this way replaces the one set before, from whichever chain held it.
void VelmoEngine_Application_SetSingleLogHandler_Threaded(LogMessageHandler* handler, bool threaded, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_SetSingleLogHandler_Threaded_Uses();
    auto* statics = ApplicationStatics(uses.Application);
    // The record does not say which chain the previous handler went to, so it is removed from
    // both; the chain that lacks it stays as it was. Setting A unthreaded and then B threaded
    // takes A off the main-thread chain and puts B on the threaded one.
    if (LogMessageHandler* previous = statics->registeredLogCallback)
    {
        statics->mainThreadLogHandlers = Removed(statics->mainThreadLogHandlers, previous, uses.LogMessageHandler);
        statics->threadedLogHandlers = Removed(statics->threadedLogHandlers, previous, uses.LogMessageHandler);
    }
    // Stored before the null test, so passing null clears the record as well as the registration,
    // and the next call has nothing to remove.
    statics->registeredLogCallback = handler;
    if (handler == nullptr)
        return;
    if (threaded)
        VelmoEngine_Application_AddThreadedLogHandler(handler, nullptr);
    else
        VelmoEngine_Application_AddMainThreadLogHandler(handler, nullptr);
}

void VelmoEngine_Application_SetSingleLogHandler(LogMessageHandler* handler, const VmMethodRecord*)
{
    // False selects the main-thread chain, so a handler set this way hears only messages logged on
    // the main thread.
    VelmoEngine_Application_SetSingleLogHandler_Threaded(handler, false, nullptr);
}

void VelmoEngine_Application_CallExternal(ManagedStringHeader* functionName, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // The script is complete, closing semicolon included, before the engine sees it, so it does
    // not go through EvaluateExternal.
    VelmoEngine_Application_Internal_ExternalCall(VelmoEngine_Application_BuildExternalCallScript(functionName, args, nullptr), nullptr);
}

// name(literal,literal,...);
ManagedStringHeader* VelmoEngine_Application_BuildExternalCallScript(ManagedStringHeader* functionName, ManagedArrayHeader* args,
                                                                     const VmMethodRecord*)
{
    std::u16string script = Utf16(functionName) + u"(";
    // A null argument array counts as no arguments: the name f then gives f();
    const int32_t count = args != nullptr ? int32_t(corvan::vm::ArrayLength(args)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            script += u",";
        // Each argument becomes a literal by its runtime class. The name f with the integer 1, the
        // string a and a null gives f(1,"a",null);
        script += Utf16(VelmoEngine_Application_ToScriptLiteral(corvan::vm::LoadArrayElement<CorvanObject*>(args, i), nullptr));
    }
    script += u");";
    return NewString(script);
}

// A script that does not end its statement gets the ';'.
void VelmoEngine_Application_EvaluateExternal(ManagedStringHeader* script, const VmMethodRecord*)
{
    // Must come first, because the length is read straight from the string's header on the next
    // step.
    corvan::vm::CodegenNullCheck(script);
    // Only the last character is looked at: a() becomes a(); while a(); is passed on as it is. The
    // length test keeps the index from going to -1, so an empty script goes through unchanged. The
    // parameter is pointed at a new string; the caller's own is not altered.
    if (script->length > 0 && script->chars[script->length - 1] != u';')
        script = NewString(Utf16(script) + u";");
    VelmoEngine_Application_Internal_ExternalCall(script, nullptr);
}

ManagedStringHeader* VelmoEngine_Application_ToScriptLiteral(CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Application_ToScriptLiteral_Uses();
    // Handled before the class lookup, which needs an object to read from. This also gives null
    // elements inside lists their literal.
    if (value == nullptr)
        return corvan::vm::NewStringFromUtf8("null");
    const VmClassRecord* klass = corvan::vm::ObjectClass(value);
    // Strings must be caught before the IEnumerable test below: a managed string is itself
    // enumerable and would otherwise be written as a list of characters.
    if (klass == uses.System_String)
    {
        std::u16string quoted = u"\"";
        for (char16_t c : Utf16(reinterpret_cast<ManagedStringHeader*>(value)))
        {
            // Characters that would end or break the quoted literal are written as escapes: the
            // three characters a"b come out as "a\"b", and a line feed becomes a backslash
            // followed by n.
            switch (c)
            {
                case u'\\': quoted += u"\\\\"; break;
                case u'"': quoted += u"\\\""; break;
                case u'\n': quoted += u"\\n"; break;
                case u'\r': quoted += u"\\r"; break;
                case u'\0': quoted += u""; break;
                default: quoted += c; break;
            }
        }
        return NewString(quoted + u"\"");
    }
    if (klass == uses.System_Char)
    {
        const char16_t c = *corvan::vm::Unbox<char16_t>(value, uses.System_Char);
        return NewString(c == u'"' ? std::u16string(u"\"\\\"\"") : std::u16string(u"\"") + c + u"\"");
    }
    const VmClassRecord* const plain[] = {uses.System_Boolean, uses.System_SByte, uses.System_Byte, uses.System_Int16, uses.System_UInt16, uses.System_Int32,
                                          uses.System_UInt32, uses.System_Int64, uses.System_UInt64};
    // Classes are compared by identity, so a boxed enum does not match its underlying integer
    // type; it falls through to the end and is written as its quoted text.
    for (const VmClassRecord* numeric : plain)
    {
        if (klass == numeric)
            return System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value));
    }
    if (klass == uses.System_Single || klass == uses.System_Double)
    {
        // Widening a float to double is exact, so one variable serves both types and only the
        // format differs.
        const double number = klass == uses.System_Single ? double(*corvan::vm::Unbox<float>(value, uses.System_Single))
                                                   : *corvan::vm::Unbox<double>(value, uses.System_Double);
        char text[64];
        // Nine significant digits are enough to restore any finite float and seventeen any finite
        // double. The cost is longer text: 0.1 is written as 0.100000001 from a float and
        // 0.10000000000000001 from a double, while 0.5 stays 0.5.
        snprintf(text, sizeof(text), klass == uses.System_Single ? "%.9g" : "%.17g", number);
        return corvan::vm::NewStringFromUtf8(text);
    }
    // An instance test rather than an identity test, so arrays and collections of any class that
    // implements the interface are accepted. An integer array holding 1 and 2 becomes [1,2].
    if (corvan::vm::IsInstClass(value, uses.IEnumerable) != nullptr)
    {
        std::u16string list = u"[";
        CorvanObject* enumerator = reinterpret_cast<CorvanObject*>(System_Collections_IEnumerable_GetEnumerator_Interface(value));
        // An enumerator starts before its first element, so MoveNext has to run ahead of each read
        // of Current. An empty sequence never enters the body and gives [].
        for (bool first = true; System_Collections_IEnumerator_MoveNext_Interface(enumerator); first = false)
        {
            if (!first)
                list += u",";
            // Elements go through the same conversion, so nested lists become nested brackets and
            // strings inside them are quoted and escaped.
            list += Utf16(VelmoEngine_Application_ToScriptLiteral(System_Collections_IEnumerator_get_Current_Interface(enumerator), nullptr));
        }
        return NewString(list + u"]");
    }
    // The recursion goes one level only: ToString gives a string, which takes the quoting branch,
    // or null, which becomes the null literal.
    return VelmoEngine_Application_ToScriptLiteral(
        reinterpret_cast<CorvanObject*>(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value))), nullptr);
}

int32_t VelmoEngine_Resolution_get_width(VelmoEngine_Resolution* receiver, const VmMethodRecord*) { return receiver->m_Width; }
int32_t VelmoEngine_Resolution_get_height(VelmoEngine_Resolution* receiver, const VmMethodRecord*) { return receiver->m_Height; }
int32_t VelmoEngine_Resolution_get_refreshRate(VelmoEngine_Resolution* receiver, const VmMethodRecord*) { return receiver->m_RefreshRate; }

ManagedStringHeader* VelmoEngine_Resolution_ToString(VelmoEngine_Resolution* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Resolution_ToString_Uses();
    // Format takes an object array, so each integer is boxed into a copy. The slots must keep the
    // order of the placeholders: 1920, 1080 and 60 give 1920 x 1080 @ 60Hz.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 3);
    corvan::vm::StoreArrayReference(arguments, 0, corvan::vm::BoxValue(uses.System_Int32, &receiver->m_Width));
    corvan::vm::StoreArrayReference(arguments, 1, corvan::vm::BoxValue(uses.System_Int32, &receiver->m_Height));
    corvan::vm::StoreArrayReference(arguments, 2, corvan::vm::BoxValue(uses.System_Int32, &receiver->m_RefreshRate));
    return System_String_Format_String_ObjectArray(corvan::vm::NewStringFromUtf8("{0} x {1} @ {2}Hz"), arguments, nullptr);
}

VelmoEngine_Resolution VelmoEngine_Screen_get_currentResolution(const VmMethodRecord*)
{
    // The engine fills the structure through the pointer; it starts zeroed, so no field is ever
    // returned uninitialised.
    VelmoEngine_Resolution resolution{};
    VelmoEngine_Screen_INTERNAL_get_currentResolution(&resolution, nullptr);
    return resolution;
}

void VelmoEngine_Display_ctor(VelmoEngine_Display* receiver, const VmMethodRecord*)
{
    receiver->nativeDisplay = 0;
}

void VelmoEngine_Display_ctor_Handle(VelmoEngine_Display* receiver, intptr_t nativeDisplay, const VmMethodRecord*)
{
    receiver->nativeDisplay = nativeDisplay;
}

namespace
{
// Allocation and construction are separate steps here; the constructor call is what gives the
// object its engine handle.
VelmoEngine_Display* NewDisplay(VmClassRecord* displayClass, intptr_t handle)
{
    auto* display = corvan::vm::NewObject<VelmoEngine_Display>(displayClass);
    VelmoEngine_Display_ctor_Handle(display, handle, nullptr);
    return display;
}
} // namespace

void VelmoEngine_Display_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Display_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_Display_StaticFields*>(uses.Display->static_data);
    // Before any list arrives from the engine there is one display with handle 0, and it is both
    // the sole list entry and the main display: the same object, not two equal ones.
    VelmoEngine_Display* display = NewDisplay(uses.Display, 0);
    statics->displays = corvan::vm::CodegenNewVector(uses.Display_Array, 1);
    corvan::vm::StoreArrayReference(statics->displays, 0, display);
    statics->main = display;
    statics->onDisplaysUpdated = nullptr;
}

VelmoEngine_Display* VelmoEngine_Display_get_main(const VmMethodRecord*)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Display_StaticFields>(VelmoEngine_Display_get_main_Uses().Display)->main;
}

namespace
{
using DisplaySizeCall = void (*)(intptr_t, int32_t*, int32_t*, const VmMethodRecord*);

// One of the two sizes a display's size call writes: the width (0) or the height (1).
int32_t DisplaySize(DisplaySizeCall call, VelmoEngine_Display* display, int which)
{
    // The engine call writes both sizes at once, so each getter makes a full call and discards the
    // half it does not need.
    int32_t size[2] = {0, 0};
    // The receiver is checked here for all four size getters, before its handle is read.
    call(corvan::vm::CodegenNullCheck(display)->nativeDisplay, &size[0], &size[1], nullptr);
    return size[which];
}
} // namespace

int32_t VelmoEngine_Display_get_renderingWidth(VelmoEngine_Display* receiver, const VmMethodRecord*)
{
    // The rendering getters and the system getters share one path and differ only in the engine
    // call passed in; the last argument picks width or height.
    return DisplaySize(&VelmoEngine_Display_GetRenderingExtImpl, receiver, 0);
}

int32_t VelmoEngine_Display_get_renderingHeight(VelmoEngine_Display* receiver, const VmMethodRecord*)
{
    return DisplaySize(&VelmoEngine_Display_GetRenderingExtImpl, receiver, 1);
}

int32_t VelmoEngine_Display_get_systemWidth(VelmoEngine_Display* receiver, const VmMethodRecord*)
{
    return DisplaySize(&VelmoEngine_Display_GetSystemExtImpl, receiver, 0);
}

int32_t VelmoEngine_Display_get_systemHeight(VelmoEngine_Display* receiver, const VmMethodRecord*)
{
    return DisplaySize(&VelmoEngine_Display_GetSystemExtImpl, receiver, 1);
}

// The position's coordinates are truncated towards zero before the engine sees them.
VelmoEngine_Vector3 VelmoEngine_Display_RelativeMouseAt(VelmoEngine_Vector3 inputMouseCoordinates, const VmMethodRecord*)
{
    int32_t x = 0, y = 0;
    const int32_t display = VelmoEngine_Display_RelativeMouseAtImpl(int32_t(std::trunc(inputMouseCoordinates.x)),
                                                                     int32_t(std::trunc(inputMouseCoordinates.y)), &x, &y, nullptr);
    // The z component carries the call's return value, not a depth; x and y are what the engine
    // wrote. An input of 10.9, 20.2 is sent as 10, 20.
    return VelmoEngine_Vector3{float(x), float(y), float(display)};
}

// The whole list is replaced; an empty one leaves no main display and raises.
void VelmoEngine_Display_RecreateDisplayList(ManagedArrayHeader* nativeDisplay, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Display_RecreateDisplayList_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Display_StaticFields>(uses.Display);
    const int64_t count = int64_t(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(nativeDisplay)));
    // The new list is filled in a local array and published only once complete, so a failure while
    // creating a display leaves the old list in place.
    ManagedArrayHeader* displays = corvan::vm::CodegenNewVector(uses.Display_Array, count);
    // Order is kept: the handle at index i goes to the display at index i. New objects are made
    // even for handles seen before, so a display obtained earlier is not the one now in the list.
    for (int64_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(displays, i, NewDisplay(uses.Display, corvan::vm::LoadArrayElement<intptr_t>(nativeDisplay, i)));
    statics->displays = displays;
    // Main is taken from the first entry, which keeps it the same object as element 0, as the
    // class constructor set it up.
    statics->main = corvan::vm::LoadArrayElement<VelmoEngine_Display*>(displays, 0);
}

void VelmoEngine_Display_FireDisplaysUpdated(const VmMethodRecord*)
{
    // The class constructor leaves this field null, so nothing happens until a handler has been
    // added.
    if (auto* handler = corvan::vm::StaticFieldsOf<VelmoEngine_Display_StaticFields>(VelmoEngine_Display_FireDisplaysUpdated_Uses().Display)->onDisplaysUpdated)
        VelmoEngine_Display_DisplaysUpdatedHandler_Invoke(handler, nullptr);
}

CorvanObject* VelmoEngine_KeepWaitingYieldInstruction_get_Current(VelmoEngine_KeepWaitingYieldInstruction*, const VmMethodRecord*)
{
    // The instruction has no value to hand out; whether the wait goes on is told by MoveNext
    // alone.
    return nullptr;
}

bool VelmoEngine_KeepWaitingYieldInstruction_MoveNext(VelmoEngine_KeepWaitingYieldInstruction* receiver, const VmMethodRecord*)
{
    // The condition is asked anew on each call, through virtual dispatch, so a derived class
    // decides. True means keep waiting; false ends the enumeration.
    return VelmoEngine_KeepWaitingYieldInstruction_get_KeepWaiting_Virtual(receiver);
}

// Neither MoveNext nor Current stores a position, so there is nothing to rewind.
void VelmoEngine_KeepWaitingYieldInstruction_Reset(VelmoEngine_KeepWaitingYieldInstruction*, const VmMethodRecord*) {}

void VelmoEngine_RemoteSettings_CallOnUpdate(const VmMethodRecord*)
{
    // The handler is optional: with none registered the update passes without effect.
    if (auto* handler = corvan::vm::StaticFieldsOf<VelmoEngine_RemoteSettings_StaticFields>(VelmoEngine_RemoteSettings_CallOnUpdate_Uses().RemoteSettings)->settingsUpdated)
        VelmoEngine_RemoteSettings_SettingsUpdatedHandler_Invoke(handler, nullptr);
}
