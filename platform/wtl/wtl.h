#pragma once
// The windowing layer in one include. Its headers:
//   ModuleInstance.h  module and resource instance handles (namespace wtl)
//   CString.h         CString, CSimpleArray, CSimpleMap
#include "ModuleInstance.h"
#include "CString.h"
