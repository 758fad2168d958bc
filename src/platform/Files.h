#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

/// The folder of the running program, without a trailing separator (except for a root). None
/// when the program cannot name its own folder faithfully: when the system does not tell it, or
/// when the folder's name is not valid in the file-name encoding (a Chinese name in GBK, say),
/// so that no path made from it could lead anywhere else.
std::optional<QString> programDirectory();

/// The folder of a program at \a executable, a file name as the system gives it in bytes.
/// None when the name is not absolute, or does not come back unchanged from the file-name
/// encoding. programDirectory() of the running program's own file name.
std::optional<QString> directoryOfExecutable(QByteArrayView executable);

/// The one file the program writes: a copy of what it shows, under a fixed name in a folder,
/// which it removes again when it is done. The file is the program's own only while it holds
/// it: a file of that name that it did not write is left alone, unless \a isOurs recognises its
/// content as the program's and no running copy of the program holds it (a file left by an
/// earlier run, say).
class OwnedFile
{
    Q_DISABLE_COPY_MOVE(OwnedFile)

public:
    /// Recognises the content of a file that the program writes.
    using Recogniser = std::function<bool(QByteArrayView content)>;

    /// The file \a fileName in \a folder; with no folder there is no file: nothing is ever
    /// written or removed.
    OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser isOurs);
    ~OwnedFile();

    /// Where the file stands; none without a folder.
    std::optional<QString> path() const;

    /// Makes the file hold exactly \a bytes and returns what it holds, read back through the
    /// program's own handle of the file it wrote, never by name. The bytes go to a new file in
    /// the same folder first, which then takes the place of the name in one step, so that a
    /// failed write leaves whatever stood there untouched. Only nothing, the program's own file
    /// or a file that isOurs recognises is replaced. Returns none, leaving nothing behind, when
    /// the file is not written.
    std::optional<QByteArray> replace(QByteArrayView bytes);

    /// Removes what is the program's to remove: the file it wrote, if that file still stands
    /// at the name; a file at the name that isOurs recognises and that no running copy of the
    /// program holds; and temporary files of the name's pattern older than this process, left
    /// by a copy of the program that was killed while writing. Nothing else is touched and no
    /// failure is reported.
    void removeLeftovers();

    /// Removes the file this object wrote, if it still stands at its name, without looking at
    /// anything else: for the program's last moments, when exit() ends it from inside Qt.
    void removeOwnFile();

private:
    struct Held;

    std::optional<QString> m_path;
    Recogniser m_isOurs;
    std::unique_ptr<Held> m_held;
};

} // namespace Platform
