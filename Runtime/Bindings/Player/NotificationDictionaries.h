// Notification user information between the platform's values and managed collections: a platform
// dictionary becomes a System.Collections.Hashtable (nested dictionaries too, arrays and data
// ArrayLists, dates DateTime, numbers boxed by their type code) and a managed IDictionary becomes a
// platform dictionary. A value of no convertible kind raises "Invalid key/value type." in the
// calling managed code. The managed runtime must be running.
#pragma once
#include "Platform/Host/HostPropertyValue.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Null (no platform dictionary) gives an empty Hashtable.
ScriptingObjectPtr ToManagedDictionary(const HostPropertyValue* dictionary);
// Null for a number of an unsigned or unknown type code; the pair holding it is dropped.
ScriptingObjectPtr ToManagedValue(const HostPropertyValue& value);
// A remote notification's user information: an empty Hashtable when the payload had only "aps".
ScriptingObjectPtr RemoteNotificationUserInfo(const RemoteNotificationRecord& record);

// A null dictionary gives an empty one.
HostPropertyValue ToPlatformDictionary(ScriptingObjectPtr dictionary);
