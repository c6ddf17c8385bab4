/*
 * Writes one boxed script value to a bit stream, choosing the format by the value's type. Arrays
 * and strings are handled first because they are references; what remains must be a value type
 * that can be unboxed. A refusal sets the error text and returns false before the argument's own
 * data is written.
 */
#include "Runtime/Networking/WriteRPCArguments.h"
#include "Runtime/Networking/InvokeRPCMethod.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

bool WriteRPCArgument(netkit::BitStream& out, ScriptingObjectPtr argument, std::string& error)
{
    if (argument == nullptr)
    {
        error = "a null argument";
        return false;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(argument);
    ScriptingTypePtr type = ScriptingClassGetType(klass);
    const int32_t kind = ScriptingTypeKind(type);
    StatePacker packer(out, false);
    if (kind == kElementSzArray)
    {
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(argument);
        const size_t size = RPCArrayElementSize(ScriptingClassFromType(type));
        // The element size doubles as the test of the type: 0 means no RPC takes such elements. It
        // is checked before the count goes out.
        if (size == 0)
        {
            error = std::string("an array of a type no RPC carries (") + ScriptingClassName(klass) + ")";
            return false;
        }
        int32_t count = ScriptingArrayLength(array);
        packer.Serialize(count);
        // The elements follow the count as one raw block: three elements of 4 bytes make 96 bits.
        // An empty array is the count alone, and no element address is asked for.
        if (count > 0)
            out.WriteBits(static_cast<const uint8_t*>(ScriptingArrayElementAddress(array, 0, size)),
                          static_cast<uint32_t>(static_cast<size_t>(count) * size * 8));
        return true;
    }
    if (kind == kElementString)
    {
        const core::string text = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(argument));
        out.WriteString(text.c_str(), static_cast<uint32_t>(text.size()));
        return true;
    }
    // A reference type has nothing to unbox; the null value sends it to the refusal below.
    void* value = ScriptingClassIsValueType(klass) ? ScriptingUnbox(argument) : nullptr;
    if (value == nullptr)
    {
        error = std::string("an argument of a type no RPC carries (") + ScriptingClassName(klass) + ")";
        return false;
    }
    if (kind == kElementBoolean)
        packer.Serialize(*static_cast<bool*>(value));
    else if (kind == kElementI4 || klass == core.networkPlayer)
        packer.Serialize(*static_cast<int32_t*>(value));
    else if (kind == kElementR4)
        packer.Serialize(*static_cast<float*>(value), 0.0f);
    else if (klass == core.networkViewID)
    {
        // The script struct is read as three consecutive 32-bit integers, so its field order must
        // match the order in which NetworkViewID is filled here.
        const int32_t* parts = static_cast<const int32_t*>(value);
        NetworkViewID id{static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]), parts[2]};
        packer.Serialize(id);
    }
    else if (klass == core.vector3 || klass == core.quaternion)
    {
        float* components = static_cast<float*>(value);
        for (int c = 0; c < (klass == core.vector3 ? 3 : 4); ++c)
            packer.Serialize(components[c], 0.0f);
    }
    else
    {
        error = std::string("an argument of a type no RPC carries (") + ScriptingClassName(klass) + ")";
        return false;
    }
    return true;
}
