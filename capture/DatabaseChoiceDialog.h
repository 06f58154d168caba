#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// A choice among what the breeding database offers (its studies, a study's
// variables): a prompt and a list, one chosen. Run through Dialogs::accepted.
class DatabaseChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // The list's entries in order, `current` chosen at first (0 for an index out of range).
    DatabaseChoiceDialog(const QString &objectName, const QString &title, const QString &prompt,
                         const QStringList &entries, int current, QWidget *parent);

    // The entry chosen, -1 for none.
    int chosen() const;

private:
    QListWidget *m_list;
};
