#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Widgets {

/// A picture stretched to the box, without keeping its proportions. The picture is drawn from its
/// source once for the box's size and the screen's pixel ratio, not at every paint, and never
/// from an earlier scaled copy.
class ImageBox : public QWidget
{
    Q_OBJECT

public:
    explicit ImageBox(QWidget *parent = nullptr);

    /// A decoded picture, kept at its own size beside its copy for the box.
    void setImage(QImage image);
    /// A picture in a compressed \a format ("PNG", "JPEG"), kept as bytes and decoded again for
    /// each size or pixel ratio, so its full-size pixels do not stay in memory. Bytes of no such
    /// picture leave the box empty.
    void setImageData(QByteArray data, QByteArray format);
    void clear();

    bool hasImage() const { return !m_image.isNull() || !m_data.isEmpty(); }
    /// The picture at its own size; decoded anew for a picture set as data.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pixelSize() const;
    const QPixmap &scaledPixmap();
    QImage decoded() const;

    QImage m_image;
    QByteArray m_data;
    QByteArray m_format;
    QPixmap m_scaled;
};

} // namespace Widgets
