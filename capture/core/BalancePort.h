#pragma once

#include <QByteArray>

// Where the weighing session sends its requests to the balance and closes the
// line: the serial adapter in the program, a recorder in the tests.
class BalancePort
{
public:
    virtual ~BalancePort() = default;
    // Throws AppError when the port does not take them.
    virtual void send(const QByteArray &request) = 0;
    // Bytes that arrived and are not handed over yet: the balance is still sending.
    virtual qint64 inputCount() const = 0;
    virtual void close() = 0;
};
