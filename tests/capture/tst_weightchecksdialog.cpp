// The trait's range as typed in the weight checks dialog.
#include "AppError.h"
#include "WeightChecksDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestWeightChecksDialog : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
};

// Each row gives the texts typed for the minimum and maximum. A "read" that ends in a full stop is
// the problem message, and OK must be greyed; any other "read" is the two limits as stored, joined
// by a space.
void TestWeightChecksDialog::limits_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    // The limits as read, "-" for none; or the problem shown with OK greyed.
    QTest::addColumn<QString>("read");

    // A decimal comma is accepted and the spaces around " 12.5 " are dropped, so the row reads
    // "0.5 12.5".
    QTest::newRow("both, a decimal comma") << "0,5" << " 12.5 " << "0.5 12.5";
    QTest::newRow("empty is no limit") << "" << "20" << "- 20";
    QTest::newRow("equal limits") << "10" << "10" << "10 10";
    QTest::newRow("a word is no number") << "" << "twenty"
                                         << "The maximum \"twenty\" is not a number: type a number, or leave it empty for none.";
    QTest::newRow("a unit typed with it") << "2 kg" << ""
                                          << "The minimum \"2 kg\" is not a number: type a number, or leave it empty for none.";
    // Equal limits pass, as the row above shows, but a minimum over the maximum is refused.
    QTest::newRow("minimum over maximum") << "30" << "20" << "The minimum, 30, is over the maximum, 20: no weight would pass.";
}

void TestWeightChecksDialog::limits()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, read);

    WeightChecksDialog dialog(QStringLiteral("grain weight - kg"), {});
    // The checks below run right after setText, with no click, so the dialog revalidates as the
    // edits change.
    dialog.findChild<QLineEdit *>(QStringLiteral("minimum"))->setText(minimum);
    dialog.findChild<QLineEdit *>(QStringLiteral("maximum"))->setText(maximum);
    // For example, "- 20" gives valid, while any message, ending in ".", gives invalid.
    const bool valid = !read.endsWith(u'.');
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled(), valid);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("problem"))->text(), valid ? QString() : read);
    if (!valid) {
        // A refused entry makes settings() throw rather than return partial limits.
        QVERIFY_THROWS_EXCEPTION(AppError, dialog.settings());
        return;
    }
    // An absent limit prints as "-", and QString::number prints 0.5 as "0.5".
    const auto text = [](const std::optional<double> &limit) { return limit ? QString::number(*limit) : QStringLiteral("-"); };
    const WeightCheck::Settings settings = dialog.settings();
    QCOMPARE(text(settings.minimum) + u' ' + text(settings.maximum), read);
}

QTEST_MAIN(TestWeightChecksDialog)
#include "tst_weightchecksdialog.moc"
