#pragma once

// A stand-in for the desktop's link opener, xdg-open: first on PATH while it lives, it writes
// each link it is given to a file and then does what the test told it, as a real opener would
// (exit with a status, be killed, take its time).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class FakeOpener
{
    Q_DISABLE_COPY_MOVE(FakeOpener)

public:
    FakeOpener()
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        m_valid = m_folder.isValid() && script.open(QIODevice::WriteOnly)
            && script.write("#!/bin/sh\n"
                            "here=$(dirname \"$0\")\n"
                            "printf '%s\\n' \"$1\" >>\"$here/links\"\n"
                            ". \"$here/behaviour\"\n")
                > 0
            && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && behave("exit 0");
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_savedPath);
    }
    ~FakeOpener() { qputenv("PATH", m_savedPath); }

    bool isValid() const { return m_valid; }

    /// What the opener does after writing down its link: shell commands, such as "exit 3".
    bool behave(const QByteArray &commands)
    {
        QFile behaviour(m_folder.filePath(QStringLiteral("behaviour")));
        return behaviour.open(QIODevice::WriteOnly) && behaviour.write(commands + '\n') > 0;
    }

    /// The links handed to the opener so far, in order.
    QList<QUrl> links() const
    {
        QFile file(m_folder.filePath(QStringLiteral("links")));
        QList<QUrl> links;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    links.append(QUrl::fromEncoded(line));
            }
        }
        return links;
    }

    void forgetLinks() { QFile::remove(m_folder.filePath(QStringLiteral("links"))); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedPath;
    bool m_valid = false;
};
