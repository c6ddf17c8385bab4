// A set of system libraries opened on first use (dlopen) instead of at process start, and their functions looked up
// by name across the set. Header-only, so a platform kit below the foundation's library can use it without linking it.
#pragma once
#include <dlfcn.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Told what a kit opened on first use (the player prints it with --verbose); null when nobody asks.
using DynamicLibrarySetListener = void (*)(const char* what);
inline std::atomic<DynamicLibrarySetListener> g_DynamicLibrarySetListener{nullptr};

inline void SetDynamicLibrarySetListener(DynamicLibrarySetListener listener)
{
    g_DynamicLibrarySetListener.store(listener, std::memory_order_release);
}

inline void NoteDynamicLibrarySetOpened(const char* what)
{
    if (DynamicLibrarySetListener listener = g_DynamicLibrarySetListener.load(std::memory_order_acquire))
        listener(what);
}

class DynamicLibrarySet
{
public:
    DynamicLibrarySet() = default;
    DynamicLibrarySet(const DynamicLibrarySet&) = delete;
    DynamicLibrarySet& operator=(const DynamicLibrarySet&) = delete;
    ~DynamicLibrarySet() { Close(); }

    // Opens every named library, local to the set: their symbols are reached only through Find, never by the rest of
    // the process. False, with the library and the loader's reason in `error`, when one cannot be opened; then none
    // stays open.
    bool Open(const std::vector<std::string>& names, std::string& error)
    {
        Close();
        for (const std::string& name : names)
        {
            void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (!handle)
            {
                const char* reason = dlerror();
                error = "cannot open " + name + (reason ? std::string(" (") + reason + ")" : std::string());
                Close();
                return false;
            }
            m_Handles.push_back(handle);
        }
        return true;
    }

    // The function of that name in the first library of the set that has it; null when none has.
    void* Find(const char* symbol) const
    {
        for (void* handle : m_Handles)
            if (void* found = dlsym(handle, symbol))
                return found;
        return nullptr;
    }

    // Keeps the libraries open for the rest of the process: a table of their functions has been handed out.
    void Keep() { m_Handles.clear(); }

    void Close()
    {
        for (void* handle : m_Handles)
            dlclose(handle);
        m_Handles.clear();
    }

private:
    std::vector<void*> m_Handles;
};

// A kit's table of calls into its libraries, opened and resolved on first use. `Resolve` fills the table from the
// opened set (and may initialise the library); it returns false with the reason. `what` names the libraries in
// messages ("the media libraries").
template <class Calls>
class LazyLibraryCalls
{
public:
    using Resolver = bool (*)(const DynamicLibrarySet& set, Calls& calls, std::string& error);

    LazyLibraryCalls(const char* what, std::vector<std::string> names, Resolver resolve)
        : m_What(what), m_Names(std::move(names)), m_Resolve(resolve)
    {
    }

    // The table, loading it on the first call; later calls return the same one. Null, with the reason in `error`,
    // when the libraries cannot be opened or lack a call (a later call tries again).
    const Calls* Load(std::string& error)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const Calls* loaded = m_Loaded.load(std::memory_order_acquire);
        // Scripted names are tried afresh every time, so a test meets its failure even after a real load.
        if (loaded && m_TestNames.empty())
            return loaded;
        const std::vector<std::string>& names = m_TestNames.empty() ? m_Names : m_TestNames;
        DynamicLibrarySet set;
        auto calls = std::make_unique<Calls>();
        if (!set.Open(names, error))
        {
            error = m_What + " are not available: " + error;
            return nullptr;
        }
        if (!m_Resolve(set, *calls, error))
        {
            error = m_What + " are not usable: " + error;
            return nullptr;
        }
        set.Keep();
        std::string opened = m_What + " (";
        for (size_t i = 0; i < names.size(); ++i)
            opened += (i ? ", " : "") + names[i];
        NoteDynamicLibrarySetOpened((opened + ")").c_str());
        // The first table stays the one handed out: what was made through it may still be in use.
        if (loaded)
            return loaded;
        m_Loaded.store(calls.get(), std::memory_order_release);
        return calls.release();
    }

    bool Loaded() const { return m_Loaded.load(std::memory_order_acquire) != nullptr; }

    // The loaded table; an empty one before a load has succeeded (only code holding something made through the
    // table calls it, so that is never called through).
    const Calls& Get() const
    {
        static const Calls s_None;
        const Calls* loaded = m_Loaded.load(std::memory_order_acquire);
        return loaded ? *loaded : s_None;
    }

    // Test hook: the file names to open instead, tried afresh on every load while set (the real table, once loaded,
    // is kept); an empty list restores the real names.
    void SetNamesForTesting(std::vector<std::string> names)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_TestNames = std::move(names);
    }

private:
    const std::string m_What;
    const std::vector<std::string> m_Names;
    const Resolver m_Resolve;
    std::mutex m_Lock;
    std::atomic<const Calls*> m_Loaded{nullptr};
    std::vector<std::string> m_TestNames;
};

// Fills one typed pointer of a function table from a set; on a missing function sets `error` and returns false from
// the calling function.
#define VELMO_RESOLVE_LIBRARY_CALL(set, table, name, error)                                 \
    (table).name = reinterpret_cast<decltype((table).name)>((set).Find(#name));             \
    if (!(table).name)                                                                     \
    {                                                                                      \
        (error) = "no function " #name " in them";                                         \
        return false;                                                                      \
    }
