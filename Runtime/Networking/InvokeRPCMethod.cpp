/*
 * Calls a script method with arguments decoded from a network stream. The loop walks the method's
 * declared parameters, and each type decides what is read and how the value joins the call, so the
 * stream has to match the declaration. Simple values are added directly, while structs are laid
 * out in a slot per parameter and passed by address. An unsupported type, or a packer that reports
 * failure, leaves through one error path before the method runs.
 */
#include "Runtime/Networking/InvokeRPCMethod.h"
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Networking/ManagedMessageInfo.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
const uint32_t kLongestString = 4096;

// One parameter's value, alive until the call.
struct Argument
{
    // Sixteen bytes hold the largest structs written here, a quaternion (4 * 4) and
    // ManagedMessageInfo (8 + 4 + 4); the alignment suits the latter's double.
    alignas(8) uint8_t bytes[16];
};

// Logs the error and returns false, so that a caller can return its result directly. A null class
// is printed as an empty name.
bool Mismatch(ScriptingMethodPtr method, ScriptingClassPtr klass, int32_t contextInstanceID)
{
    const core::string text = FormatString(
        "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
        ScriptingMethodName(method), klass != nullptr ? ScriptingClassName(klass) : "");
    VELMO_LOG_ERROR_OBJECT(text.c_str(), contextInstanceID);
    return false;
}
}  // namespace

bool InvokeRPCMethod(ZiviDozavadod& behaviour, ScriptingMethodPtr method, netkit::BitStream& parameters,
                     int32_t senderPlayerID, const NetworkViewID& viewID, uint64_t timestampMs, int32_t contextInstanceID)
{
    ScriptingObjectPtr instance = behaviour.Instance();
    // This returns without a log entry, unlike a mismatch.
    if (instance == nullptr || method == nullptr)
        return false;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr owner = behaviour.ScriptClass();
    StatePacker packer(parameters, true);
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    const int32_t count = ScriptingMethodParameterCount(method);
    // Sized once before the loop, because the call is given addresses into this vector: growing it
    // later would move the slots.
    std::vector<Argument> values(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingTypePtr type = ScriptingMethodParameterType(method, i);
        const int32_t kind = type != nullptr ? ScriptingTypeKind(type) : 0;
        uint8_t* slot = values[static_cast<size_t>(i)].bytes;
        if (kind == kElementBoolean)
        {
            bool value = false;
            packer.Serialize(value);
            call.AddBool(value);
        }
        else if (kind == kElementI4)
        {
            int32_t value = 0;
            packer.Serialize(value);
            call.AddInt(value);
        }
        else if (kind == kElementR4)
        {
            float value = 0;
            packer.Serialize(value, 0.0f);
            call.AddFloat(value);
        }
        else if (kind == kElementString)
        {
            // Strings are read straight from the stream, not through the packer. A failed read
            // adds null, so the argument still takes its place.
            std::string text;
            if (parameters.ReadString(text, kLongestString))
                call.AddString(ScriptingStringFromUtf8WithLength(text.data(), static_cast<uint32_t>(text.size())));
            else
                call.AddString(nullptr);
        }
        else if (kind == kElementValueType)
        {
            ScriptingClassPtr klass = ScriptingClassFromType(type);
            if (klass != nullptr && klass == core.networkMessageInfo)
            {
                // Nothing is read from the stream for this parameter. The script sees seconds:
                // 1500 ms becomes 1.5.
                NetworkMessageInfo info;
                info.timestamp = static_cast<double>(timestampMs) / 1000.0;
                info.sender = senderPlayerID;
                info.viewID = viewID;
                const ManagedMessageInfo managed = ToManagedMessageInfo(info);
                std::memcpy(slot, &managed, sizeof(managed));
            }
            else if (klass != nullptr && klass == core.networkPlayer)
            {
                int32_t index = 0;
                packer.Serialize(index);
                std::memcpy(slot, &index, sizeof(index));
            }
            else if (klass != nullptr && klass == core.networkViewID)
            {
                NetworkViewID id;
                packer.Serialize(id);
                // Laid out as three int32, which take 12 of the slot's 16 bytes.
                const int32_t managed[3] = {static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.id), id.sceneFlag};
                std::memcpy(slot, managed, sizeof(managed));
            }
            else if (klass != nullptr && (klass == core.vector3 || klass == core.quaternion))
            {
                float components[4] = {0, 0, 0, 0};
                const int n = klass == core.vector3 ? 3 : 4;
                for (int c = 0; c < n; ++c)
                    packer.Serialize(components[c], 0.0f);
                std::memcpy(slot, components, sizeof(float) * static_cast<size_t>(n));
            }
            else
                return Mismatch(method, owner, contextInstanceID);
            call.AddValueByAddress(slot);
        }
        else
            return Mismatch(method, owner, contextInstanceID);
        // Checked after each parameter, so a failure ends the loop before Invoke is reached.
        if (!packer.IsOk())
            return Mismatch(method, owner, contextInstanceID);
    }
    call.contextInstanceID = behaviour.GetInstanceID();
    call.endProcessOnException = false;
    // An exception from the method comes back through this pointer, and a non-null one makes the
    // result false.
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}
