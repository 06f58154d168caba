#include "ComMainForm.h"
#include "Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Balvora"));

    TForm1 Form1;

    Form1.show();
    return app.exec();
}
