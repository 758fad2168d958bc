#pragma once

#include <QImage>

// Qt turns premultiplied pixels back into straight ones with the processor's approximate
// reciprocal, whose last bit differs between makers of processors: the pictures would then
// differ by machine. Every picture this tool writes goes through this exact division instead.
namespace StraightAlpha {

/// \a image in Format_ARGB32, each colour channel of a premultiplied pixel divided by its alpha
/// and rounded to the nearest value; an image already in straight alpha is converted by Qt.
QImage fromPremultiplied(const QImage &image);

} // namespace StraightAlpha
