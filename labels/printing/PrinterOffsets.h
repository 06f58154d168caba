#pragma once

#include "MirantSettings.h"

#include <QPointF>
#include <QString>

// Where a printer puts what it is sent, off from where it should be: measured once
// by the user, kept per printer in the user's settings, and applied to every page
// printed there. Millimetres, x to the right and y down.
class PrinterOffsets
{
public:
    // Either way, in mm: more is no drift but a wrong label stock.
    static constexpr double limit = 50;

    // The user's own, in mirant's settings file.
    PrinterOffsets();

    // (0, 0) for a printer never set.
    QPointF of(const QString &printer) const;
    void set(const QString &printer, QPointF offset);

    // The group of a printer's kept values under `group`: printer names hold "/"
    // and "\" (\\server\queue), which settings keys would take as groups.
    static QString key(const QString &group, const QString &printer);

private:
    MirantSettings m_settings;
};
