/*
 * Loads and saves the serial port and balance settings under fixed serial/ and balance/ keys of a
 * QSettings store. load overwrites a field only when its stored value parses, so a missing or
 * malformed key leaves the field as it was.
 */
#include "SetupMemory.h"

#include <QSettings>

namespace {

// Enum and integer fields are kept as ints; take converts back with T(stored) only when toInt
// succeeds.
template <typename T>
void take(const QSettings &store, const char *key, T &value)
{
    bool ok = false;
    const int stored = store.value(QLatin1String(key)).toInt(&ok);
    if (ok)
        value = T(stored);
}

} // namespace

namespace SetupMemory {

void load(const QSettings &store, PortSettings &port, BalanceChoice &balance)
{
    // An empty name is ignored, keeping the port already set (COM1 by default).
    const QString name = store.value(QStringLiteral("serial/port")).toString();
    if (!name.isEmpty())
        port.port = name;
    take(store, "serial/baudRate", port.baudRate);
    take(store, "serial/dataBits", port.dataBits);
    take(store, "serial/stopBits", port.stopBits);
    take(store, "serial/parity", port.parity);
    take(store, "serial/flowControl", port.flowControl);
    // A key that byKey does not know leaves the format unchanged.
    if (const auto format = BalanceFormats::byKey(store.value(QStringLiteral("balance/format")).toString()))
        balance.format = *format;
    balance.stableOnly = store.value(QStringLiteral("balance/stableOnly"), balance.stableOnly).toBool();
    balance.askOnEnter = store.value(QStringLiteral("balance/askOnEnter"), balance.askOnEnter).toBool();
    bool ok = false;
    const double emptyPan = store.value(QStringLiteral("balance/emptyPan")).toDouble(&ok);
    if (ok)
        balance.emptyPan = emptyPan;
    // A negative zeroBand is turned down as well as one that does not parse.
    const int zeroBand = store.value(QStringLiteral("balance/zeroBand")).toInt(&ok);
    if (ok && zeroBand >= 0)
        balance.zeroBand = zeroBand;
}

void save(QSettings &store, const PortSettings &port, const BalanceChoice &balance)
{
    store.setValue(QStringLiteral("serial/port"), port.port);
    store.setValue(QStringLiteral("serial/baudRate"), port.baudRate);
    store.setValue(QStringLiteral("serial/dataBits"), int(port.dataBits));
    store.setValue(QStringLiteral("serial/stopBits"), int(port.stopBits));
    store.setValue(QStringLiteral("serial/parity"), int(port.parity));
    store.setValue(QStringLiteral("serial/flowControl"), int(port.flowControl));
    // The format is kept as its key text, which is what load looks up with byKey.
    store.setValue(QStringLiteral("balance/format"), QString::fromLatin1(BalanceFormats::info(balance.format).key));
    store.setValue(QStringLiteral("balance/stableOnly"), balance.stableOnly);
    store.setValue(QStringLiteral("balance/askOnEnter"), balance.askOnEnter);
    store.setValue(QStringLiteral("balance/emptyPan"), balance.emptyPan);
    store.setValue(QStringLiteral("balance/zeroBand"), balance.zeroBand);
    // sync writes the store out now rather than whenever QSettings would.
    store.sync();
}

} // namespace SetupMemory
