/*
 * Keeps the build's assembly names and opened images side by side and answers class and method
 * lookups over them. LoadScriptingAssemblies has to run first: until then just the core library
 * can be searched, because it is reached through the runtime's own corlib image and not through
 * the set. The lookups build on each other, nested-name search on the plain class search and
 * method search on a class search. A miss comes back as a null class or an empty method reference,
 * which the FindManaged forms ending in OrLog also report.
 */
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
// Parallel arrays: index i is the same assembly in both, so loading and clearing must touch both.
struct AssemblySet
{
    dynamic_array<core::string> names{kMemScriptManager};
    dynamic_array<ScriptingImagePtr> images{kMemScriptManager};
};

// Never destroyed: a static's destructor would free its blocks after the memory system is gone. Shutdown empties it.
AssemblySet& Assemblies()
{
    static AssemblySet* s_Set = new AssemblySet();
    return *s_Set;
}

const char kCoreLibrary[] = "mscorlib.dll";

// Also the search order of FindEngineClassByName: a class name found in two of these namespaces
// resolves to the earlier one, so reordering can change results.
const char* const kEngineNamespaces[] = {
    "VelmoEngine", "VelmoEngine.Audio", "VelmoEngine.Playables", "VelmoEngine.Playables.Audio", "VelmoEngine.U2D",
    "VelmoEngine.AI", "VelmoEngine.Profiling", "VelmoEngine.VR", "VelmoEngine.Rendering", "VelmoEngine.Video",
};

// The name is compared by length and bytes because it may point into the middle of a path such as
// "Outer/Inner/Leaf", where no terminator follows "Inner". Testing the length first also keeps
// "In" from matching "Inner".
ScriptingClassPtr FindNestedType(ScriptingClassPtr outer, const char* name, size_t length)
{
    void* iterator = nullptr;
    while (ScriptingClassPtr nested = EmbedApiClassGetNestedTypes(outer, &iterator))
    {
        const char* nestedName = ScriptingClassName(nested);
        if (strlen(nestedName) == length && memcmp(nestedName, name, length) == 0)
            return nested;
    }
    return nullptr;
}
} // namespace

void LoadScriptingAssemblies(const dynamic_array<core::string>& assemblyNames)
{
    // Replaces the whole set instead of adding to it. The argument must not be the array
    // ScriptingAssemblyNames returns: the clear below would empty it before the loop reads it.
    AssemblySet& set = Assemblies();
    set.names.clear();
    set.images.clear();
    for (const core::string& name : assemblyNames)
    {
        set.names.push_back(name);
        ScriptingImagePtr image = nullptr;
        if (!name.empty())
            image = EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), name.c_str()));
        set.images.push_back(image);
    }
}

void ClearScriptingAssemblies()
{
    Assemblies().names.clear();
    Assemblies().images.clear();
}

const dynamic_array<core::string>& ScriptingAssemblyNames()
{
    return Assemblies().names;
}

