// The JSON writer: field values in their JSON forms printed member by member as they are visited, compact or with
// four-space indents, without building a document first (the tree cost more than the printing). Each open member is
// a frame: it becomes an object on its first child, an array or a scalar when its value is written, and an empty
// object when it is closed with nothing in it, as a fresh object node would print.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonEngineTypes.h"
#include "Runtime/JSONSerialize/JsonScalarRead.h"
#include "Runtime/JSONSerialize/JsonTextWriter.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class JsonWriteTransfer
{
public:
    static constexpr bool kIsReading = false;

    // The text is printed in the form `pretty` names; WriteToString asked for the other form prints it again.
    explicit JsonWriteTransfer(uint32_t options, const char* name = nullptr, bool pretty = false);
    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    uint32_t GetOptions() const { return m_Options; }
    uint32_t EffectiveMetaFlags() const { return m_Frames.back().metaFlags; }

    // Appends a finished node to the member being written: under `key` in an object, as the next element in an
    // array. Inside a scalar it logs "Unexpected node type." and drops the node; the node is left null either way.
    void AddNode(const char* key, JsonValue& node);
    // The open member becomes a string holding the text up to its first NUL (null gives "").
    void SetStringValue(const char* text);
    // The same for a text of known length without NUL.
    void SetStringValue(const char* text, size_t length);
    // The same for UTF-16 units, printed as their UTF-8 form.
    void SetUtf16StringValue(const uint16_t* units, size_t count);
    void WriteSerializedVersion(int32_t version);
    // Closes every open member and the root and copies the text into `out`; later transfers write nothing.
    void WriteToString(core::string& out, bool pretty);

    // Opens a member under `key` (ignored inside an array): false when the member is left out (meta 0x80000 under
    // option bit 1) or cannot be written. EndMember closes it. The key is printed at once, so it only has to live
    // for the call.
    bool BeginMember(uint32_t metaFlags, const char* key);
    void EndMember();
    // The open member becomes an array; false (logged) when its value was written already.
    bool BeginArrayValue();


    template<class T>
    void Transfer(T& value, const char* key, uint32_t metaFlags = 0)
    {
        if (!BeginMember(metaFlags, key))
            return;
        WriteNode(value);
        EndMember();
    }

    template<class T>
    void TransferArray(const T* elements, size_t count, const char* key, uint32_t metaFlags = 0)
    {
        if (!BeginMember(metaFlags, key))
            return;
        WriteArrayNode(elements, count);
        EndMember();
    }
    template<class T>
    void TransferArray(dynamic_array<T>& container, const char* key, uint32_t metaFlags = 0)
    {
        TransferArray(container.data(), container.size(), key, metaFlags);
    }

    template<class T>
    void WriteArrayNode(const T* elements, size_t count)
    {
        if (!BeginArrayValue())
            return;
        for (size_t i = 0; i < count; ++i)
            Transfer(const_cast<T&>(elements[i]), "data", 0);
    }

    // Writes the value as the open member's.
    template<class T>
    void WriteNode(T& value)
    {
        if constexpr (JsonComposite<T>)
            JsonMembers(*this, value);
        else if constexpr (std::is_same_v<T, core::string>)
            SetStringValue(value.c_str());
        else if constexpr (sizeof(T) == 8 && !std::is_floating_point_v<T>)
            WriteInteger64(reinterpret_cast<const uint8_t*>(&value), std::is_signed_v<T>);
        else
        {
            JsonTextWriter* text = BeginScalarValue();
            if (text == nullptr)
                return;
            if constexpr (std::is_same_v<T, bool>)
                text->Bool(value);
            else if constexpr (std::is_floating_point_v<T>)
                text->Double(static_cast<double>(value));
            else if constexpr (std::is_same_v<T, uint8_t>)
            {
                if ((EffectiveMetaFlags() & kJsonMetaBoolInByte) != 0)
                    text->Bool(value != 0);
                else
                    text->Uint(value);
            }
            else if constexpr (std::is_signed_v<T>)
                text->Int(static_cast<int32_t>(value));
            else
                text->Uint(static_cast<uint32_t>(value));
        }
    }

private:
    enum FrameKind : uint8_t
    {
        kFrameOpen,
        kFrameObject,
        kFrameArray,
        kFrameScalar,
    };
    struct Frame
    {
        uint32_t metaFlags;
        FrameKind kind;
    };

    // A member under the current one without the skip rule (serialized versions and added nodes are never skipped).
    bool OpenMember(uint32_t metaFlags, const char* key);
    // Prints the end of a frame of that kind (an open one prints as an empty object).
    void CloseFrame(FrameKind kind);
    // The printer for the open member's scalar value, or null (logged) when its value was written already.
    JsonTextWriter* BeginScalarValue()
    {
        Frame& frame = m_Frames.back();
        if (frame.kind != kFrameOpen)
            return RefuseValue();
        frame.kind = kFrameScalar;
        return &m_Text;
    }
    JsonTextWriter* RefuseValue();
    void WriteInteger64(const uint8_t* bytes, bool isSigned);

    uint32_t m_Options = 0;
    bool m_Finished = false;
    dynamic_array<Frame> m_Frames{kMemTempAlloc};
    JsonTextWriter m_Text;
};
