/*
 * Turns premultiplied ARGB into straight ARGB with integer division rounded to nearest and capped
 * at 255, copying the resolution; other formats go through Qt's convertToFormat.
 */
#include "straightalpha.h"

#include <algorithm>

namespace StraightAlpha {

QImage fromPremultiplied(const QImage &image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return image.convertToFormat(QImage::Format_ARGB32);

    QImage straight(image.size(), QImage::Format_ARGB32);
    straight.setDotsPerMeterX(image.dotsPerMeterX());
    straight.setDotsPerMeterY(image.dotsPerMeterY());
    const auto divide
        = [](int channel, int alpha) { return std::min(255, (channel * 255 + alpha / 2) / alpha); };
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            to[x] = alpha == 0 ? 0
                               : qRgba(divide(qRed(from[x]), alpha), divide(qGreen(from[x]), alpha),
                                   divide(qBlue(from[x]), alpha), alpha);
        }
    }
    return straight;
}

} // namespace StraightAlpha
