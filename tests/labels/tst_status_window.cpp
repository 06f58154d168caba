#include "ReportDialogs.h"
#include "ReportSystem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The status window as a user meets it: a real display, a window manager, and a
// click that lands on whatever window is on top at that point.
class StatusWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cancelTakesTheClickAboveTheStartingWindow()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display under a window manager");

        // Stands for a job window: modal and centred, as the job windows are shown.
        QDialog starter;
        starter.setWindowTitle(QStringLiteral("job window"));
        starter.resize(535, 221);
        starter.move(QGuiApplication::primaryScreen()->availableGeometry().center()
                     - starter.rect().center());
        starter.setWindowModality(Qt::ApplicationModal);
        starter.show();
        QVERIFY(QTest::qWaitForWindowActive(&starter));

        ReportSettings settings;
        ReportDialogs &dialogs = ReportDialogs::current();
        dialogs.statusBegin(settings);
        QWidget *status = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("StatusWindow") && w->isVisible())
                status = w;
        }
        QVERIFY(status);
        QCOMPARE(status->windowTitle(), settings.TitleStatus);
        QVERIFY(QTest::qWaitForWindowExposed(status));
        auto *cancel = status->findChild<QPushButton *>();
        QVERIFY(cancel);
        const QPoint target = cancel->mapToGlobal(cancel->rect().center());
        // Where both windows lie, so a status window behind would lose the click.
        QVERIFY(starter.frameGeometry().contains(target));

        QProcess click;
        click.start(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(target.x()),
                     QString::number(target.y()), QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY2(click.waitForStarted(), "xdotool is missing");

        // Pages go on until Cancel is seen, as in a run.
        bool running = true;
        int page = 0;
        const QDeadlineTimer deadline(20000);
        while (running && !deadline.hasExpired())
            running = dialogs.statusLine(ReportSettings::statusLine(settings.FilerStatusFormat, ++page));
        dialogs.statusEnd();
        click.waitForFinished();
        QVERIFY2(!running, "the click on Cancel did not reach the status window");
    }
};

QTEST_MAIN(StatusWindowTest)
#include "tst_status_window.moc"
