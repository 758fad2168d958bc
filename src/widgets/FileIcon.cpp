/*
 * Builds a QIcon whose engine holds picture files sorted by width and reads each file only when a
 * size it serves is first drawn. pixmap() picks the smallest file covering the request, loads and
 * keeps it, then scales it to fit. paint() asks for device pixels, and actualSize() reports a
 * file's size or its shrink to fit.
 */
#include "FileIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Widgets {

namespace {

class FileIconEngine final : public QIconEngine
{
public:
    explicit FileIconEngine(QList<IconFile> files)
    {
        // Sorted narrowest first so bestFor() can stop at the first entry large enough; std::sort
        // is not stable, so files of equal width may come in any order.
        std::sort(files.begin(), files.end(),
            [](const IconFile &a, const IconFile &b) { return a.size.width() < b.size.width(); });
        for (IconFile &file : files)
            m_sizes.append({ std::move(file), QPixmap() });
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (m_sizes.isEmpty() || size.isEmpty())
            return {};
        Size &best = bestFor(size);
        // A failed load leaves the pixmap null, so the file is tried again at the next request.
        if (best.pixmap.isNull() && !best.pixmap.load(best.file.path))
            return {};
        if (best.pixmap.size() == size)
            return best.pixmap;
        // Proportions are kept, so the result can be smaller than asked: a 48x48 file asked for at
        // 32x24 gives 24x24.
        return best.pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asked for in device pixels: a 16x16 rect at ratio 2 gets a 32x32 pixmap, then drawn into
        // the logical rect.
        painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (m_sizes.isEmpty())
            return {};
        const QSize own = bestFor(size).file.size;
        return own.width() <= size.width() && own.height() <= size.height()
            ? own
            : own.scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Size &entry : std::as_const(m_sizes))
            sizes.append(entry.file.size);
        return sizes;
    }

    QIconEngine *clone() const override { return new FileIconEngine(*this); }
    QString key() const override { return u"Widgets::FileIconEngine"_s; }

private:
    struct Size
    {
        IconFile file;
        QPixmap pixmap; // read when first asked for
    };

    // The smallest picture at least \a size, or else the largest.
    Size &bestFor(const QSize &size)
    {
        for (Size &entry : m_sizes) {
            if (entry.file.size.width() >= size.width()
                && entry.file.size.height() >= size.height())
                return entry;
        }
        // Nothing covers both sides: with files 16x16 and 32x32, a request of 64x64 gets 32x32,
        // which pixmap() scales up.
        return m_sizes.last();
    }

    QList<Size> m_sizes;
};

} // namespace

QIcon iconFromFiles(QList<IconFile> files)
{
    return QIcon(new FileIconEngine(std::move(files)));
}

} // namespace Widgets
