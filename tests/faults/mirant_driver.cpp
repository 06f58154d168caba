// The label program's windows as a process of their own, run in the folder given
// as the one argument (its relatorios/ holds the report projects), driven line by
// line on stdin (fields separated by TAB). Every report run writes a PDF into that
// folder instead of showing its output dialog. Replies and boxes go to stdout.
//   load WINDOW PATH [vanish]   the load command of Form1, Form4 or Form6 with PATH
//                               chosen; "vanish" removes the file as the dialog closes
//   view WINDOW                 the View command
//   records WINDOW              "records N BARCODE-OF-FIRST"
//   quit                        end the program
#include "LabelJobWindow.h"
#include "LabelWindows.h"
#include "ScriptedReportDialogs.h"
#include "StdoutDialogs.h"
#include "Unt_Colheita.h"
#include "Unt_LenziMatricial.h"
#include "Unt_Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>


using namespace mirant;

namespace {

LabelJobWindow *window(LabelWindows &windows, const QString &name)
{
    if (name == u"Form1")
        return windows.Form1;
    if (name == u"Form4")
        return windows.Form4;
    if (name == u"Form6")
        return windows.Form6;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1)
        QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    StdoutDialogs dialogs;
    ScriptedReportDialogs report;
    int runs = 0;
    LabelWindows windows;
    reply({"ready"});

    const auto records = [](LabelJobWindow *w) {
        const LabelTable &t = w->table();
        return QStringList{"records", QString::number(t.recordCount()),
                           t.recordCount() ? t.text(0, LabelField::BarCode) : QString()};
    };
    const auto run = [&](const QStringList &cmd) {
        const QString &verb = cmd.value(0);
        LabelJobWindow *w = window(windows, cmd.value(1));
        if (verb == u"quit") {
            QCoreApplication::exit(0);
            return;
        }
        if (!w) {
            reply({"unknown", cmd.join(u' ')});
            return;
        }
        const QString pdf = QDir::current().filePath(QStringLiteral("run%1.pdf").arg(++runs));
        report.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
        if (verb == u"load") {
            dialogs.fileAnswers = {cmd.value(2)};
            const bool vanish = cmd.value(3) == u"vanish";
            dialogs.onFileAnswer = [vanish](const QString &path) {
                if (vanish)
                    QFile::remove(path);
            };
            w->loadButton->click();
            reply(QStringList{"loaded"} + records(w).mid(1) + QStringList{QFile::exists(pdf) ? pdf : QString()});
        } else if (verb == u"view") {
            w->BitBtn3->click();
            reply(QStringList{"viewed"} + records(w).mid(1) + QStringList{QFile::exists(pdf) ? pdf : QString()});
        } else if (verb == u"records") {
            reply(records(w));
        } else {
            reply({"unknown", verb});
        }
    };

    StdinCommands commands(run);
    return app.exec();
}
