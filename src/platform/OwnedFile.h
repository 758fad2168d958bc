#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

/// The one file the program writes, at a fixed name in a folder, removed when done. It is the
/// program's only while it holds exactly what was written; another file there is left alone
/// unless the recogniser knows it and no running copy holds it. Each refusal is a debug message
/// of the logging category tessamid.files (QT_LOGGING_RULES="tessamid.files.debug=true").
class OwnedFile
{
    Q_DISABLE_COPY_MOVE(OwnedFile)

public:
    /// What a recogniser makes of the content of a file.
    enum class Recognised {
        No, ///< not something the program writes
        Beginning, ///< the beginning of something it writes, as a write cut short leaves it
        Whole, ///< exactly something it writes
    };
    using Recogniser = std::function<Recognised(QByteArrayView content)>;

    /// The file \a fileName in \a folder; with no folder there is no file: nothing is ever
    /// written or removed.
    OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser recognise);
    ~OwnedFile();

    /// Where the file stands; none without a folder.
    std::optional<QString> path() const;

    /// Makes the file hold \a bytes, through an unfinished file that takes the name in one step,
    /// and returns what it holds, read back through the program's own handle. Replaces only
    /// nothing, its own file or a recognised one; returns none, leaving nothing, otherwise. When
    /// the new file cannot be written (a full disk), what it would have replaced goes by the rule
    /// of removeLeftovers(), so that the name never holds what it no longer shows.
    std::optional<QByteArray> replace(QByteArrayView bytes);

    /// Removes the file it wrote while that still holds what was written, a recognised file no
    /// running copy holds, and killed copies' unfinished files (its own pattern, held by none, a
    /// recognised beginning); nothing else. exit() from inside Qt removes by this rule. The
    /// folder is the one it was given, where the system lets it be held: renamed or moved
    /// meanwhile, it is found still.
    void removeLeftovers();

private:
    struct Held;
    struct Written;
    struct Place;

    bool stillOwn() const;
    std::optional<Written> letGo();
    void removeAtName(const std::optional<Written> &own) const;
    template<typename Wanted> void removeIfFree(const QString &name, Wanted wanted) const;
    QString pathOf(const QString &name) const;

    std::optional<QString> m_path;
    QString m_fileName;
    Recogniser m_recognise;
    std::unique_ptr<Place> m_place;
    std::unique_ptr<Held> m_held;
};

} // namespace Platform
