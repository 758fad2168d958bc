#pragma once

#include <QFont>

/// The program's font: the window's and its article panels' sizes, in its Chinese family.
namespace ProgramFont {

/// The height of the window font in pixels; the article panels use PanelPixels.
inline constexpr int WindowPixels = 13;
inline constexpr int PanelPixels = 16;

/// The program's Chinese font at \a pixelSize: Microsoft YaHei where it is installed, then Noto
/// Sans CJK SC, then whichever Simplified-Chinese family the system offers.
QFont chinese(int pixelSize);

} // namespace ProgramFont
