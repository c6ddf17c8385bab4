#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvan::vm
{
namespace
{
// Ordered by bytewise string order; std::less<> lets lookups search with a view, without copying the name.
using InternalCallMap = std::map<std::string, InternalCallFunction, std::less<>>;

InternalCallMap& Table()
{
    static InternalCallMap table;
    return table;
}

// Lookups come from any thread (the finalizer thread, the audio mixer, job workers) while registrations, saves and
// restores change the table on another. A lookup holds it shared across finding and filling the caller's cell, a
// change holds it whole across changing the table and emptying the cells: so no lookup reads a table being changed,
// and no cell is filled from a table a change has already replaced. Taken before the cells' lock, never after.
std::shared_mutex& TableMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

// The wrappers' cache cells that hold a function found under a name. A cell is remembered once per hit; a wrapper
// hits once per registration that empties it, so the list stays as long as the number of wrappers called.
struct RememberedCell
{
    std::string name;
    void** cell;
};

std::optional<InternalCallMap>& SavedTable()
{
    static std::optional<InternalCallMap> saved;
    return saved;
}

std::mutex& CellsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<RememberedCell>& Cells()
{
    static std::vector<RememberedCell> cells;
    return cells;
}

// A registration under `registered` changes the lookup of `looked` when they are equal or when `looked` is
// `registered` followed by a signature.
bool RegistrationAffects(std::string_view registered, std::string_view looked)
{
    if (looked.size() < registered.size() || looked.compare(0, registered.size(), registered) != 0)
        return false;
    return looked.size() == registered.size() || looked[registered.size()] == '(';
}

void ForgetCells(std::string_view registered)
{
    const std::lock_guard<std::mutex> lock(CellsMutex());
    std::vector<RememberedCell>& cells = Cells();
    for (size_t i = 0; i < cells.size();)
    {
        if (RegistrationAffects(registered, cells[i].name))
        {
            __atomic_store_n(cells[i].cell, nullptr, __ATOMIC_RELEASE);
            cells[i] = std::move(cells.back());
            cells.pop_back();
        }
        else
            ++i;
    }
}
void ForgetAllCells()
{
    const std::lock_guard<std::mutex> lock(CellsMutex());
    for (const RememberedCell& remembered : Cells())
        __atomic_store_n(remembered.cell, nullptr, __ATOMIC_RELEASE);
    Cells().clear();
}
} // namespace

void AddInternalCall(const char* name, InternalCallFunction function)
{
    if (name == nullptr)
        return;
    const std::unique_lock<std::shared_mutex> change(TableMutex());
    Table().insert_or_assign(std::string(name), function);
    ForgetCells(name);
}

namespace
{
// The caller holds the table's lock, shared or whole.
InternalCallFunction FindLocked(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const InternalCallMap& table = Table();
    const std::string_view whole(name);
    auto found = table.find(whole);
    if (found != table.end())
        return found->second;
    const size_t paren = whole.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    found = table.find(whole.substr(0, paren));
    return found != table.end() ? found->second : nullptr;
}
} // namespace

InternalCallFunction LookupInternalCall(const char* name)
{
    const std::shared_lock<std::shared_mutex> look(TableMutex());
    return FindLocked(name);
}

InternalCallFunction LookupInternalCallForCell(const char* name, void** cell)
{
    const std::shared_lock<std::shared_mutex> look(TableMutex());
    const InternalCallFunction found = FindLocked(name);
    if (found != nullptr && cell != nullptr)
    {
        // Filled under the same lock a registration empties cells with, so an emptying is never overwritten by a
        // fill that looked before it.
        const std::lock_guard<std::mutex> lock(CellsMutex());
        __atomic_store_n(cell, const_cast<void*>(found), __ATOMIC_RELEASE);
        Cells().push_back(RememberedCell{std::string(name), cell});
    }
    return found;
}

InternalCallFunction ResolveInternalCallOrRaise(const char* name, void** cell)
{
    const InternalCallFunction found = LookupInternalCallForCell(name, cell);
    if (found == nullptr)
        RaiseManagedException(MakeMissingMethodException(name));
    return found;
}

unsigned InternalCallCount()
{
    const std::shared_lock<std::shared_mutex> look(TableMutex());
    return static_cast<unsigned>(Table().size());
}

void SaveInternalCalls()
{
    const std::unique_lock<std::shared_mutex> change(TableMutex());
    SavedTable() = Table();
}

void RestoreInternalCalls()
{
    const std::unique_lock<std::shared_mutex> change(TableMutex());
    if (!SavedTable().has_value())
        return;
    Table() = std::move(*SavedTable());
    SavedTable().reset();
    ForgetAllCells();
}

void KeepInternalCallsOnRestore()
{
    const std::unique_lock<std::shared_mutex> change(TableMutex());
    if (!SavedTable().has_value())
        return;
    for (const auto& [name, function] : Table())
        SavedTable()->insert_or_assign(name, function);
}

void ClearInternalCalls()
{
    const std::unique_lock<std::shared_mutex> change(TableMutex());
    Table().clear();
    ForgetAllCells();
}
} // namespace corvan::vm
