#pragma once

// Form1's design: its place, and its controls' places and sizes, in pixels at kDesignDpi.

struct DesignRect {
    int left, top, width, height;
};

inline constexpr DesignRect kForm1{294, 230, 472, 210}; // outer size
inline constexpr DesignRect kDirectoryEdit1{40, 8, 369, 21};
inline constexpr DesignRect kFileListBox1{40, 40, 241, 97};
inline constexpr DesignRect kButton1{320, 32, 75, 25};
inline constexpr int kLabel1Left = 72, kLabel1Top = 152;
inline constexpr int kItemHeight = 13;
inline constexpr int kFontHeight = -11; // "MS Sans Serif" 8 pt
