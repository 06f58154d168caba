#include "ComMainForm.h"
#include "Dialogs.h"
#include "Unt_Shimadzu.h"
#include "Unt_Sobre.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Balvora"));

    TForm1 Form1;
    TForm2 Form2;
    TForm3 Form3;

    Form1.show();
    return app.exec();
}
