#include "Runtime/Scripting/ScriptObjectCreation.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
ZiviDozavadod* MakeScriptObject()
{
    return static_cast<ZiviDozavadod*>(Object::Produce(ZiviDozavadod::GetTypeRecordStatic(), 0, kMemBaseObject,
                                                       ObjectCreationMode::Register));
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectByName(const core::string& name)
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    MonoScript* script = manager != nullptr ? FindScriptByClassName(manager->Scripts(), name.c_str()) : nullptr;
    if (script == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Instance of %s couldn't be created because there is no script with that name.", name.c_str());
        return nullptr;
    }
    if (script->ScriptType() != kScriptTypeScriptableObject)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                               name.c_str());
        return nullptr;
    }
    if (script->ScriptClass() == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Instance of %s couldn't be created. All script needs to successfully compile first!",
                               name.c_str());
        return nullptr;
    }
    ZiviDozavadod* object = MakeScriptObject();
    if (object == nullptr)
        return nullptr;
    object->SetScript(PPtr<MonoScript>(script));
    object->InitializeNew(true);
    return object->Instance();
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr type, bool awake)
{
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromReflectionType(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    ZiviDozavadod* object = MakeScriptObject();
    if (object == nullptr)
        return nullptr;
    object->CreateForScriptClass(klass, nullptr);
    if (awake)
        object->InitializeNew(true);
    return object->Instance();
}

void CheckScriptableObjectConstruction(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr || ScriptingObjectToNative(wrapper) != nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(wrapper);
    const char* namespaze = ScriptingClassNamespace(klass);
    const char* name = ScriptingClassName(klass);
    const bool hasNamespace = namespaze != nullptr && namespaze[0] != '\0';
    const core::string text = FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                                           hasNamespace ? namespaze : "", hasNamespace ? "." : "", name, name);
    ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
    ZiviDozavadod* object = MakeScriptObject();
    if (object == nullptr)
        return;
    object->CreateForScriptClass(klass, wrapper);
    object->InitializeNew(true);
}
