// CallbackList: a fixed, allocation-free list of up to 65 callbacks, each with or without user data.
#pragma once
#include <cstdint>

// Logs "Callback registration failed. Increase kMaxCallback." (shared by every instantiation).
void ReportCallbackListFull();

template<class... Args>
class CallbackList
{
public:
    enum { kMaxCallback = 65 };
    typedef void (*Function)(Args...);
    typedef void (*FunctionWithUserData)(const void* userData, Args...);

    struct Entry
    {
        union
        {
            Function plain = nullptr;
            FunctionWithUserData withUserData;
        };
        const void* userData = nullptr;
        bool takesUserData = false;
    };

    // Constant-initialised, so a global list is usable from any static initialiser.
    constexpr CallbackList() : m_Entries{}, m_Count(0) {}

    // Stores the plain function when given, otherwise the user-data function.
    // Returns false (and logs) when the list is full.
    bool Register(Function function, FunctionWithUserData functionWithUserData = nullptr, const void* userData = nullptr)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackListFull();
            return false;
        }
        Entry& entry = m_Entries[m_Count];
        if (function != nullptr)
        {
            entry.plain = function;
            entry.takesUserData = false;
        }
        else
        {
            entry.withUserData = functionWithUserData;
            entry.takesUserData = true;
        }
        entry.userData = userData;
        ++m_Count;
        return true;
    }
    bool Register(FunctionWithUserData function, const void* userData) { return Register(nullptr, function, userData); }

    // Removes the first entry whose function and user data both match, keeping the order of the rest.
    void Unregister(Function function, const void* userData = nullptr) { UnregisterPointer(reinterpret_cast<void*>(function), userData); }
    void Unregister(FunctionWithUserData function, const void* userData) { UnregisterPointer(reinterpret_cast<void*>(function), userData); }

    // Calls the entries in order; the count is read again after each call, so a callback may unregister itself.
    void Invoke(Args... args)
    {
        for (int i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.takesUserData)
                entry.withUserData(entry.userData, args...);
            else
                entry.plain(args...);
        }
    }

    bool IsRegistered(Function function, const void* userData = nullptr) const { return IndexOf(reinterpret_cast<void*>(function), userData) >= 0; }
    bool IsRegistered(FunctionWithUserData function, const void* userData) const { return IndexOf(reinterpret_cast<void*>(function), userData) >= 0; }
    int GetCount() const { return m_Count; }
    const Entry& operator[](int index) const { return m_Entries[index]; }
    void Clear() { m_Count = 0; }

private:
    int IndexOf(void* function, const void* userData) const
    {
        for (int i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            void* stored = entry.takesUserData ? reinterpret_cast<void*>(entry.withUserData) : reinterpret_cast<void*>(entry.plain);
            if (stored == function && entry.userData == userData)
                return i;
        }
        return -1;
    }
    void UnregisterPointer(void* function, const void* userData)
    {
        int index = IndexOf(function, userData);
        if (index < 0)
            return;
        for (int i = index; i + 1 < m_Count; ++i)
            m_Entries[i] = m_Entries[i + 1];
        --m_Count;
        m_Entries[m_Count] = Entry();
    }

    Entry m_Entries[kMaxCallback];
    int32_t m_Count;
};
