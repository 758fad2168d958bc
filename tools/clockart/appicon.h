#pragma once

#include <QImage>

#include <array>

namespace AppIcon {

// The freedesktop sizes the icon is drawn at.
inline constexpr std::array<int, 8> sizes { 16, 22, 24, 32, 48, 64, 128, 256 };

// A ring of twelve periods with the midnight period marked and a yin-yang
// inside. Each size has its own hand-tuned layout; for a size not listed in
// `sizes` the result is a null image.
QImage render(int size);

} // namespace AppIcon
