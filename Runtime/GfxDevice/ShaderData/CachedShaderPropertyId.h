// CachedShaderPropertyId: a shader property id kept for a name known in code. The property-name registry
// numbers names anew each time it starts, so a plain id kept across a clean-up and a new start would name
// another property (or none). Every record is known to the registry: its clean-up forgets the id and the
// next use resolves it again under the new numbering. Records that ask to be resolved at start are
// numbered when the registry starts, in the order they were made, before any other name.
// Made as a function-local or namespace-scope static; read from any thread.
#pragma once
#include <atomic>
#include <cstdint>

class CachedShaderPropertyId
{
public:
    enum Resolution
    {
        kResolveOnFirstUse,
        kResolveAtRegistryStart,
    };

    // name must outlive the record (a literal).
    explicit CachedShaderPropertyId(const char* name, Resolution resolution = kResolveOnFirstUse);
    ~CachedShaderPropertyId();
    CachedShaderPropertyId(const CachedShaderPropertyId&) = delete;
    CachedShaderPropertyId& operator=(const CachedShaderPropertyId&) = delete;

    // The id under the registry's current numbering (starting the registry when it is not running).
    int32_t Get() const;
    operator int32_t() const { return Get(); }
    const char* GetName() const { return m_Name; }

    // Called by the registry: resolve the records that asked for it at its start; forget every id at its
    // clean-up.
    static void ResolveRecordsAtRegistryStart();
    static void ForgetAllIds();

private:
    static constexpr int64_t kUnresolved = INT64_MIN;
    int32_t Resolve() const;

    const char* m_Name;
    Resolution m_Resolution;
    mutable std::atomic<int64_t> m_Value{kUnresolved};
    CachedShaderPropertyId* m_Previous = nullptr;
    CachedShaderPropertyId* m_Next = nullptr;
};
