#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <utility>
#include <vector>

class QButtonGroup;

// A group box of radio items with one selected index, -1 for none.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent);

    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // A newly selected item, whether the user or the program chose it.
    void clicked(int index);

private:
    QButtonGroup *m_buttons;
};

// A progress gauge showing the percentage done. It counts every step but only
// repaints when the shown percentage changes, so long runs stay fast.
class Gauge : public QProgressBar
{
    Q_OBJECT

public:
    explicit Gauge(QWidget *parent);

    int maxValue() const { return m_maxValue; }
    void setMaxValue(int maximum);
    int progress() const { return m_progress; }
    void setProgress(int progress);
    void addProgress(int steps);
    int percentDone() const;

private:
    void showPercent();

    int m_maxValue = 100;
    int m_progress = 0;
};

// A status bar of panels with fixed widths; the last panel takes the rest.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    StatusBar(const std::vector<std::pair<QString, int>> &panels, QWidget *parent);
};

// Sets the tab order of the controls as listed; a group's controls take its place.
void setTabOrder(const QList<QWidget *> &controls);

// A caption button; "bold" as the designer set it, always with a hand cursor.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, QRect place,
                        bool bold = false);
// A picture at its place; transparent where the picture is.
QLabel *makePicture(QWidget *parent, const QString &name, const QPixmap &picture, QRect place);
