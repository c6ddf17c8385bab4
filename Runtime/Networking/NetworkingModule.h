// How a program takes the legacy networking in: its stored managers linked, so the data folder's slots 13 and 14
// load as themselves (and the player's slot update steps what a session attaches to them).
#pragma once

struct TypeRecord;

// The module's classes; naming them links their files and binds them to the native class list.
const TypeRecord* const* NetworkingModuleClasses(int& count);
