#pragma once

// A stream as Win32 names it: a HANDLE, which <windows.h> declares as a
// pointer to void. Spelled out here so that the dialogue need not include
// <windows.h>; console.cpp here checks that the two agree.

namespace bmi {

using NativeHandle = void*;

}  // namespace bmi
