// The managed wrapper of an opened bundle, of the managed AssetBundle class: the class list has no native entry that
// would map it. Made on first use.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

class AssetBundle;

ScriptingObjectPtr AssetBundleWrapper(AssetBundle& bundle);
