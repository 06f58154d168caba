// The base of mirant's windows other than the launcher: fixed client area, modal.
#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QMenuBar;
class QVBoxLayout;

namespace mirant {

// A window of the label program other than the launcher: a fixed client area
// with controls placed in pixels, an optional menu bar above it, shown modally.
// Closing hides it; the program keeps it until it ends.
class Form : public QDialog
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    // The client area; the window cannot be resized.
    QWidget *client() const { return m_client; }
    void setClientSize(int width, int height);
    QMenuBar *addMenuBar();

    // Every modal showing goes through here, so tests can watch it without blocking.
    int showModal();
    using ModalRunner = std::function<int(Form &)>;
    // An empty runner goes back to the real modal loop.
    static void setModalRunner(ModalRunner runner);
    // Shows another of the program's windows modally, by its name ("Form3"): how
    // a window opens another without knowing the program's list of windows.
    using ShowWindow = std::function<void(const QString &formName)>;

protected:
    // Esc presses this button; without one, Esc does nothing.
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_client;
    QVBoxLayout *m_layout;
    QAbstractButton *m_cancelButton = nullptr;
};

} // namespace mirant
