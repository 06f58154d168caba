#pragma once

#include <QByteArray>

// Where the weighing session sends its requests to the balance: the serial
// adapter in the program, a recorder in the tests.
class BalancePort
{
public:
    virtual ~BalancePort() = default;
    // Throws AppError when the port does not take them.
    virtual void send(const QByteArray &request) = 0;
};
