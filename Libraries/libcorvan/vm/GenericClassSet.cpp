#include "Libraries/libcorvan/vm/GenericClassSet.h"

#include <map>
#include <utility>

namespace corvan::vm
{
namespace
{
using GenericClassKey = std::pair<int32_t, const GenericInstRecord*>;

std::map<GenericClassKey, GenericClassRecord*>& Set()
{
    static std::map<GenericClassKey, GenericClassRecord*> set;
    return set;
}
} // namespace

void RegisterGenericClass(GenericClassRecord* record)
{
    if (record == nullptr || record->type_definition_index == -1)
        return;
    Set().emplace(GenericClassKey(record->type_definition_index, record->context.class_inst), record);
}

GenericClassRecord* FindGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance)
{
    const auto found = Set().find(GenericClassKey(typeDefinitionIndex, classInstance));
    return found != Set().end() ? found->second : nullptr;
}

void ClearGenericClasses()
{
    Set().clear();
}
} // namespace corvan::vm