// A linear scan, first match wins. A null argument equals the entry of an assembly that did not
// open, so the index means something just for a real image.
int32_t AssemblyIndexOfImage(ScriptingImagePtr image)
{
    const AssemblySet& set = Assemblies();
    for (size_t i = 0; i < set.images.size(); ++i)
    {
        if (set.images[i] == image)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ScriptingImagePtr AssemblyImage(int32_t index)
{
    const AssemblySet& set = Assemblies();
    // The -1 that AssemblyIndexOfImage gives for a miss can be passed straight in and yields null.
    return index >= 0 && static_cast<size_t>(index) < set.images.size() ? set.images[index] : nullptr;
}

// Case-sensitive. For the file name "Managed/VelmoEngine.dll" the base starts after the slash and
// the last dot cuts it to 11 characters, so "VelmoEngine" matches but "VelmoEngine.dll" does not:
// it is neither the full string nor 11 long.
bool AssemblyNameMatches(const char* name, const char* fileName)
{
    if (strcmp(name, fileName) == 0)
        return true;
    const char* slash = strrchr(fileName, '/');
    const char* base = slash != nullptr ? slash + 1 : fileName;
    const char* dot = strrchr(base, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - base) : strlen(base);
    return strlen(name) == length && memcmp(name, base, length) == 0;
}

ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* namespaze, const char* name)
{
    // Decided before the set is consulted, so core types resolve even with an empty assembly list.
    if (AssemblyNameMatches(assembly, kCoreLibrary))
        return ScriptingClassFromName(ScriptingCorlibImage(), namespaze, name);
    const AssemblySet& set = Assemblies();
    // Overwritten by each matching image, so a later match that lacks the class turns an earlier
    // hit back into null.
    ScriptingClassPtr found = nullptr;
    for (size_t i = 0; i < set.images.size(); ++i)
    {
        // Every matching image is searched: when two match, the later one decides.
        if (set.images[i] != nullptr && AssemblyNameMatches(assembly, EmbedApiImageGetName(set.images[i])))
            found = ScriptingClassFromName(set.images[i], namespaze, name);
    }
    return found;
}

ScriptingClassPtr FindManagedClassNested(const char* assembly, const char* namespaze, const char* name)
{
    const char* slash = strchr(name, '/');
    if (slash == nullptr)
        return FindClassInAssembly(assembly, namespaze, name);
    // The outer name is copied because FindClassInAssembly takes a terminated string. For
    // "Outer/Inner/Leaf" the copy is "Outer", then the loop looks up "Inner" (length 5) and "Leaf"
    // (length 4) in place.
    const core::string outerName(name, static_cast<size_t>(slash - name), kMemTempAlloc);
    ScriptingClassPtr current = FindClassInAssembly(assembly, namespaze, outerName.c_str());
    const char* part = slash + 1;
    // A level that is not found makes current null, which ends the walk and becomes the result.
    while (current != nullptr)
    {
        const char* end = strchr(part, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : strlen(part);
        current = FindNestedType(current, part, length);
        if (end == nullptr)
            break;
        part = end + 1;
    }
    return current;
}

ScriptingClassPtr FindManagedClassOrLog(const char* assembly, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = FindManagedClassNested(assembly, namespaze, name);
    if (klass == nullptr)
        VELMO_LOG_ERROR_FORMAT("Unable to find type [%s]%s.%s", assembly, namespaze, name);
    return klass;
}

ScriptingMethodRef FindManagedMethod(const char* assembly, const char* namespaze, const char* className,
                                     const char* methodName)
{
    ScriptingMethodRef found;
    // The count of -1 sets no condition on the parameters, so overloads are not told apart here. A
    // class that is not found leaves the reference empty, just like a missing method.
    if (ScriptingClassPtr klass = FindManagedClassNested(assembly, namespaze, className))
        found.method = FindManagedMethodByArgCount(klass, methodName, -1);
    return found;
}

ScriptingMethodRef FindManagedMethodOrLog(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName)
{
    ScriptingMethodRef found = FindManagedMethod(assembly, namespaze, className, methodName);
    // One message covers both misses, the class and the method; it does not say which of them
    // failed.
    if (!found)
        VELMO_LOG_ERROR_FORMAT("Unable to find method %s in [%s]%s.%s", methodName, assembly, namespaze, className);
    return found;
}

ScriptingMethodRef FindMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                        const char* methodName)
{
    ScriptingMethodRef found;
    if (ScriptingClassPtr klass = FindClassInAssembly(assembly, namespaze, className))
        found.method = FindManagedMethodByArgCount(klass, methodName, -1);
    return found;
}

ScriptingClassPtr FindCorlibClassOrLog(const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName(ScriptingCorlibImage(), namespaze, name);
    if (klass == nullptr)
        VELMO_LOG_ERROR_FORMAT("Unable to find corlib type %s.%s", namespaze, name);
    return klass;
}

ScriptingMethodRef FindCorlibMethodOrLog(const char* namespaze, const char* className, const char* methodName)
{
    ScriptingMethodRef found;
    if (ScriptingClassPtr klass = ScriptingClassFromName(ScriptingCorlibImage(), namespaze, className))
        found.method = FindManagedMethodByArgCount(klass, methodName, -1);
    if (!found)
        VELMO_LOG_ERROR_FORMAT("Unable to find method %s in corlib %s.%s", methodName, namespaze, className);
    return found;
}

ScriptingClassPtr FindEngineClassByName(const char* name)
{
    for (const char* namespaze : kEngineNamespaces)
    {
        // A name found nowhere costs one assembly search for each of the ten namespaces.
        // BuildNativeClassMaps pays that for native types without a managed class.
        if (ScriptingClassPtr klass = FindClassInAssembly("VelmoEngine.dll", namespaze, name))
            return klass;
    }
    return nullptr;
}
