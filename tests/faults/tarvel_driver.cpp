// The capture main window as its own process, on the memory folder given as its
// one argument (the program's folder when none), driven line by line on stdin
// (fields separated by TAB), so tests can kill it, starve it of disk or run it
// as another user. Like the program, it holds its folder for the run and ends
// at once with exit code 1 when another run holds it. Replies and every box it
// shows go to stdout.
//   insert CODE [WEIGHT]   type CODE, take WEIGHT as the balance's reading (after an empty pan) if given, press insert
//   rows                   "row PLOT YIELD" per grid row, then "rows N"
//   counter                "counter TEXT"
//   open [PORT]            press "ON !" (on PORT if given, else the port set): "open BUTTON_OPEN BUTTON1"
//   shut                   press "Close": "shut BUTTON_OPEN BUTTON1" once the port closed
//   weight                 "weight TEXT" of the weight display
//   journal                "journal SHOWN TEXT": the status bar's journal note (SHOWN 1 or 0)
//   close                  ask the window to close: "closed 1" or "closed 0"
//   quit                   end the program (without the close query)
#include "ComMainForm.h"
#include "ComPort.h"
#include "MemoryLock.h"
#include "StdoutDialogs.h"
#include "WindowDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using tarvel::TForm1;

namespace {

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void run(QWidget *window, const QStringList &cmd)
{
    const QString &verb = cmd.value(0);
    if (verb == u"insert") {
        child<QLineEdit>(window, "Edit2")->setText(cmd.value(1));
        if (cmd.size() > 2) {
            // A bag of its own: the pan empties between two plots.
            auto *port = child<ComPort>(window, "ComPort");
            emit port->received("+0000.00\r\n", Weighing::quietMs);
            emit port->received("+" + cmd.value(2).toLatin1() + "\r\n", Weighing::quietMs);
        }
        child<QAbstractButton>(window, "BitBtn1")->click();
        reply({"inserted", cmd.value(1)});
    } else if (verb == u"rows") {
        const QAbstractItemModel *model = child<QAbstractItemView>(window, "DBGrid1")->model();
        for (int r = 0; r < model->rowCount(); ++r)
            reply({"row", model->index(r, 0).data().toString(), model->index(r, 1).data().toString()});
        reply({"rows", QString::number(model->rowCount())});
    } else if (verb == u"counter") {
        reply({"counter", child<QLabel>(window, "Label7")->text()});
    } else if (verb == u"open") {
        if (cmd.size() > 1)
            child<ComPort>(window, "ComPort")->settings.port = cmd.value(1);
        child<QAbstractButton>(window, "Button_Open")->click();
        reply({"open", child<QAbstractButton>(window, "Button_Open")->text(), child<QAbstractButton>(window, "Button1")->text()});
    } else if (verb == u"shut") {
        // Close waits a moment for the balance to fall silent; a refusal comes as a box.
        QObject::connect(
            child<ComPort>(window, "ComPort"), &ComPort::afterClose, window,
            [window] {
                reply({"shut", child<QAbstractButton>(window, "Button_Open")->text(), child<QAbstractButton>(window, "Button1")->text()});
            },
            Qt::SingleShotConnection);
        child<QAbstractButton>(window, "Button1")->click();
    } else if (verb == u"weight") {
        reply({"weight", child<QLineEdit>(window, "Edit1")->text()});
    } else if (verb == u"journal") {
        const QLabel *note = child<QLabel>(window, "JournalState");
        reply({"journal", note->isHidden() ? "0" : "1", note->text()});
    } else if (verb == u"close") {
        window->close();
        reply({"closed", window->isVisible() ? "0" : "1"});
    } else if (verb == u"quit") {
        QCoreApplication::exit(0); // quit() would ask the windows to close first
    } else {
        reply({"unknown", verb});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StdoutDialogs dialogs;
    setApplicationTitle(QStringLiteral("Balvora"));
    const StorageFolders folders = StorageFolders::probe(argc > 1 ? QString::fromLocal8Bit(argv[1]) : programFolder());
    MemoryLock lock(folders);
    if (!lock.tryLock()) {
        Dialogs::current().message(lock.busyMessage());
        return 1;
    }
    TForm1 window(folders);
    window.show();
    reply({"ready"});

    StdinCommands commands([&](const QStringList &command) { run(&window, command); });
    return app.exec();
}
