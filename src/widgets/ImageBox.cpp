#include "ImageBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace Widgets {

namespace {

// Smooth scaling works on premultiplied pixels; converting in place spares the scaling a
// full-size copy of the picture.
void premultiply(QImage &image)
{
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{ }

void ImageBox::setImage(QImage image)
{
    m_data.clear();
    m_format.clear();
    m_image = std::move(image);
    premultiply(m_image);
    m_scaled = {};
    update();
}

void ImageBox::setImageData(QByteArray data, QByteArray format)
{
    m_image = {};
    m_scaled = {};
    m_data = std::move(data);
    m_format = std::move(format);
    // Only the header is read here: a picture that cannot even say its size is no picture.
    QBuffer buffer(&m_data);
    if (!QImageReader(&buffer, m_format).size().isValid()) {
        m_data.clear();
        m_format.clear();
    }
    // Drawn for the box now, while the rest of the window is still small: the full-size pixels
    // come and go before the window's own memory is there to add to them.
    if (!m_data.isEmpty() && !size().isEmpty())
        scaledPixmap();
    update();
}

void ImageBox::clear()
{
    setImage({});
}

QImage ImageBox::decoded() const
{
    if (m_data.isEmpty())
        return {};
    QByteArray data = m_data; // shared, not copied: QBuffer only reads it
    QBuffer buffer(&data);
    QImageReader reader(&buffer, m_format);
    return reader.read();
}

QImage ImageBox::image() const
{
    return m_data.isEmpty() ? m_image : decoded();
}

QSize ImageBox::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

const QPixmap &ImageBox::scaledPixmap()
{
    const QSize pixels = pixelSize();
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        QImage scaled;
        if (m_data.isEmpty()) {
            scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            QImage source = decoded();
            // Bytes whose header read well but whose pixels do not: no picture, and no second
            // attempt at every paint.
            if (source.isNull())
                m_data.clear();
            premultiply(source);
            scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_scaled = QPixmap::fromImage(std::move(scaled));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    return m_scaled;
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (!hasImage() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaledPixmap());
}

} // namespace Widgets
