/*
 * Prints JSON text as members are opened and closed, with a stack of frames recording what each
 * open member has become. Opening a member prints its key and pushes a frame; writing a value
 * settles the frame's kind, and closing prints the matching end and pops it. Nothing but the key
 * is printed until the kind is known, so a frame can still turn into an object, an array or a
 * scalar. A second value for a settled frame is logged and refused.
 */
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/StringConversion.h"

#include <cstdio>

JsonWriteTransfer::JsonWriteTransfer(uint32_t options, const char*, bool pretty) : m_Options(options), m_Text(pretty)
{
    m_Frames.reserve(64);
    // The root: an object however little is written into it.
    m_Frames.push_back(Frame{0, kFrameOpen});
}

bool JsonWriteTransfer::OpenMember(uint32_t metaFlags, const char* key)
{
    if (m_Finished)
        return false;
    Frame& parent = m_Frames.back();
    if (parent.kind == kFrameOpen)
    {
        m_Text.StartObject();
        parent.kind = kFrameObject;
    }
    else if (parent.kind == kFrameScalar)
    {
        VELMO_LOG_ERROR("Unexpected node type.");
        return false;
    }
    if (parent.kind == kFrameObject)
        m_Text.Key(key != nullptr ? key : "");
    // Copied out before the push, which may move the frames and invalidate the parent reference.
    // Flags add up on the way down, so a flag set on an array also applies to its elements.
    const uint32_t inherited = parent.metaFlags;
    m_Frames.push_back(Frame{metaFlags | inherited, kFrameOpen});
    return true;
}

// On false no frame was pushed, so the caller must not call EndMember, which would close the
// parent.
bool JsonWriteTransfer::BeginMember(uint32_t metaFlags, const char* key)
{
    if ((metaFlags & kJsonMetaSkippable) != 0 && (m_Options & kJsonOptionSkipMarked) != 0)
        return false;
    return OpenMember(metaFlags, key);
}

void JsonWriteTransfer::EndMember()
{
    // The root is closed only by WriteToString.
    if (m_Frames.size() <= 1)
        return;
    CloseFrame(m_Frames.back().kind);
    m_Frames.pop_back();
}

void JsonWriteTransfer::CloseFrame(FrameKind kind)
{
    if (kind == kFrameOpen)
    {
        m_Text.StartObject();
        m_Text.EndObject();
    }
    else if (kind == kFrameObject)
        m_Text.EndObject();
    else if (kind == kFrameArray)
        m_Text.EndArray();
}

bool JsonWriteTransfer::BeginArrayValue()
{
    Frame& frame = m_Frames.back();
    // The refusal logs and gives null, so this returns false.
    if (frame.kind != kFrameOpen)
        return RefuseValue() != nullptr;
    m_Text.StartArray();
    frame.kind = kFrameArray;
    return true;
}

JsonTextWriter* JsonWriteTransfer::RefuseValue()
{
    VELMO_LOG_ERROR("Unexpected node type.");
    return nullptr;
}

void JsonWriteTransfer::AddNode(const char* key, JsonValue& node)
{
    if (OpenMember(0, key))
    {
        if (JsonTextWriter* text = BeginScalarValue())
            text->Value(node);
        EndMember();
    }
    node.SetNull();
}

void JsonWriteTransfer::SetStringValue(const char* text)
{
    SetStringValue(text != nullptr ? text : "", text != nullptr ? strlen(text) : 0);
}

void JsonWriteTransfer::SetStringValue(const char* text, size_t length)
{
    if (JsonTextWriter* writer = BeginScalarValue())
        writer->String(text, length);
}

void JsonWriteTransfer::SetUtf16StringValue(const uint16_t* units, size_t count)
{
    if (JsonTextWriter* writer = BeginScalarValue())
        writer->Utf16String(units, count);
}

void JsonWriteTransfer::WriteSerializedVersion(int32_t version)
{
    char text[16];
    // The longest value, -2147483648, takes 11 characters and the terminator, which fits in 16.
    const int length = snprintf(text, sizeof(text), "%d", version);
    if (!OpenMember(0, "serializedVersion"))
        return;
    SetStringValue(text, static_cast<size_t>(length));
    EndMember();
}

void JsonWriteTransfer::WriteToString(core::string& out, bool pretty)
{
    if (!m_Finished)
    {
        while (m_Frames.size() > 1)
            EndMember();
        // The root is closed but stays on the stack. The finished flag keeps a second call from
        // printing its end again.
        CloseFrame(m_Frames.back().kind);
        m_Finished = true;
    }
    if (pretty == m_Text.IsPretty())
    {
        out.assign(m_Text.Text(), m_Text.Size());
        return;
    }
    JsonTextWriter other(pretty);
    // The finished text is printed anew in the other form; the stored text stays as it was, so
    // either form can be asked for again.
    other.Reprint(m_Text.Text());
    out.assign(other.Text(), other.Size());
}

void JsonWriteTransfer::WriteInteger64(const uint8_t* bytes, bool isSigned)
{
    JsonTextWriter* text = BeginScalarValue();
    if (text == nullptr)
        return;
    if ((EffectiveMetaFlags() & kJsonMetaHex64) != 0)
    {
        char hex[17];
        // The digits follow the order of the bytes in memory, two for each byte, so the result is
        // a string of 16 digits and depends on the machine's byte order.
        for (int i = 0; i < 8; ++i)
            BytesToHex(bytes + i, 1, hex + 2 * i);
        hex[16] = 0;
        text->String(hex, 16);
        return;
    }
    int64_t value;
    memcpy(&value, bytes, sizeof(value));
    if (isSigned)
        text->Int64(value);
    else
        text->Uint64(static_cast<uint64_t>(value));
}
