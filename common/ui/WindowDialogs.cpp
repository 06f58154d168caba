/*
 * Puts the dialog interface on real Qt widgets. QtDialogs shows message, confirm, information and
 * error boxes through QMessageBox, and each box is handed to the KeyBurstGuard singleton before it
 * runs. Dialogs::current() hands out an installed replacement when there is one, otherwise the Qt
 * version. A startup hook creates the guard as soon as a QApplication exists.
 */
#include "WindowDialogs.h"

#include "KeyBurstGuard.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

QWidget *activeParent()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

namespace {

// The title lives in a function-local static. An empty string means no title was set.
QString &explicitTitle()
{
    static QString title;
    return title;
}

// From the start, so that the keys before the first box count too; a run
// without windows (tarvel --send) has no keys to watch.
void watchKeys()
{
    // A plain QCoreApplication fails this cast, so a run without widgets never creates the guard
    // or installs its event filter.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        KeyBurstGuard::instance();
}
Q_COREAPP_STARTUP_FUNCTION(watchKeys)

int showBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, activeParent());
    // The box is guarded before exec(), because keys arrive inside exec's event loop. guard() also
    // drops keys held for an earlier box.
    KeyBurstGuard::instance().guard(&box);
    return box.exec();
}

class QtDialogs final : public Dialogs
{
public:
    void message(const QString &text) override
    {
        showBox(QMessageBox::NoIcon, applicationTitle(), text);
    }

    bool confirm(const QString &question, Preselect preselect) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                        QMessageBox::NoButton, activeParent());
        QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(preselect == Preselect::Yes ? yes : no);
        KeyBurstGuard::instance().guard(&box);
        box.exec();
        // Only a click on Yes returns true; the box closing any other way returns false.
        return box.clickedButton() == yes;
    }

    void information(const QString &text) override
    {
        showBox(QMessageBox::Information, QStringLiteral("Information"), text);
    }

    void error(const QString &text) override
    {
        showBox(QMessageBox::Critical, applicationTitle(), text);
    }

    QString fileName(QFileDialog &dialog) override
    {
        // A rejected dialog returns an empty string, and so does an accepted one that selected no
        // file.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    bool accepted(QDialog &dialog) override
    {
        return dialog.exec() == QDialog::Accepted;
    }
};

Dialogs *&installed()
{
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

Dialogs &Dialogs::current()
{
    static QtDialogs real;
    // A replacement set with install() wins. install(nullptr) brings back the real boxes.
    return installed() ? *installed() : real;
}

void Dialogs::install(Dialogs *dialogs)
{
    installed() = dialogs;
}

QString applicationTitle()
{
    if (!explicitTitle().isEmpty())
        return explicitTitle();
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // For example, "TARVEL.EXE" is cut to "TARVEL" and returned as "Tarvel". A name without a dot
    // is kept whole.
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

void setApplicationTitle(const QString &title)
{
    explicitTitle() = title;
}

QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // The filter is read in description/pattern pairs. "Text|*.txt|All|*.*" gives "Text (*.txt)"
    // and "All (*.*)". A trailing description with no pattern is dropped, and a description that
    // already contains "(" is used as it stands.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        filters << (description.contains(u'(') ? description
                                              : description + QStringLiteral(" (") + parts[i + 1] + u')');
    }
    return filters;
}
