#pragma once

#include <QString>

// Where a register is read and written: its own file; a recovery file in the data
// folder when the program's folder refuses new files, which later runs continue;
// or, once the file read could not be read, a new recovery file that never replaces it.
class RegisterFile
{
public:
    explicit RegisterFile(const QString &path);

    // The register's own file.
    const QString &path() const { return m_path; }
    // The continued recovery file of a redirected run when it exists, else the own file.
    QString readPath() const;
    QString savePath() const { return recovering() ? m_recoveryPath : m_path; }
    bool recovering() const { return !m_recoveryPath.isEmpty(); }
    // Read from and saved to the recovery file in the folder redirected to.
    bool redirected() const { return m_redirected; }

    // From now on the register is read from and saved to "<name>-recovered.txt" in folder.
    void redirectInto(const QString &folder);
    // The file read could not be read: saves go to a new "<name>-recovered.txt", numbered
    // past the ones earlier runs left, beside it or in the folder the run was redirected to.
    void recoverFromUnreadable();

private:
    QString m_path;
    QString m_recoveryPath;
    bool m_redirected = false;
};
