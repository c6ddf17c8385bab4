#include "Libraries/libcorvan/vm/InternalCalls.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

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
} // namespace

void AddInternalCall(const char* name, InternalCallFunction function)
{
    if (name == nullptr)
        return;
    Table().insert_or_assign(std::string(name), function);
}

InternalCallFunction LookupInternalCall(const char* name)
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

unsigned InternalCallCount()
{
    return static_cast<unsigned>(Table().size());
}

void ClearInternalCalls()
{
    Table().clear();
}
} // namespace corvan::vm
