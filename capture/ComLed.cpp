/*
 * Draws a round lamp and repaints only when its colour or lit state actually changes. Lit, it
 * fills with the set colour and a strong highlight; unlit, it fills with a much darker shade and a
 * weaker highlight.
 */
#include "ComLed.h"

#include <QPainter>
#include <QRadialGradient>

ComLed::ComLed(QWidget *parent)
    : QWidget(parent)
{
    resize(sizeHint());
}

void ComLed::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ComLed::setLit(bool lit)
{
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void ComLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The diameter is the shorter side less 2 px, centred, so the outline stays inside the widget.
    const qreal side = qMin(width(), height()) - 2;
    const QRectF r((width() - side) / 2, (height() - side) / 2, side, side);

    const QColor body = m_lit ? m_color : m_color.darker(300);
    QRadialGradient shine(r.center() - QPointF(side / 6, side / 6), side / 1.6);
    shine.setColorAt(0, m_lit ? body.lighter(170) : body.lighter(140));
    shine.setColorAt(1, body);

    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(shine);
    p.drawEllipse(r);
}
