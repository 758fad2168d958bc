#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Platform {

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
    /// A picture in a compressed \a format ("PNG", "JPEG"). Only the bytes are kept beside the
    /// copy for the box: the picture is decoded again for a new size or pixel ratio, so its
    /// full-size pixels stay in memory only while a copy is made. Bytes that do not start a
    /// picture of that format leave the box empty.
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

} // namespace Platform
