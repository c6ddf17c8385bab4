#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Module.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <vector>

namespace corvan::icalls::mscorlib::System::Reflection
{
ManagedArrayHeader* Module::TypesOf(CorvanObject* module)
{
    std::vector<VmClassRecord*> classes;
    if (module != nullptr)
        vm::ImageTypes(reinterpret_cast<ReflectionModuleObject*>(module)->image, &classes);
    std::vector<CorvanObject*> types;
    types.reserve(classes.size());
    for (VmClassRecord* klass : classes)
        types.push_back(TypeObjectOfClass(klass));
    return ObjectVector(vm::CoreClasses().monotype_class, types);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
