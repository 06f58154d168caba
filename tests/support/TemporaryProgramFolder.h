#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

// A temporary folder a window test runs the program from: settings of its own (the
// user's stay out of the tests), an empty relatorios/, and the current folder, given
// back when it goes.
class TemporaryProgramFolder
{
public:
    TemporaryProgramFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QDir(m_dir.path()).mkdir(QStringLiteral("relatorios"));
        QDir::setCurrent(m_dir.path());
    }
    ~TemporaryProgramFolder() { QDir::setCurrent(m_saved); }
    TemporaryProgramFolder(const TemporaryProgramFolder &) = delete;
    TemporaryProgramFolder &operator=(const TemporaryProgramFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    const QString m_saved = QDir::currentPath();
    QTemporaryDir m_dir;
};
