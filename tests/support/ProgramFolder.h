#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

// A temporary folder a window test runs the program from: settings of its own (the
// user's stay out of the tests), an empty relatorios/, and the current folder, given
// back when it goes.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QDir(m_dir.path()).mkdir(QStringLiteral("relatorios"));
        QDir::setCurrent(m_dir.path());
    }
    ~ProgramFolder() { QDir::setCurrent(m_saved); }
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    const QString m_saved = QDir::currentPath();
    QTemporaryDir m_dir;
};
