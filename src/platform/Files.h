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
/// exactly what the program wrote into it: a file of that name that it did not write, or one
/// that somebody has written into since, is left alone, unless the recogniser knows its content
/// as the program's and no running copy of the program holds it (a file left by an earlier run).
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

    /// Makes the file hold exactly \a bytes and returns what it holds, read back through the
    /// program's own handle of the file it wrote, never by name. The bytes go to an unfinished
    /// file of a name of the program's own in the same folder first, which then takes the
    /// place of the name in one step, so that a failed write leaves whatever stood there
    /// untouched. Only nothing, the program's own file or a file whose whole content the
    /// recogniser knows is replaced. Returns none, leaving nothing behind, when the file is not
    /// written.
    std::optional<QByteArray> replace(QByteArrayView bytes);

    /// Removes what is the program's to remove: the file it wrote, if that file still stands at
    /// the name and still holds what was written; a file at the name whose whole content the
    /// recogniser knows and that no running copy of the program holds; and unfinished files of
    /// the program's own name pattern, older than this process and held by no running copy,
    /// that hold the beginning of something the program writes, left by a copy killed while it
    /// wrote. Nothing else is touched and no failure is reported. The same rule removes the
    /// file when exit() ends the program from inside Qt.
    void removeLeftovers();

private:
    struct Held;

    bool stillOwn() const;
    void letGo();

    std::optional<QString> m_path;
    Recogniser m_recognise;
    std::unique_ptr<Held> m_held;
};

} // namespace Platform
