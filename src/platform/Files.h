#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

/// The folder of the running program, without a trailing separator (except for a root). None when
/// it cannot be named faithfully (the system does not tell, or the name is not valid in the
/// file-name encoding, a GBK name say), so that no path made from it leads anywhere else.
std::optional<QString> programDirectory();

/// The folder of a program at \a executable, a file name as the system gives it in bytes.
/// None when the name is not absolute, or does not come back unchanged from the file-name
/// encoding. programDirectory() of the running program's own file name.
std::optional<QString> directoryOfExecutable(QByteArrayView executable);

/// The one file the program writes, under a fixed name in a folder, and removes when done. It is
/// the program's only while it holds exactly what was written into it; any other file there is
/// left alone unless the recogniser knows it and no running copy holds it (an earlier run's).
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
    /// nothing, its own file or a recognised one; returns none, leaving nothing, otherwise.
    std::optional<QByteArray> replace(QByteArrayView bytes);

    /// Removes the file it wrote while that still holds what was written, a recognised file no
    /// running copy holds, and killed copies' unfinished files (its own pattern, older, held by
    /// none, a recognised beginning); nothing else. exit() from inside Qt removes by this rule.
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
