// The serial setup dialog: the port's settings and the balance's format.
#pragma once

#include "BalanceFormat.h"
#include "ComPort.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tarvel {

// The "Setup" dialog: six lists filled from the settings it was given; value()
// reads them back. The port list offers what the system finds and takes a typed path.
// Below them the balance: its format (choosing one offers the maker's serial
// settings), the empty pan's limit and what Enter records.
class SetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SetupDialog(const PortSettings &settings, QWidget *parent = nullptr);

    PortSettings value() const;
    void setBalance(const BalanceChoice &choice);
    BalanceChoice balance() const;
    // The last lines the balance sent, raw beside what each was read as.
    void setLines(const QStringList &lines);
    // A file that keeps every byte the balance sends from the next open; empty: none.
    void setSaveLinesTo(const QString &path);
    QString saveLinesTo() const;

    QComboBox *portBox() const { return m_port; }
    QComboBox *baudRateBox() const { return m_baudRate; }
    QComboBox *dataBitsBox() const { return m_dataBits; }
    QComboBox *stopBitsBox() const { return m_stopBits; }
    QComboBox *parityBox() const { return m_parity; }
    QComboBox *flowControlBox() const { return m_flowControl; }
    QComboBox *formatBox() const { return m_format; }

private:
    PortSettings m_settings;
    QComboBox *m_port;
    QComboBox *m_baudRate;
    QComboBox *m_dataBits;
    QComboBox *m_stopBits;
    QComboBox *m_parity;
    QComboBox *m_flowControl;
    QComboBox *m_format;
    QCheckBox *m_stableOnly;
    QCheckBox *m_askOnEnter;
    QDoubleSpinBox *m_emptyPan;
    QSpinBox *m_zeroBand;
    QPlainTextEdit *m_lines;
    QLineEdit *m_saveLinesTo;

    void offerFactorySettings();
    void enableOptions();
};

} // namespace tarvel
