#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Platform {

/// A picture stretched to the box, without keeping its proportions. The picture is scaled once
/// for the box and the screen's pixel ratio, not at every paint.
class ImageBox : public QWidget
{
    Q_OBJECT

public:
    explicit ImageBox(QWidget *parent = nullptr);

    void setImage(QImage image);
    void clear();

    bool hasImage() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const QPixmap &scaledPixmap();

    QImage m_image;
    QPixmap m_scaled;
};

} // namespace Platform
