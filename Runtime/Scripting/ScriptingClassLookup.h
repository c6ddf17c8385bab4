// Class and method lookups by assembly, namespace and name over the assemblies the build lists (the scripting
// manager's "m_AssemblyNames"), and the logging forms that report a failed lookup. Main thread; the set changes only
// when the manager loads its assemblies.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Opens every named assembly (an empty name, or one the runtime does not have, keeps a null image at its index).
void LoadScriptingAssemblies(const dynamic_array<core::string>& assemblyNames);
void ClearScriptingAssemblies();
const dynamic_array<core::string>& ScriptingAssemblyNames();
// -1 when the image is not one of the loaded assemblies.
int32_t AssemblyIndexOfImage(ScriptingImagePtr image);
// Null for an index outside the set.
ScriptingImagePtr AssemblyImage(int32_t index);

// A name matches a file name when both are equal, or the name equals the file name without its folder and
// extension ("mscorlib" and "mscorlib.dll" both match "mscorlib.dll").
bool AssemblyNameMatches(const char* name, const char* fileName);

// "mscorlib.dll" is the core library; otherwise every loaded image whose name matches is searched and the last
// match decides. Null when none.
ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* namespaze, const char* name);
// As FindClassInAssembly; "Outer/Inner" names a nested class, outer class first.
ScriptingClassPtr FindManagedClassNested(const char* assembly, const char* namespaze, const char* name);
// As FindManagedClassNested; a miss logs "Unable to find type [%s]%s.%s".
ScriptingClassPtr FindManagedClassOrLog(const char* assembly, const char* namespaze, const char* name);
// The class by FindManagedClassNested, then its first method of that name on it or its bases.
ScriptingMethodRef FindManagedMethod(const char* assembly, const char* namespaze, const char* className,
                                     const char* methodName);
// As FindManagedMethod; a miss logs "Unable to find method %s in [%s]%s.%s".
ScriptingMethodRef FindManagedMethodOrLog(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName);
// The class by FindClassInAssembly (no nested names), then the method; no log.
ScriptingMethodRef FindMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                        const char* methodName);
// In the core library; a miss logs "Unable to find corlib type %s.%s" / "Unable to find method %s in corlib %s.%s".
ScriptingClassPtr FindCorlibClassOrLog(const char* namespaze, const char* name);
ScriptingMethodRef FindCorlibMethodOrLog(const char* namespaze, const char* className, const char* methodName);
// The engine assembly's class of that name in the first engine namespace that has one.
ScriptingClassPtr FindEngineClassByName(const char* name);
