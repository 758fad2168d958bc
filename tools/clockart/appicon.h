#pragma once

#include <QImage>

#include <array>

namespace AppIcon {

// The freedesktop sizes the icon is drawn at: the program's icon sizes, which the build hands
// over from packaging/Identity.cmake.
inline constexpr std::array sizes { CLOCKART_ICON_SIZES };

// A ring of twelve periods with the midnight period marked and a yin-yang
// inside. Each size has its own hand-tuned layout; for a size not listed in
// `sizes` the result is a null image.
QImage render(int size);

} // namespace AppIcon
