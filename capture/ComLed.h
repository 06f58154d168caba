#pragma once

#include <QColor>
#include <QWidget>

// A round signal lamp: bright in its colour when lit, a dark shade of it when not.
class ComLed : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ComLed(QWidget *parent = nullptr);

    bool isLit() const { return m_lit; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override { return {25, 25}; }

public slots:
    void setLit(bool lit);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_lit = false;
    QColor m_color = Qt::red;
};
