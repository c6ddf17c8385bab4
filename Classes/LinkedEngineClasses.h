// The engine classes of modules the player reaches only through stored data: a class binds itself
// to the native class list from its own object file, which the linker leaves out of a static
// library unless something refers to it. The player's entry refers to them here.
#pragma once

struct TypeRecord;

// The kept classes' records (count of them in `count`); taking them is what keeps them linked.
const TypeRecord* const* LinkedEngineClasses(int& count);
