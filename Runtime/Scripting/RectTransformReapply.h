// Managed code's RectTransform.SendReapplyDrivenProperties, which the rect transforms call through the scripting
// bridge's hooks.
#pragma once

class Object;

// With the rect transform's wrapper while the scripting manager exists; a managed exception is logged.
void SendReapplyDrivenPropertiesToScripts(Object& rectTransform);
