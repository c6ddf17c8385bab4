#pragma once
#include "Runtime/Low/Base.h"
