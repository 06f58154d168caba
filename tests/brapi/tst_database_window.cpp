// tarvel's window sends to the database: File > Database... > Send weights to the
// database (Ctrl+U), against the tests' BrAPI server behind the checking proxy.
#include "BrapiTestServer.h"
#include "ComMainForm.h"
#include "ScriptedDialogs.h"
#include "TemporaryProgramFolder.h"

#include <QAction>
#include <QSettings>
#include <QtTest>

using tarvel::TForm1;

class TestDatabaseWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrapiTestServer> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<BrapiTestServer>(BrapiTestServer::Options{});
        if (!m_server->error().isEmpty())
            QFAIL(qPrintable(m_server->error()));
    }

    // Ctrl+U sends the weighed plots once; the window stays live meanwhile, and says what went.
    void sendFromTheWindow()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        {
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, "fieldtrials", "tarvel");
            settings.beginGroup("database");
            settings.setValue("url", m_server->baseUrl());
            settings.setValue("token", "test-token");
            settings.setValue("study", "1001");
            settings.setValue("variable", "77");
        }
        TForm1 form(folder.path());
        form.show();
        form.registers().journal.setPerson("Ana Souza");
        for (const char *code : {"BT24-Plot-0001", "BT24-Plot-0002", "ZZ99-NOPLOT-01"})
            form.registers().insert(code, "+0001.500 kg");
        auto *send = form.findChild<QAction *>("SendWeights1");
        QVERIFY(send);
        QCOMPARE(send->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        dialogs.clear();
        send->trigger();
        QVERIFY(!send->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        QVERIFY2(dialogs.shown[0].text.startsWith("2 sent, 0 already on the server, 1 not plots of the study."),
                 qPrintable(dialogs.shown[0].text));
        QVERIFY(dialogs.shown[0].text.contains("ZZ99-NOPLOT-01"));
        QVERIFY(send->isEnabled());
        QCOMPARE(m_server->observations().size(), 2);

        form.registers().remove(form.registers().table.rowCount() - 1);
        dialogs.clear();
        send->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Information);
        QCOMPARE(dialogs.shown[0].text, "0 sent, 2 already on the server, 0 not plots of the study.");
        QCOMPARE(m_server->observations().size(), 2);
        QCOMPARE(m_server->violations(), QStringList());
    }
};

QTEST_MAIN(TestDatabaseWindow)
#include "tst_database_window.moc"
