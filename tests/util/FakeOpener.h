#pragma once

// A stand-in for what takes the window's links: on Linux an xdg-open first on PATH that writes each
// link and the environment it was started in down and then does what the test says; on Windows
// the shell's registered http command, naming the suites' FakeBrowser_win.cpp or a program that
// is not there. The command it replaces is kept in the user's registry until it is put back at
// the end, or by the next stand-in when a suite did not end (a crash), so that the user's own
// setting never stays changed for good.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QCoreApplication>

#include <qt_windows.h>
// windows.h renames MessageBox to MessageBoxW, the program's own box among them.
#undef MessageBox

#include <optional>
#include <string>
#endif

class FakeOpener
{
    Q_DISABLE_COPY_MOVE(FakeOpener)

public:
#ifdef Q_OS_WIN
    FakeOpener()
    {
        putBack();
        m_valid = m_folder.isValid() && keep() && opens();
    }
    ~FakeOpener()
    {
        putBack();
    }

    /// Links are taken by the suites' own browser, which writes them down.
    bool opens()
    {
        const QString browser = QDir::toNativeSeparators(
            QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(TESSAMID_FAKE_BROWSER));
        return QFileInfo::exists(browser)
            && registerCommand(u'"' + browser + QStringLiteral("\" \"")
                + QDir::toNativeSeparators(linksFile()) + QStringLiteral("\" \"%1\""));
    }

    /// Links go to a program that is not there: the shell finds nothing to open them with.
    bool opensNothing()
    {
        return registerCommand(u'"'
            + QDir::toNativeSeparators(m_folder.filePath(QStringLiteral("no-such-browser.exe")))
            + QStringLiteral("\" \"%1\""));
    }
#else
    FakeOpener()
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        m_valid = m_folder.isValid() && script.open(QIODevice::WriteOnly)
            && script.write("#!/bin/sh\n"
                            "here=$(dirname \"$0\")\n"
                            "env >\"$here/environment\"\n"
                            "printf '%s\\n' \"$1\" >>\"$here/links\"\n"
                            ". \"$here/behaviour\"\n")
                > 0
            && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && behave("exit 0");
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_savedPath);
    }
    ~FakeOpener()
    {
        qputenv("PATH", m_savedPath);
    }

    /// What the opener does after writing down its link: shell commands, such as "exit 3".
    bool behave(const QByteArray &commands)
    {
        QFile behaviour(m_folder.filePath(QStringLiteral("behaviour")));
        return behaviour.open(QIODevice::WriteOnly) && behaviour.write(commands + '\n') > 0;
    }

    /// Links are taken: the opener writes them down and reports success.
    bool opens()
    {
        return behave("exit 0");
    }

    /// The opener finds no program for links, xdg-open's exit status 3.
    bool opensNothing()
    {
        return behave("exit 3");
    }
#endif

    bool isValid() const
    {
        return m_valid;
    }

    /// The links handed to the opener so far, in order.
    QList<QUrl> links() const
    {
        QFile file(linksFile());
        QList<QUrl> links;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    links.append(QUrl::fromEncoded(line));
            }
        }
        return links;
    }

    /// The environment the last link was handed over in, "NAME=VALUE" each.
    QStringList environment() const
    {
        QFile file(m_folder.filePath(QStringLiteral("environment")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void forgetLinks()
    {
        QFile::remove(linksFile());
    }

private:
    QString linksFile() const
    {
        return m_folder.filePath(QStringLiteral("links"));
    }

#ifdef Q_OS_WIN
    // The registration the shell reads: the user's own where there is one, else the machine's.
    static constexpr const wchar_t *CommandKey = L"http\\shell\\open\\command";

    static std::optional<std::wstring> registeredCommand()
    {
        wchar_t value[2048] = {};
        DWORD size = sizeof value - sizeof(wchar_t);
        if (RegGetValueW(
                HKEY_CLASSES_ROOT, CommandKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(value);
    }

    static bool registerCommand(const QString &command)
    {
        const std::wstring value = command.toStdWString();
        return RegSetKeyValueW(HKEY_CLASSES_ROOT, CommandKey, nullptr, REG_SZ, value.c_str(),
                   DWORD((value.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
    }

    // Where the user's command waits to be put back; no command at all is kept as a value of no
    // type.
    static constexpr const wchar_t *KeptKey = L"Software\\Tessamid test suites";
    static constexpr const wchar_t *KeptValue = L"http command";

    static bool keep()
    {
        const std::optional<std::wstring> command = registeredCommand();
        const DWORD type = command ? REG_SZ : REG_NONE;
        const DWORD size = command ? DWORD((command->size() + 1) * sizeof(wchar_t)) : 0;
        return RegSetKeyValueW(HKEY_CURRENT_USER, KeptKey, KeptValue, type,
                   command ? command->c_str() : nullptr, size)
            == ERROR_SUCCESS;
    }

    static void putBack()
    {
        wchar_t value[2048] = {};
        DWORD size = sizeof value - sizeof(wchar_t);
        DWORD type = REG_NONE;
        if (RegGetValueW(HKEY_CURRENT_USER, KeptKey, KeptValue, RRF_RT_ANY, &type, value, &size)
            != ERROR_SUCCESS)
            return;
        if (type == REG_SZ)
            registerCommand(QString::fromWCharArray(value));
        else
            RegDeleteKeyValueW(HKEY_CLASSES_ROOT, CommandKey, nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, KeptKey);
    }
#else
    QByteArray m_savedPath;
#endif
    QTemporaryDir m_folder;
    bool m_valid = false;
};
