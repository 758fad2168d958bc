#pragma once

#include <QFont>

namespace Platform {

/// A font for Chinese text at \a pixelSize: Microsoft YaHei where it is installed, then Noto Sans
/// CJK SC, then whichever Simplified-Chinese family the system offers.
QFont chineseUiFont(int pixelSize);

} // namespace Platform
