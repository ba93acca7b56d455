#pragma once
#include <windows.h>

// The quadrant colours of the test launchers' splash bitmap (make_bitmap.py).
const COLORREF splashTopLeft = RGB(220, 40, 40);
const COLORREF splashTopRight = RGB(40, 170, 60);
const COLORREF splashBottomLeft = RGB(40, 80, 210);
const COLORREF splashBottomRight = RGB(240, 200, 30);
