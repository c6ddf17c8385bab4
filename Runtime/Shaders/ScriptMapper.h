// ScriptMapper: the project-wide game manager (slot 4) that lists the build's shaders under their names,
// and the lookup by name with the legacy-name fallback.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class Shader;

struct ShaderNameEntry
{
    PPtr<Shader> first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TF>
    void Transfer(TF& transfer);
};

// m_ObjectToName: one entry per shader, ordered by instance id; the name index is rebuilt from it.
struct NameToObjectMap
{
    dynamic_array<ShaderNameEntry> m_ObjectToName{kMemDefault};
    // Indices into m_ObjectToName ordered by name (byte-wise, shorter first), then by entry order.
    dynamic_array<uint32_t> m_ByName{kMemDefault};

    void Add(Shader* shader, const char* name);
    void Add(int32_t instanceID, const core::string& name);
    void RebuildNameIndex();
    Shader* Find(const core::string& name) const;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template<class TF>
    void Transfer(TF& transfer);
};

class ScriptMapper : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(ScriptMapper)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    const char* GetObjectName() const override { return "ScriptMapper"; }

    static Shader* FindShaderNamed(const ScriptMapper* mapper, const core::string& name);
    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders != 0; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload ? 1 : 0; }

private:
    NameToObjectMap m_Shaders;
    uint8_t m_PreloadShaders;
};

// The loaded mapper (slot 4), or null.
ScriptMapper* ScriptMapperInstance();
void LinkScriptMapperClass();
