// Shader: the shader asset. Its stored form is its name, its parsed form, the compiled programs of every
// platform in one compressed blob, and the shaders it depends on; after loading it builds its runtime form
// (RuntimeShader), or runs on the error shader's when none of its subshaders can run here.
#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Shaders/ShaderErrors.h"

struct RuntimeShader;
struct SerializedShader;
struct ShaderPass;

class Shader : public NamedObject
{
    VELMO_NATIVE_CLASS(Shader)

    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Runs once the data are read (the loading thread): a shader without a form of its own is parsed
    // when it is next used or at PostLoad.
    void PostLoadThreaded() override;
    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    const char* GetObjectName() const override;

    void ParseIfNeeded();
    bool NeedsParse() const { return m_NeedsParse || m_RuntimeShader == nullptr; }
    RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    // True when the shader runs on a form of its own (not the error shader's).
    bool IsSupported() const;
    int ActiveSubShaderIndex() const;
    ShaderPass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    // Bit (id & 63) for every property id whose change makes a material's state hashes stale (the render
    // states' and the shadow caster's properties): most property writes are ruled out by one test.
    uint64_t GetStaleTriggerMask() const { return m_StaleTriggerMask; }

    SerializedShader* GetParsedForm() { return m_ParsedForm; }
    dynamic_array<uint8_t>& GetCompiledPrograms() { return m_CompiledPrograms; }
    const dynamic_array<uint8_t>& GetCompiledPrograms() const { return m_CompiledPrograms; }
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    // What the last parse found wrong with the stored programs (each problem once).
    const ShaderErrors& GetErrors() const { return m_Errors; }
    ShaderErrors& GetErrorsForWrite() { return m_Errors; }

    // Fallback, use-pass and dependency lookups: among dependencies when baked, else by name through the
    // shader mapper (recording what was found).
    static Shader* FindDependencyShader(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked);

    // Programs found unusable while drawing queue their shader; the main thread repairs it.
    static void QueueForFallbackToDefault(Shader* shader);
    static void QueueForSubShaderCheck(Shader* shader);
    static void ProcessQueuedShaderFixups();
    // Empties both queues without repairing anything (the runtime's clean-up runs it, so no queued
    // instance id outlives the objects it names).
    static void DiscardQueuedShaderFixups();

private:
    void Parse();
    void PrepareAfterParse();
    void DestroyOwnForm();
    friend void SetErrorShader(Shader* shader);
    friend void ReleaseDefaultShaderForm();

    RuntimeShader* m_RuntimeShader;
    ShaderPass* m_ShadowCasterPass;
    int m_ShadowCasterPassIndex;
    uint64_t m_StaleTriggerMask;
    core::string m_ShaderName;
    dynamic_array<uint8_t> m_CompiledPrograms;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    ShaderErrors m_Errors;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
    // False while the shader runs on the error shader's form, which it must not free.
    bool m_OwnsForm;
    SerializedShader* m_ParsedForm;
};

// The built-in error shader ("Internal-ErrorShader.shader", loaded once); its form is the default form.
Shader* GetErrorShader();
// Tests and tools may name the error shader themselves (null forgets it).
void SetErrorShader(Shader* shader);
// The built-in clear shader ("Internal-Clear.shader": one pass per combination of the colour, depth and
// stencil clear bits), loaded once; null when the built-in resources do not hold it.
Shader* LoadBuiltinClearShader();
// Tests name their own clear shader (null forgets it, so the next call loads the built-in one again).
void SetBuiltinClearShader(Shader* shader);
RuntimeShader* GetDefaultShaderForm();
// Graphics shut-down: destroys the default form and forgets the error shader.
void ReleaseDefaultShaderForm();
// The loaded shader of that name through the project's shader mapper (null when none).
Shader* FindShaderByName(const char* name);
// Links the Shader class into a program that names no other symbol of this file.
void LinkShaderClass();
