/*
 * Stores a picture and paints it stretched over the whole widget, keeping one scaled pixmap as a
 * cache. setImage, clear and resizeEvent drop that cache, and paintEvent asks scaledPixmap, which
 * rebuilds it only when the widget's size in device pixels has changed.
 */
#include "ImageBox.h"

#include <QPainter>

namespace Platform {

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{ }

void ImageBox::setImage(QImage image)
{
    m_image = std::move(image);
    // Smooth scaling works on premultiplied pixels; converting once here spares a full-size
    // copy of the picture at every rescale.
    if (m_image.hasAlphaChannel() && m_image.format() != QImage::Format_ARGB32_Premultiplied)
        m_image.convertTo(QImage::Format_ARGB32_Premultiplied);
    m_scaled = {};
    update();
}

void ImageBox::clear()
{
    setImage({});
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    m_scaled = {};
    QWidget::resizeEvent(event);
}

const QPixmap &ImageBox::scaledPixmap()
{
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 a 200×100 box needs 300×150 device pixels. Setting the ratio on the pixmap
    // makes the painter draw it back over 200×100 logical pixels.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        m_scaled = QPixmap::fromImage(
            m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    return m_scaled;
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaledPixmap());
}

} // namespace Platform
