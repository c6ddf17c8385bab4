// TextAsset: a block of text under a name. Its length is the string's, so the content may hold any byte values,
// zero bytes included. MonoScript derives from it and keeps its script's text in the same field.
#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class TextAsset : public NamedObject
{
    VELMO_NATIVE_CLASS(TextAsset)
public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode);

    void PostLoad(int) override {}
    VELMO_DECLARE_OBJECT_TRANSFERS

    const core::string& GetScript() const { return m_Script; }
    void SetScript(const core::string& script) { m_Script = script; }

protected:
    core::string m_Script;
};
