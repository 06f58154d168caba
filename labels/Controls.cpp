/*
 * Small Qt widgets and helpers for the label program's windows: a radio group whose selection is
 * an item index, a progress gauge that turns a step count into a percentage, a status bar of
 * framed panels, a tab-order helper, and factories for placed buttons and pictures. RadioGroup
 * keeps its buttons in a QButtonGroup, with each button's id equal to its list position, so a
 * checked id and an item index are the same number. Gauge keeps its own maximum and step count.
 * The QProgressBar range stays 0 to 100, and it only receives a new value when the whole
 * percentage changes.
 */
#include "Controls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    // Narrow margins: the designs' item captions take nearly the group's width.
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        // The id is the item's position, so checkedId() and button(index) translate directly
        // between buttons and item indexes.
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
    // idToggled fires for the button that loses the check as well as the one that gains it.
    // Filtering on checked emits clicked once per new selection, including selections made through
    // setItemIndex.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit clicked(id);
    });
}

int RadioGroup::itemIndex() const
{
    // QButtonGroup gives -1 when no button is checked, which is the group's "none".
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // button() finds nothing for an id outside 0..size-1, such as -1. That case falls through to
    // clearing the check.
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: the group has to stop being exclusive to clear the check.
    m_buttons->setExclusive(false);
    if (QAbstractButton *checked = m_buttons->checkedButton())
        checked->setChecked(false);
    m_buttons->setExclusive(true);
}

Gauge::Gauge(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
    setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(16);
    setFont(bold);
    setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #808080; background: white; color: black; }"
        "QProgressBar::chunk { background: #00b000; }"));
}

void Gauge::setMaxValue(int maximum)
{
    // A negative maximum is clamped to 0. Progress is pulled down so it never exceeds the new
    // maximum.
    m_maxValue = qMax(0, maximum);
    m_progress = qMin(m_progress, m_maxValue);
    showPercent();
}

void Gauge::setProgress(int progress)
{
    // Progress is held within 0..m_maxValue. With a maximum of 0 it is always 0.
    m_progress = qBound(0, progress, m_maxValue);
    showPercent();
}

void Gauge::addProgress(int steps)
{
    setProgress(m_progress + steps);
}

int Gauge::percentDone() const
{
    // The product is taken in qint64 so progress times 100 cannot overflow int. Integer division
    // truncates: 2 of 3 steps gives 66. A zero maximum gives 0 instead of dividing by zero.
    return m_maxValue == 0 ? 0 : int(qint64(m_progress) * 100 / m_maxValue);
}

void Gauge::showPercent()
{
    const int percent = percentDone();
    // Because an unchanged percentage returns early, a run repaints at most 101 times however many
    // steps it counts.
    if (percent == value())
        return;
    setValue(percent);
    // The numbering runs on the UI thread: paint now, not when it is over.
    if (isVisible())
        repaint();
}

StatusBar::StatusBar(const std::vector<std::pair<QString, int>> &panels, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (size_t i = 0; i < panels.size(); ++i) {
        auto *panel = new QLabel(panels[i].first, this);
        // Panels are named Panel0, Panel1 and so on, in the order given.
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The last panel takes the rest, whatever width the design gave it.
        const bool last = i + 1 == panels.size();
        if (!last)
            panel->setFixedWidth(panels[i].second);
        // A stretch of 1 lets only the last panel grow into the bar's remaining width.
        addWidget(panel, last ? 1 : 0);
    }
}

void setTabOrder(const QList<QWidget *> &controls)
{
    QList<QWidget *> chain;
    for (QWidget *control : controls) {
        // A group box does not enter the chain itself. Its focusable direct children take its
        // place, in the order findChildren returns them.
        if (qobject_cast<QGroupBox *>(control)) {
            for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->focusPolicy() != Qt::NoFocus)
                    chain << child;
        } else {
            chain << control;
        }
    }
    // Each neighbouring pair is linked in turn. A chain of fewer than two widgets sets nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, QRect place,
                        bool bold)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    if (bold) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    return button;
}

QLabel *makePicture(QWidget *parent, const QString &name, const QPixmap &picture, QRect place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
