#include "AppError.h"
#include "BarcodeReader.h"
#include "DataSetConnection.h"
#include "DesignEditor.h"
#include "DesignFile.h"
#include "LabelCanvas.h"
#include "LabelDesignWindow.h"
#include "LabelRenderer.h"
#include "LabelJobWindow.h"
#include "LabelTable.h"
#include "LabelWindows.h"
#include "PdfWriter.h"
#include "ScriptedDialogs.h"
#include "Unt_Colheita.h"
#include "Unt_Main.h"

#include <QAction>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using mirant::Form;
using mirant::LabelDesignWindow;
using mirant::LabelJobWindow;
using mirant::LabelWindows;

namespace {

const QString connectionName = QStringLiteral("RvDataSetConnection1");

// The symbols zxing-cpp reads in an image, as "format text", sorted.
QStringList symbolsIn(const QString &image)
{
    QStringList found;
    for (const ReadBarcode &b : readBarcodesWithZxing({image}).value(0))
        found.append(b.format + QLatin1Char(' ') + b.text);
    found.sort();
    return found;
}

} // namespace

class TestDesignWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    StockCatalogue m_catalogue;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_catalogue.addFolder(StockCatalogue::shippedFolder());
        // A small roll of the station's own, for the editing rules.
        const QString own = m_tmp.filePath(QStringLiteral("stocks"));
        saveCustomStock(LabelStock::roll(QStringLiteral("Station"), QStringLiteral("Tag 50x30"), QSizeF(50, 30), 2), own);
        m_catalogue.addFolder(own);
    }

    // The window end to end: a stock picked by search, a field and a QR code added,
    // the code moved by a key, the design saved and reopened; the saved design
    // prints, through the engine to PDF, the symbols the preview showed.
    void designSavedReopenedAndPrinted()
    {
        QVERIFY2(haveBarcodeReader(), "zxing-cpp for python3 (python3-zxing-cpp, python3-pil) cannot run");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(), "pdftoppm (poppler-utils) is missing");
        ScriptedDialogs dialogs;
        LabelTable job(QStringLiteral("cds"));
        for (int i = 0; i < 3; ++i)
            job.appendTexts(u"LDN", u"E26", QString::number(2001 + i), u"Trat. B", u"1", u"2026");

        LabelDesignWindow window(&job, m_catalogue);
        window.show();
        auto *search = window.findChild<QLineEdit *>(QStringLiteral("stockSearch"));
        auto *list = window.findChild<QListWidget *>(QStringLiteral("stockList"));
        QVERIFY(search && list);
        search->setText(QStringLiteral("avery l7160"));
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().contains(QStringLiteral("21 labels")));
        list->item(0)->setSelected(true);
        QCOMPARE(window.editor().stock().name(), QStringLiteral("Avery L7160"));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("stockInfo"))->text().contains(QStringLiteral("63.5 x 38.1 mm")));

        window.findChild<QComboBox *>(QStringLiteral("symbologyChoice"))->setCurrentText(QStringLiteral("QR Code"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("addSymbolButton")), Qt::LeftButton);
        QVERIFY(window.editor().design().symbol);
        QCOMPARE(window.editor().design().symbol->symbology, Symbology::Qr);
        // Made smaller through the size boxes: too small a symbol is marked at
        // once; then moved by a key.
        auto *width = window.findChild<QDoubleSpinBox *>(QStringLiteral("itemWidth"));
        auto *height = window.findChild<QDoubleSpinBox *>(QStringLiteral("itemHeight"));
        auto *mark = window.findChild<QLabel *>(QStringLiteral("symbolMark"));
        width->setValue(4);
        height->setValue(4);
        QVERIFY2(mark->text().contains(QStringLiteral("too small")), qPrintable(mark->text()));
        width->setValue(20);
        height->setValue(20);
        QVERIFY2(!mark->text().contains(QStringLiteral("too small")), qPrintable(mark->text()));
        const QRectF before = window.editor().design().symbol->box;
        QCOMPARE(before.size(), QSizeF(20, 20));
        auto *drawing = window.findChild<LabelCanvas *>(QStringLiteral("labelDrawing"));
        QVERIFY(drawing);
        QTest::keyClick(drawing, Qt::Key_Right);
        QCOMPARE(window.editor().design().symbol->box, before.translated(DesignEditor::step, 0));
        QVERIFY(mark->text().startsWith(QStringLiteral("Module ")));

        const int textsBefore = int(window.editor().design().texts.size());
        auto *fields = window.findChild<QComboBox *>(QStringLiteral("fieldChoice"));
        fields->setCurrentText(QStringLiteral("Plot"));
        window.findChild<QLineEdit *>(QStringLiteral("wordsEdit"))->setText(QStringLiteral("Plot "));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("addTextButton")), Qt::LeftButton);
        QCOMPARE(window.editor().design().texts.size(), textsBefore + 1);
        QCOMPARE(window.editor().design().texts.last().field, DesignFields::plot);
        QCOMPARE(window.editor().design().texts.last().words, QStringLiteral("Plot "));
        // It comes at the label's top-left corner, over the symbol: dragged below it.
        const QRectF placed = window.editor().design().texts.last().box;
        const QPoint grip = drawing->fromLabel(placed.center()).toPoint();
        QTest::mousePress(drawing, Qt::LeftButton, {}, grip);
        QTest::mouseMove(drawing, drawing->fromLabel(placed.center() + QPointF(0, 12)).toPoint());
        QTest::mouseMove(drawing, drawing->fromLabel(placed.center() + QPointF(0, 26)).toPoint());
        QTest::mouseRelease(drawing, Qt::LeftButton, {}, drawing->fromLabel(placed.center() + QPointF(0, 26)).toPoint());
        const QRectF dragged = window.editor().design().texts.last().box;
        QVERIFY2(qAbs(dragged.top() - placed.top() - 26) < 0.5, qPrintable(QString::number(dragged.top())));
        QVERIFY(!dragged.intersects(window.editor().design().symbol->box));

        const QString path = m_tmp.filePath(QStringLiteral("plots.json"));
        dialogs.fileAnswers = {path};
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QVERIFY(QFileInfo::exists(path));

        LabelDesignWindow reopened(&job, m_catalogue);
        dialogs.fileAnswers = {path};
        QTest::mouseClick(reopened.findChild<QPushButton *>(QStringLiteral("openButton")), Qt::LeftButton);
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QCOMPARE(reopened.editor().design(), window.editor().design());
        QCOMPARE(reopened.findChild<QListWidget *>(QStringLiteral("stockList"))->selectedItems().value(0)->data(Qt::UserRole).toString(),
                 QStringLiteral("Avery L7160"));

        // What the preview showed: a QR code per row.
        const QString shown = m_tmp.filePath(QStringLiteral("preview.png"));
        QVERIFY(reopened.previewImage().save(shown));
        const QStringList previewed = symbolsIn(shown);
        QVERIFY2(previewed.size() == 3, qPrintable(previewed.join(u'|')));
        for (int i = 0; i < 3; ++i)
            QVERIFY(previewed.contains(QStringLiteral("QRCode ") + job.text(i, LabelField::BarCode)));

        // The saved file, through the engine to PDF, as a print run makes it.
        DataSetConnection connection;
        connection.setObjectName(connectionName);
        connection.setDataSet(&job);
        const LabelRenderer pages(designedProject(loadDesignFile(path), m_catalogue, connectionName).reportToRun(), &connection);
        const QString pdf = m_tmp.filePath(QStringLiteral("plots.pdf"));
        QCOMPARE(PdfWriter(pages).write(pdf, 1, 1), 1);
        const QString base = m_tmp.filePath(QStringLiteral("printed"));
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, base});
        QVERIFY(raster.waitForFinished(120000));
        QCOMPARE(symbolsIn(base + QStringLiteral(".png")), previewed);
    }

    // A damaged design file is refused in the error box; the design on screen stays.
    void damagedFileLeavesTheDesign()
    {
        ScriptedDialogs dialogs;
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        const LabelDesign before = window.editor().design();
        const QString path = m_tmp.filePath(QStringLiteral("damaged.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"mirant-label-design\", \"version\": 1, \"stock\": ");
        file.close();
        dialogs.fileAnswers = {path};
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("openButton")), Qt::LeftButton);
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors().first().contains(QStringLiteral("is damaged")), qPrintable(dialogs.errors().first()));
        QCOMPARE(window.editor().design(), before);
    }

    // Each job window with a menu opens the design window from ".:: File" over
    // its own rows: the preview shows the job's first plot.
    void openedFromTheJobWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stock"); // the model's own, where a new design starts
        QTest::newRow("strips") << "Form1" << "mirant strips";
        QTest::newRow("harvest") << "Form4" << "mirant harvest";
    }
    void openedFromTheJobWindows()
    {
        QFETCH(QString, window);
        QFETCH(QString, stock);
        QVERIFY2(haveBarcodeReader(), "zxing-cpp for python3 (python3-zxing-cpp, python3-pil) cannot run");
        LabelWindows windows;
        LabelJobWindow *job = window == u"Form1" ? static_cast<LabelJobWindow *>(windows.Form1) : windows.Form4;
        job->table().appendTexts(u"PGO", u"T9", u"77", u"Trat. C", u"2", u"2026");
        QStringList read;
        QString opened;
        Form::setModalRunner([&](Form &form) {
            auto *design = qobject_cast<LabelDesignWindow *>(&form);
            if (design) {
                opened = design->editor().stock().name();
                const QString image = m_tmp.filePath(QStringLiteral("opened.png"));
                design->previewImage().save(image);
                read = symbolsIn(image);
            }
            return 0;
        });
        auto *entry = job->findChild<QAction *>(QStringLiteral("LabelDesign1"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("-> Label design..."));
        entry->trigger();
        Form::setModalRunner({});
        QCOMPARE(opened, stock);
        QCOMPARE(read.size(), 1);
        QVERIFY2(read.first().endsWith(QStringLiteral(" PGO-T9-77")), qPrintable(read.first()));
    }

    // The editing rules on a 50 x 30 mm label, the symbol at (10, 5), 20 x 20 mm:
    // no move or size may take it off the label; its very edge is allowed.
    void itemsStayOnTheLabel_data()
    {
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<QSizeF>("size"); // empty: no resize
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QRectF>("after");
        const QRectF start(10, 5, 20, 20);
        QTest::newRow("a step right") << QPointF(0.5, 0) << QSizeF() << true << start.translated(0.5, 0);
        QTest::newRow("to the left edge") << QPointF(-10, 0) << QSizeF() << true << QRectF(0, 5, 20, 20);
        QTest::newRow("past the left edge") << QPointF(-10.1, 0) << QSizeF() << false << start;
        QTest::newRow("to the bottom edge") << QPointF(0, 5) << QSizeF() << true << QRectF(10, 10, 20, 20);
        QTest::newRow("past the bottom edge") << QPointF(0, 5.5) << QSizeF() << false << start;
        QTest::newRow("past the top") << QPointF(0, -6) << QSizeF() << false << start;
        QTest::newRow("past the right edge") << QPointF(20.5, 0) << QSizeF() << false << start;
        QTest::newRow("grown to the right edge") << QPointF() << QSizeF(40, 25) << true << QRectF(10, 5, 40, 25);
        QTest::newRow("grown past the right edge") << QPointF() << QSizeF(40.5, 20) << false << start;
        QTest::newRow("no size") << QPointF() << QSizeF(0, 20) << false << start;
    }
    void itemsStayOnTheLabel()
    {
        QFETCH(QPointF, move);
        QFETCH(QSizeF, size);
        QFETCH(bool, accepted);
        QFETCH(QRectF, after);
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        LabelDesign design = editor.design();
        design.symbol->box = QRectF(10, 5, 20, 20);
        editor.setDesign(design);
        editor.select({DesignSelection::Kind::Symbol});
        const bool done = size.isValid() ? editor.resize(size) : editor.moveBy(move);
        QCOMPARE(done, accepted);
        QCOMPARE(editor.design().symbol->box, after);
    }

    // A design that puts an item off its label is not opened; a new stock
    // smaller than the items moves and cuts them onto its label.
    void openedAndRestockedDesignsStayOnTheLabel()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Avery L7160"));
        LabelDesign off = editor.design();
        off.texts.first().box.moveLeft(60);
        QVERIFY_THROWS_EXCEPTION(AppError, editor.setDesign(off));
        LabelDesign unknown = editor.design();
        unknown.stock = QStringLiteral("Nobody 0000");
        QVERIFY_THROWS_EXCEPTION(AppError, editor.setDesign(unknown));
        QCOMPARE(editor.design().stock, QStringLiteral("Avery L7160"));
        editor.setStock(QStringLiteral("Station Tag 50x30"));
        QCOMPARE(editor.design().stock, QStringLiteral("Station Tag 50x30"));
        QCOMPARE(itemsOffLabel(editor.design(), QSizeF(50, 30)), QStringList());
    }

    // A click selects the topmost item (texts lie over the symbol); a second
    // symbol changes the first's kind in its place, its module cap with it.
    void selectionAddAndDelete()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        LabelDesign design = editor.design();
        design.texts = {DesignText{QStringLiteral("Plot "), DesignFields::plot, QRectF(5, 5, 30, 5)}};
        design.symbol = DesignSymbol{Symbology::Code128, DesignFields::code, QRectF(0, 0, 20, 20), 0, 0.3};
        editor.setDesign(design);
        QCOMPARE(editor.selection(), DesignSelection{});
        editor.selectAt({6, 6});
        QCOMPARE(editor.selection(), (DesignSelection{DesignSelection::Kind::Text, 0}));
        editor.selectAt({2, 18});
        QCOMPARE(editor.selection().kind, DesignSelection::Kind::Symbol);
        editor.selectAt({45, 28});
        QCOMPARE(editor.selection(), DesignSelection{});
        QVERIFY(!editor.moveBy({1, 0}));

        editor.addSymbol(Symbology::Qr);
        QCOMPARE(editor.design().symbol->box, QRectF(0, 0, 20, 20));
        QCOMPARE(editor.design().symbol->moduleWidth, DesignSymbol().moduleWidth);
        editor.removeSelected();
        QVERIFY(!editor.design().symbol);
        QCOMPARE(editor.design().texts.size(), 1);
        editor.select({DesignSelection::Kind::Text, 0});
        editor.removeSelected();
        QVERIFY(editor.design().texts.isEmpty());
        QCOMPARE(editor.symbolCheck(nullptr).module, 0.0);
    }

    // The symbol's module as the engine draws it for the first label's plot code,
    // marked when under what a 203 dpi printer prints true.
    void symbolTooSmallIsMarked_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("tooSmall");
        QTest::newRow("QR Code, 20 mm") << int(Symbology::Qr) << QSizeF(20, 20) << false;
        QTest::newRow("QR Code, 4 mm") << int(Symbology::Qr) << QSizeF(4, 4) << true;
        QTest::newRow("Data Matrix, 12 mm") << int(Symbology::DataMatrix) << QSizeF(12, 12) << false;
        QTest::newRow("Data Matrix, 3 mm") << int(Symbology::DataMatrix) << QSizeF(3, 3) << true;
        QTest::newRow("Code 128, 50 mm") << int(Symbology::Code128) << QSizeF(50, 10) << false;
        QTest::newRow("Code 128, 20 mm") << int(Symbology::Code128) << QSizeF(20, 10) << true;
    }
    void symbolTooSmallIsMarked()
    {
        QFETCH(int, symbology);
        QFETCH(QSizeF, box);
        QFETCH(bool, tooSmall);
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        LabelDesign design = editor.design();
        design.symbol = DesignSymbol{Symbology(symbology), DesignFields::code, QRectF(QPointF(0, 1), box)};
        editor.setDesign(design);
        LabelTable rows(QStringLiteral("cds"));
        rows.appendTexts(u"LDN", u"E26", u"1001", u"Trat. A", u"1", u"2026");
        const SymbolCheck check = editor.symbolCheck(&rows);
        QCOMPARE(check.tooSmall, tooSmall);
        QVERIFY(check.module > 0);
        QCOMPARE(check.module < DesignEditor::smallestModule, tooSmall);
        QVERIFY2(check.text.startsWith(QStringLiteral("Module %1 mm").arg(check.module, 0, 'f', 2)), qPrintable(check.text));
        QCOMPARE(check.text.contains(QStringLiteral("too small")), tooSmall);
    }
};

QTEST_MAIN(TestDesignWindow)
#include "tst_design_window.moc"
