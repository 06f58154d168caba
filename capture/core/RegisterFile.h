#pragma once

#include <QString>

// Where a register is written: its own file, or, once that file could not be
// read or its folder refuses new files, a recovery file that never replaces it.
class RegisterFile
{
public:
    explicit RegisterFile(const QString &path);

    // The register's own file, where it is read from.
    const QString &path() const { return m_path; }
    QString savePath() const { return recovering() ? m_recoveryPath : m_path; }
    bool recovering() const { return !m_recoveryPath.isEmpty(); }

    // From now on saves go to "<name>-recovered.txt" in folder, numbered past
    // the ones earlier runs left there.
    void recoverInto(const QString &folder);

private:
    QString m_path;
    QString m_recoveryPath;
};
