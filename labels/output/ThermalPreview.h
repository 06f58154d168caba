#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;
class QWidget;
class ZplWriter;

// The roll's labels as the label printer makes them, at its dots, one page's
// labels at a time (a roll's page is one label): what the ZPL will print, not
// the A4 sheet.
class ThermalPreview final : public QDialog
{
public:
    ThermalPreview(const ZplWriter &labels, int pageCount, const QString &caption, QWidget *parent);

private:
    void showPage(int page);

    const ZplWriter &m_labels;
    QSpinBox *m_page;
    QWidget *m_sheet;
};
