#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers the next modal dialog once it shows: its loop runs on the caller's
// stack, so a timer looks for it from inside that loop.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QDialog &)> answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_poll.stop();
            answer(*dialog);
        });
        m_poll.start(20);
    }

private:
    QTimer m_poll;
};
