#pragma once

#include <QObject>

class QStatusBar;

// A status message keeps the status bar: a label of it shown again meanwhile (by a
// register) would be drawn under the message's text. Asking for the message again
// hides such labels, as the status bar does, and shows them once it goes.
class StatusMessageKeeper : public QObject
{
public:
    // Watches the labels given to watch(); lives as the bar's child.
    explicit StatusMessageKeeper(QStatusBar *bar);
    void watch(QObject *label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStatusBar *m_bar;
};
