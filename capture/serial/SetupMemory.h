#pragma once

#include "BalanceFormat.h"
#include "ComPort.h"

class QSettings;

// The balance's set-up kept for the user, so a station sets its balance up once.
// What the store lacks, or holds in a shape we do not know, stays as it was.
namespace SetupMemory {

void load(const QSettings &store, PortSettings &port, BalanceChoice &balance);
void save(QSettings &store, const PortSettings &port, const BalanceChoice &balance);

} // namespace SetupMemory
