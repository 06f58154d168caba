#pragma once

#include <QByteArray>
#include <QString>

// A balance on a new pseudo-terminal: the capture opens slaveDevice() as its
// serial port, we write readings to the master side. Closing the master is
// what the capture sees when a USB adapter is pulled.
class PseudoTerminal
{
public:
    // Throws AppError when the system has no pseudo-terminal to give.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // e.g. "/dev/pts/3"
    QString slaveDevice() const { return m_slave; }
    bool isOpen() const { return m_master >= 0; }

    // Never blocks: false when the line is gone or its buffer is full, so a
    // balance nobody listens to just loses readings, as on a real line.
    bool write(const QByteArray &bytes);
    // What the capture sent to the balance since the last call (requests); never blocks.
    QByteArray read();
    // The device vanishes.
    void close();

private:
    int m_master = -1;
    QString m_slave;
};
