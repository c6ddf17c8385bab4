// The object of an instance identifier when it is in memory; never loads it.
#pragma once
#include <cstdint>

class Object;

Object* FindLoadedObject(int32_t instanceID);
