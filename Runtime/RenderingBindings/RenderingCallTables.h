// The call tables of the rendering bindings, one per class family; each registers its calls by short name.
#pragma once

void RegisterRendererInternalCalls();
void RegisterMaterialInternalCalls();
void RegisterLineInternalCalls();
