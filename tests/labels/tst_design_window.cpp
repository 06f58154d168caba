#include "AppError.h"
#include "BarcodeReader.h"
#include "DataSetConnection.h"
#include "DesignEditor.h"
#include "DesignFile.h"
#include "DesignSnap.h"
#include "LabelCanvas.h"
#include "LabelDesignWindow.h"
#include "LabelRenderer.h"
#include "LabelJobWindow.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "NewStockDialog.h"
#include "LabelWindows.h"
#include "PdfWriter.h"
#include "ScriptedDialogs.h"
#include "TemporaryProgramFolder.h"
#include "Unt_Colheita.h"
#include "Unt_Main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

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

    TemporaryProgramFolder m_settings; // the design window keeps its folder there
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
        // And a disc with a hole in its middle.
        LabelStock disc;
        disc.brand = QStringLiteral("Station");
        disc.part = QStringLiteral("Disc 116");
        disc.paper = QStringLiteral("A4");
        disc.page = QSizeF(210, 297);
        disc.shape = LabelShape::Disc;
        disc.label = QSizeF(116, 116);
        disc.cornerRadius = 58;
        disc.layouts = {StockLayout{1, 2, 47, 5, 0, 120}};
        disc.holes = {LabelHole{QPointF(58, 58), 20.5}};
        saveCustomStock(disc, own);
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
        width->setValue(3.5);
        height->setValue(3.5);
        QVERIFY2(mark->text().startsWith(QStringLiteral("The symbol: modules of")), qPrintable(mark->text()));
        // Judged again for a label printer: a sheet goes to paper unless told.
        QCOMPARE(window.mediumChoice->currentText(), QStringLiteral("Paper"));
        window.mediumChoice->setCurrentIndex(window.mediumChoice->findData(203));
        QVERIFY2(mark->text().contains(QStringLiteral("1 dot at 203 dpi")), qPrintable(mark->text()));
        width->setValue(20);
        height->setValue(20);
        QVERIFY2(mark->text().startsWith(QStringLiteral("Module ")), qPrintable(mark->text()));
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
        // It comes where the label is free: dragged down from there.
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

    // A layout's own columns are on the Field list by their names, beside the
    // fields; a text of one shows the plot's value whole in the preview's rows.
    void layoutColumnsOnTheFieldList()
    {
        ScriptedDialogs dialogs;
        LabelTable job(QStringLiteral("cds"));
        const QByteArray csv = "plot_name,accession_name,seedlot_name,plot_number,rep_number,location_name,trial_name,year\r\n"
                               "2024_BIG_PLOT_05000,TMEB419,SL-77,5000,1,Ibadan,AYT24,2024\r\n";
        const TrialLayout layout = LayoutReader::fromBytes(csv, QStringLiteral("layout.csv"));
        importLayout(job, layout, ColumnMapping::guessed(layout.columns()), QStringLiteral("layout.csv"));
        LabelDesignWindow window(&job, m_catalogue, QStringLiteral("Avery L7160"));
        QStringList offered;
        for (int i = 0; i < window.fieldChoice->count(); ++i)
            offered << window.fieldChoice->itemData(i).toString();
        QCOMPARE(offered, (QStringList{DesignFields::location, DesignFields::trial, DesignFields::plot, DesignFields::treatment,
                                       DesignFields::replication, DesignFields::year, "plot_name", "accession_name", "seedlot_name",
                                       "plot_number", "rep_number", "location_name", "trial_name", "year", QString()}));
        window.fieldChoice->setCurrentText(QStringLiteral("plot_name"));
        QTest::mouseClick(window.addTextButton, Qt::LeftButton);
        QCOMPARE(window.editor().design().texts.last().field, QStringLiteral("plot_name"));
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));

        // Without a layout, the fields alone.
        LabelDesignWindow plain(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        QCOMPARE(plain.fieldChoice->count(), 7);
    }

    // "New stock...": what does not fit is drawn and refused with its reason;
    // what fits is saved as a glabels user template, listed and chosen.
    void newStockDefinedInTheWindow()
    {
        ScriptedDialogs dialogs;
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        QString refused;
        bool drawn = false;
        Form::setModalRunner([&](Form &form) {
            auto *dialog = qobject_cast<mirant::NewStockDialog *>(&form);
            if (!dialog)
                return 0;
            dialog->nameEdit->setText(QStringLiteral("Station Wide"));
            dialog->kindChoice->setCurrentIndex(dialog->kindChoice->findText(QStringLiteral("Sheet")));
            dialog->paperChoice->setCurrentText(QStringLiteral("A4"));
            dialog->widthBox->setValue(150);
            dialog->heightBox->setValue(40);
            dialog->columnsBox->setValue(2);
            dialog->rowsBox->setValue(7);
            dialog->leftBox->setValue(5);
            dialog->topBox->setValue(5);
            dialog->pitchAcrossBox->setValue(100);
            dialog->pitchDownBox->setValue(40);
            refused = dialog->stockProblem->text();
            drawn = !dialog->stockPreview->pixmap().isNull();
            if (dialog->saveButton->isEnabled())
                return 0;
            dialog->nameEdit->setText(QStringLiteral("Station Tag 50x25"));
            dialog->kindChoice->setCurrentIndex(dialog->kindChoice->findText(QStringLiteral("Roll")));
            dialog->widthBox->setValue(50);
            dialog->heightBox->setValue(25);
            dialog->cornerBox->setValue(1.5);
            dialog->gapBox->setValue(3);
            if (!dialog->stockProblem->text().isEmpty())
                return 0;
            dialog->saveButton->click();
            return dialog->result();
        });
        window.newStockButton->click();
        Form::setModalRunner({});
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QCOMPARE(refused, QStringLiteral("These labels do not fit: labels 150 mm wide overlap at a pitch of 100 mm across."));
        QVERIFY(drawn);
        QCOMPARE(window.editor().stock().name(), QStringLiteral("Station Tag 50x25"));
        QCOMPARE(window.stockList->selectedItems().size(), 1);
        QVERIFY(window.stockList->selectedItems()[0]->text().startsWith(QStringLiteral("Station Tag 50x25: roll, labels 50 x 25 mm, gap 3 mm")));
        const QString file = StockCatalogue::glabelsUserFolder() + QStringLiteral("/Station_Tag 50x25.template");
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        const StockCatalogue again = StockCatalogue::standard();
        QVERIFY(again.find(QStringLiteral("Station Tag 50x25")));
        QCOMPARE(*again.find(QStringLiteral("Station Tag 50x25")), window.editor().stock());
        QVERIFY(!window.editor().design().texts.isEmpty()); // the new stock's default design
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
    }

    // A stock's line shows whole, its label size at its end included: wrapped
    // within the list, nothing behind a scroll bar.
    void stockLinesWhole()
    {
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.stockSearch->setText(QStringLiteral("avery"));
        QVERIFY(window.stockList->count() > 1);
        QCoreApplication::processEvents();
        const int room = window.stockList->viewport()->width();
        const QFontMetrics metrics(window.stockList->font());
        for (int i = 0; i < window.stockList->count(); ++i) {
            QListWidgetItem *item = window.stockList->item(i);
            const QRect shown = window.stockList->visualItemRect(item);
            QVERIFY2(shown.right() < room, qPrintable(item->text()));
            // Lines wider than the list take more than one line of it.
            const int lines = metrics.boundingRect(QRect(0, 0, room - 8, 10000), Qt::TextWordWrap, item->text()).height() / metrics.height();
            QVERIFY2(shown.height() >= lines * metrics.height(), qPrintable(item->text()));
        }
        QCOMPARE(window.stockList->horizontalScrollBar()->maximum(), 0);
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
        QCOMPARE(editor.symbolCheck(nullptr, PrintMedium::paper()).module, 0.0);
    }

    // The symbol's module as the first label's plot code prints it, judged by the
    // one printability rule on the medium chosen: paper as laid out, a label
    // printer in whole dots; marked when the job would stop or warn.
    void symbolTooSmallIsMarked_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<int>("dpi"); // 0: paper
        QTest::addColumn<bool>("tooSmall");
        QTest::addColumn<QString>("says");
        QTest::newRow("QR Code, 20 mm, paper") << int(Symbology::Qr) << QSizeF(20, 20) << 0 << false << "dots at 600 dpi";
        QTest::newRow("QR Code, 20 mm, 203 dpi") << int(Symbology::Qr) << QSizeF(20, 20) << 203 << false << "dots at 203 dpi";
        QTest::newRow("QR Code, 3.5 mm, paper") << int(Symbology::Qr) << QSizeF(3.5, 3.5) << 0 << true << "scanners may not read";
        QTest::newRow("QR Code, 3.5 mm, 203 dpi") << int(Symbology::Qr) << QSizeF(3.5, 3.5) << 203 << true << "1 dot at 203 dpi";
        QTest::newRow("QR Code, 3.5 mm, 600 dpi") << int(Symbology::Qr) << QSizeF(3.5, 3.5) << 600 << true << "at 600 dpi";
        QTest::newRow("Data Matrix, 12 mm, paper") << int(Symbology::DataMatrix) << QSizeF(12, 12) << 0 << false << "Module ";
        QTest::newRow("Data Matrix, 3 mm, 300 dpi") << int(Symbology::DataMatrix) << QSizeF(3, 3) << 300 << true << "at 300 dpi";
        QTest::newRow("Code 128, 50 mm, 203 dpi") << int(Symbology::Code128) << QSizeF(50, 10) << 203 << false << "dots at 203 dpi";
        QTest::newRow("Code 128, 20 mm, paper") << int(Symbology::Code128) << QSizeF(20, 10) << 0 << true << "0.120 mm = 2.8 dots at 600 dpi, under 0.13 mm";
        QTest::newRow("Code 128, 20 mm, 203 dpi") << int(Symbology::Code128) << QSizeF(20, 10) << 203 << true << "does not reproduce";
    }
    void symbolTooSmallIsMarked()
    {
        QFETCH(int, symbology);
        QFETCH(QSizeF, box);
        QFETCH(int, dpi);
        QFETCH(bool, tooSmall);
        QFETCH(QString, says);
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        LabelDesign design = editor.design();
        design.symbol = DesignSymbol{Symbology(symbology), DesignFields::code, QRectF(QPointF(0, 1), box)};
        editor.setDesign(design);
        LabelTable rows(QStringLiteral("cds"));
        rows.appendTexts(u"LDN", u"E26", u"1001", u"Trat. A", u"1", u"2026");
        const SymbolCheck check = editor.symbolCheck(&rows, dpi ? PrintMedium::thermal(dpi) : PrintMedium::paper());
        QVERIFY(check.module > 0);
        QCOMPARE(check.tooSmall, tooSmall);
        QVERIFY2(check.text.contains(says), qPrintable(check.text));
        QCOMPARE(check.text.startsWith(QStringLiteral("Module ")), !tooSmall);
    }

    // The selected item in numbers and choices: a box off the label is refused
    // and the fields show the item's again; a turn for every item; a text's size,
    // weight and alignment; the frame. Ctrl+Z and Ctrl+Y undo and redo them,
    // Ctrl+C and Ctrl+V copy an item into free space, a handle's drag sizes it.
    void itemFieldsHandlesAndEditKeys()
    {
        ScriptedDialogs dialogs;
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Station Tag 50x30"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const DesignEditor &editor = window.editor();
        QTest::mouseClick(window.newDesignButton, Qt::LeftButton);
        QVERIFY(editor.design().texts.isEmpty());
        QVERIFY(!window.itemX->isEnabled() && !window.rotationChoice->isEnabled());
        window.fieldChoice->setCurrentIndex(window.fieldChoice->findData(DesignFields::plot));
        QTest::mouseClick(window.addTextButton, Qt::LeftButton);
        QCOMPARE(editor.design().texts.size(), 1);

        window.itemX->setValue(12);
        window.itemY->setValue(4);
        window.itemWidth->setValue(20);
        window.itemHeight->setValue(6);
        const QRectF set(12, 4, 20, 6);
        QCOMPARE(editor.design().texts[0].box, set);
        window.itemX->setValue(40); // 40 + 20 > 50
        QCOMPARE(editor.design().texts[0].box, set);
        QCOMPARE(window.itemX->value(), 12.0);

        window.rotationChoice->setCurrentIndex(window.rotationChoice->findData(90));
        QCOMPARE(editor.design().texts[0].rotation, 90);
        QCOMPARE(editor.design().texts[0].box.size(), QSizeF(6, 20));
        QCOMPARE(window.itemWidth->value(), 6.0);
        window.textSize->setValue(10);
        window.boldBox->setChecked(true);
        window.alignmentChoice->setCurrentIndex(window.alignmentChoice->findData(int(Alignment::Right)));
        window.frameBox->setChecked(true);
        const DesignText text = editor.design().texts[0];
        QCOMPARE(std::tuple(text.size, text.bold, text.alignment, editor.design().frame),
                 std::tuple(10.0, true, Alignment::Right, true));

        // The symbol shows its turn too; a text's own fields are off for it.
        window.symbologyChoice->setCurrentIndex(window.symbologyChoice->findData(int(Symbology::Code128)));
        QTest::mouseClick(window.addSymbolButton, Qt::LeftButton);
        QVERIFY(window.rotationChoice->isEnabled());
        QVERIFY(!window.boldBox->isEnabled() && !window.textSize->isEnabled());
        window.rotationChoice->setCurrentIndex(window.rotationChoice->findData(180));
        QCOMPARE(editor.design().symbol->rotation, 180);
        const LabelDesign done = editor.design();

        auto *drawing = window.labelDrawing;
        QTest::keyClick(drawing, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.design().symbol->rotation, 0);
        QTest::keyClick(drawing, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor.design().symbol);
        QTest::keyClick(drawing, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor.design().frame);
        QTest::keyClick(drawing, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(drawing, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(drawing, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor.design(), done);
        QVERIFY(!window.redoAction->isEnabled());

        // The text copied and pasted: a second one, clear of the first.
        QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->fromLabel(text.box.center()).toPoint());
        QCOMPARE(editor.selection(), (DesignSelection{DesignSelection::Kind::Text, 0}));
        QTest::keyClick(drawing, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(drawing, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor.design().texts.size(), 2);
        const DesignText pasted = editor.design().texts[1];
        QCOMPARE(std::tuple(pasted.field, pasted.rotation, pasted.bold), std::tuple(DesignFields::plot, 90, true));
        QVERIFY(!pasted.box.intersects(text.box));

        // The pasted text's bottom handle dragged down: its foot snaps to the
        // label's bottom edge; the drag is one edit.
        const QPoint handle = drawing->handlePoint(Qt::BottomEdge).toPoint();
        QCOMPARE(drawing->handleAt(handle), Qt::Edges(Qt::BottomEdge));
        QTest::mousePress(drawing, Qt::LeftButton, {}, handle);
        QTest::mouseMove(drawing, drawing->fromLabel(QPointF(pasted.box.center().x(), 20)).toPoint());
        QTest::mouseMove(drawing, drawing->fromLabel(QPointF(pasted.box.center().x(), 29.8)).toPoint());
        QTest::mouseRelease(drawing, Qt::LeftButton, {}, drawing->fromLabel(QPointF(pasted.box.center().x(), 29.8)).toPoint());
        const QRectF sized = editor.design().texts[1].box;
        QCOMPARE(sized.bottom(), 30.0);
        QCOMPARE(sized.top(), pasted.box.top());
        QCOMPARE(window.itemHeight->value(), sized.height());
        QTest::keyClick(drawing, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.design().texts[1].box, pasted.box);
    }

    // The preview is drawn wider with the zoom, the pane scrolling.
    void previewZooms()
    {
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int fitted = window.labelPreview->pixmap().width();
        QVERIFY(fitted > 300);
        window.previewZoom->setValue(300);
        QVERIFY(qAbs(window.labelPreview->pixmap().width() - 3 * fitted) <= 6);
        QCOMPARE(window.labelPreview->width(), window.labelPreview->pixmap().width());
    }

    // The open and save dialogs start in the folder of the design file opened or
    // saved last, in this window and the next; the title names the file.
    void fileDialogsRememberTheirFolder()
    {
        ScriptedDialogs dialogs;
        const QString folder = m_tmp.filePath(QStringLiteral("designs"));
        QVERIFY(QDir().mkpath(folder));
        {
            LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
            QCOMPARE(window.windowTitle(), QStringLiteral("Label design"));
            dialogs.fileAnswers = {folder + QStringLiteral("/first.json")};
            QTest::mouseClick(window.saveButton, Qt::LeftButton);
            QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
            QCOMPARE(window.windowTitle(), QStringLiteral("Label design - first"));
            QCOMPARE(window.openDialog->directory(), QDir(folder));
        }
        LabelDesignWindow next(nullptr, m_catalogue);
        QCOMPARE(next.openDialog->directory(), QDir(folder));
        QCOMPARE(next.saveDialog->directory(), QDir(folder));
    }


    // No item goes over a disc's hole: the default design and new items keep
    // clear of it, and a move into it is refused as one off the label is; an
    // item a design for another stock left over it may still move out.
    void itemsKeepOutOfTheHole()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Station Disc 116"));
        const LabelStock &disc = editor.stock();
        QCOMPARE(disc.holes.size(), 1);
        const auto boxes = [&] {
            QList<QRectF> all;
            for (const DesignText &t : editor.design().texts)
                all << t.box;
            if (editor.design().symbol)
                all << editor.design().symbol->box;
            return all;
        };
        QCOMPARE(boxes().size(), 7);
        for (const QRectF &box : boxes())
            QVERIFY2(!disc.holeUnder(box), qPrintable(QStringLiteral("%1, %2").arg(box.x()).arg(box.y())));
        editor.newDesign();
        editor.addSymbol(Symbology::Qr);
        editor.addText({}, DesignFields::plot);
        editor.addText({}, DesignFields::trial);
        for (const QRectF &box : boxes())
            QVERIFY(!disc.holeUnder(box));

        LabelDesign beside;
        beside.stock = disc.name();
        beside.texts = {DesignText{{}, DesignFields::plot, QRectF(20, 50, 16, 6)}};
        editor.setDesign(beside);
        editor.select({DesignSelection::Kind::Text, 0});
        QVERIFY(editor.moveBy({1, 0}));
        QVERIFY(!editor.moveBy({1, 0})); // its corner would reach the rim
        QVERIFY(!editor.setSelectedBox(QRectF(50, 50, 16, 6)));
        QCOMPARE(editor.design().texts[0].box, QRectF(21, 50, 16, 6));

        LabelDesign over = beside;
        over.texts[0].box = QRectF(50, 50, 16, 6);
        editor.setDesign(over);
        editor.select({DesignSelection::Kind::Text, 0});
        QVERIFY(editor.moveBy({0, -0.5}));
        QVERIFY(editor.setSelectedBox(QRectF(10, 50, 16, 6)));
        QVERIFY(!editor.setSelectedBox(QRectF(50, 50, 16, 6)));
    }

    // Closing asks first when the design has changes not saved; No keeps the
    // window open, Yes closes it; a saved design closes at once.
    void unsavedChangesAskBeforeClosing()
    {
        ScriptedDialogs dialogs;
        LabelDesignWindow window(nullptr, m_catalogue, QStringLiteral("Avery L7160"));
        window.show();
        QTest::mouseClick(window.closeButton, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(dialogs.texts(ScriptedDialogs::Kind::Confirm).isEmpty());

        window.show();
        QTest::mouseClick(window.newDesignButton, Qt::LeftButton);
        dialogs.confirmAnswers = {false};
        QTest::mouseClick(window.closeButton, Qt::LeftButton);
        QVERIFY(window.isVisible());
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Confirm),
                 QStringList{QStringLiteral("The label design has changes that are not saved. Close without saving them?")});
        dialogs.confirmAnswers = {true};
        QTest::mouseClick(window.closeButton, Qt::LeftButton);
        QVERIFY(!window.isVisible());

        window.show();
        dialogs.clear();
        dialogs.fileAnswers = {m_tmp.filePath(QStringLiteral("empty.json"))};
        QTest::mouseClick(window.saveButton, Qt::LeftButton);
        QTest::mouseClick(window.closeButton, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(dialogs.texts(ScriptedDialogs::Kind::Confirm).isEmpty());
    }

    // Where a dragged item lands on a 50 x 30 mm label, 1 mm of reach: an edge or
    // centre line near one of the label's lands on it, else the corner on the grid.
    void draggedItemsSnap_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<int>("edges"); // 0: the whole box moves by `to`
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("reach");
        QTest::addColumn<QRectF>("after");
        const QRectF box(10, 5, 20, 10);
        QTest::newRow("moved onto the grid") << box << 0 << QPointF(0.3, 0.2) << 1.0 << QRectF(10.5, 5, 20, 10);
        QTest::newRow("centre onto the centre line") << box << 0 << QPointF(4.6, 0) << 1.0 << QRectF(15, 5, 20, 10);
        QTest::newRow("centre line out of reach") << box << 0 << QPointF(4.6, 0) << 0.3 << QRectF(14.5, 5, 20, 10);
        QTest::newRow("right edge onto the label's") << box << 0 << QPointF(19.7, 0) << 1.0 << QRectF(30, 5, 20, 10);
        QTest::newRow("left edge before the grid") << box << 0 << QPointF(-9.6, 0) << 1.0 << QRectF(0, 5, 20, 10);
        QTest::newRow("bottom edge onto the label's") << box << 0 << QPointF(0, 14.8) << 1.0 << QRectF(10, 20, 20, 10);
        QTest::newRow("corner handle onto the grid") << box << int(Qt::BottomEdge | Qt::RightEdge) << QPointF(33.2, 17.1)
                                                     << 1.0 << QRectF(10, 5, 23, 12);
        QTest::newRow("side handle onto the edge") << box << int(Qt::RightEdge) << QPointF(49.6, 3) << 1.0
                                                   << QRectF(10, 5, 40, 10);
        QTest::newRow("handle past the other side") << box << int(Qt::LeftEdge) << QPointF(45, 3) << 1.0
                                                    << QRectF(29, 5, 1, 10);
    }
    void draggedItemsSnap()
    {
        QFETCH(QRectF, box);
        QFETCH(int, edges);
        QFETCH(QPointF, to);
        QFETCH(double, reach);
        QFETCH(QRectF, after);
        const QSizeF label(50, 30);
        const QRectF snapped = edges ? DesignSnap::resized(box, Qt::Edges(edges), to, label, reach)
                                     : DesignSnap::moved(box, to, label, reach);
        QCOMPARE(snapped, after);
    }

    // Every edit is undone and redone in turn, the stock with it; a drag is one
    // edit however many steps it took; a new edit forgets what was undone.
    void undoAndRedo()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        QVERIFY(!editor.canUndo());
        QList<LabelDesign> seen{editor.design()};
        editor.newDesign();
        seen << editor.design();
        editor.addText(QStringLiteral("Plot "), DesignFields::plot);
        seen << editor.design();
        QVERIFY(editor.moveBy({0.5, 0}));
        seen << editor.design();
        editor.beginGesture();
        for (const double x : {1.0, 2.0, 3.0})
            QVERIFY(editor.dragBy({x, 2}, 0.1));
        editor.endGesture();
        seen << editor.design();
        editor.setStock(QStringLiteral("Avery L7160"));
        seen << editor.design();
        editor.select({}); // a selection is no edit
        for (qsizetype i = seen.size() - 2; i >= 0; --i) {
            QVERIFY(editor.canUndo());
            editor.undo();
            QCOMPARE(editor.design(), seen[i]);
            QCOMPARE(editor.stock().name(), seen[i].stock);
        }
        QVERIFY(!editor.canUndo());
        editor.undo(); // nothing left: nothing changes
        QCOMPARE(editor.design(), seen.first());
        for (int i = 0; i < 3; ++i)
            editor.redo();
        QCOMPARE(editor.design(), seen[3]);
        QCOMPARE(editor.selection(), (DesignSelection{DesignSelection::Kind::Text, 0}));
        editor.setFrame(true);
        QVERIFY(!editor.canRedo());
        editor.undo();
        QCOMPARE(editor.design(), seen[3]);
    }

    // New and pasted items land where the label is free, inside its margin; on a
    // full label they still land on it.
    void newItemsLandInFreeSpace()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Avery L7160"));
        editor.newDesign();
        QVERIFY(editor.design().texts.isEmpty() && !editor.design().symbol);
        QCOMPARE(editor.design().stock, QStringLiteral("Avery L7160"));
        editor.addSymbol(Symbology::Qr);
        editor.addText({}, DesignFields::plot);
        editor.addText({}, DesignFields::trial);
        editor.copySelected();
        QVERIFY(editor.paste());
        QList<QRectF> boxes{editor.design().symbol->box};
        for (const DesignText &t : editor.design().texts)
            boxes << t.box;
        QCOMPARE(editor.design().texts.last().field, DesignFields::trial);
        const QRectF inside = printableArea(editor.stock());
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(inside.contains(boxes[i]), qPrintable(QStringLiteral("item %1 leaves the margin").arg(i)));
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(QStringLiteral("items %1 and %2 overlap").arg(i).arg(j)));
        }
        // A design holds one symbol: pasted only once it is gone.
        editor.select({DesignSelection::Kind::Symbol});
        editor.copySelected();
        QVERIFY(!editor.canPaste());
        QVERIFY(!editor.paste());
        editor.removeSelected();
        QVERIFY(editor.paste());
        QCOMPARE(editor.design().symbol->box.size(), boxes.first().size());

        DesignEditor full(m_catalogue, QStringLiteral("Station Tag 50x30"));
        for (int i = 0; i < 12; ++i)
            full.addText(QStringLiteral("Many"), {});
        QCOMPARE(itemsOffLabel(full.design(), full.stock().label), QStringList());
    }

    // A change of stock scales every item with the label: each keeps its place
    // across it, a 2-D symbol stays square, none leaves it.
    void newStockScalesTheItems_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::newRow("smaller") << "Station Tag 50x30";
        QTest::newRow("larger") << "Avery L7165";
        QTest::newRow("wider roll") << "Roll 4x2in";
    }
    void newStockScalesTheItems()
    {
        QFETCH(QString, stock);
        DesignEditor editor(m_catalogue, QStringLiteral("Avery L7160"));
        const LabelDesign before = editor.design();
        const QSizeF from = editor.stock().label;
        editor.setStock(stock);
        const QSizeF to = editor.stock().label;
        QCOMPARE(itemsOffLabel(editor.design(), to), QStringList());
        const auto across = [](const QRectF &box, QSizeF label) {
            return QPointF(box.center().x() / label.width(), box.center().y() / label.height());
        };
        for (qsizetype i = 0; i < before.texts.size(); ++i) {
            const QPointF moved = across(editor.design().texts[i].box, to) - across(before.texts[i].box, from);
            QVERIFY2(moved.manhattanLength() < 0.01, qPrintable(QStringLiteral("text %1").arg(i)));
            QVERIFY(qAbs(editor.design().texts[i].box.width() / to.width() - before.texts[i].box.width() / from.width()) < 0.01);
        }
        const QRectF symbol = editor.design().symbol->box;
        QCOMPARE(editor.design().symbol->symbology, Symbology::Qr);
        QVERIFY(qFuzzyCompare(symbol.width(), symbol.height()));
        QVERIFY((across(symbol, to) - across(before.symbol->box, from)).manhattanLength() < 0.01);
    }

    // A turn shows on every item: its box turns about its centre onto the label,
    // and back; a text's size, weight and alignment are its own.
    void turnsAndTextLooks()
    {
        DesignEditor editor(m_catalogue, QStringLiteral("Station Tag 50x30"));
        LabelDesign design;
        design.stock = QStringLiteral("Station Tag 50x30");
        design.texts = {DesignText{QStringLiteral("Plot "), DesignFields::plot, QRectF(10, 20, 30, 5)}};
        design.symbol = DesignSymbol{Symbology::Code128, DesignFields::code, QRectF(2, 2, 40, 10), 90, 0.3};
        editor.setDesign(design);
        QVERIFY(!editor.setRotation(90)); // nothing selected
        editor.select({DesignSelection::Kind::Text, 0});
        QCOMPARE(editor.selectedRotation(), 0);
        QVERIFY(editor.setRotation(90));
        // Turned about (25, 22.5), its foot moved up onto the label.
        QCOMPARE(editor.design().texts[0].box, QRectF(22.5, 0, 5, 30));
        QVERIFY(editor.setRotation(180));
        QCOMPARE(editor.design().texts[0].box.size(), QSizeF(30, 5));
        QVERIFY(!editor.setRotation(45));
        editor.setTextSize(9);
        editor.setBold(true);
        editor.setAlignment(Alignment::Right);
        const DesignText &text = editor.design().texts[0];
        QCOMPARE(std::tuple(text.rotation, text.size, text.bold, text.alignment), std::tuple(180, 9.0, true, Alignment::Right));

        editor.select({DesignSelection::Kind::Symbol});
        QCOMPARE(editor.selectedRotation(), 90);
        QVERIFY(editor.setRotation(0));
        QCOMPARE(editor.design().symbol->rotation, 0);
        const LabelDesign turned = editor.design();
        editor.setBold(false); // no text selected: nothing changes
        QCOMPARE(editor.design(), turned);
    }
};

QTEST_MAIN(TestDesignWindow)
#include "tst_design_window.moc"
