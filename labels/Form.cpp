// The base of mirant's windows other than the launcher: fixed client area, modal.
#include "Form.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace mirant {

namespace {
Form::ModalRunner &modalRunner()
{
    static Form::ModalRunner runner;
    return runner;
}
} // namespace

Form::Form(QWidget *parent)
    : QDialog(parent), m_client(new QWidget(this)), m_layout(new QVBoxLayout(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_client->setObjectName(QStringLiteral("client"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_client);
    // Single border: the window keeps the size of its client area and menu.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Form::setClientSize(int width, int height)
{
    m_client->setFixedSize(width, height);
}

QMenuBar *Form::addMenuBar()
{
    auto *menuBar = new QMenuBar(this);
    m_layout->setMenuBar(menuBar);
    return menuBar;
}

int Form::showModal()
{
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

void Form::setModalRunner(ModalRunner runner)
{
    modalRunner() = std::move(runner);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mirant
