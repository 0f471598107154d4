// database: the customer registry.
#include "registry/ui/dbase.h"

#include "platform/printer/qtprinter.h"
#include "platform/widgets/programservices.h"
#include "platform/widgets/windowkeys.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("database"));
    zorv::windowkeys::install();

    const zorv::ProgramServices services;
    // Kept from one print to the next, with the printer chosen last.
    zorv::QtPrinter printer;

    // The window's own exit steps end the program; closing the last window alone must not.
    app.setQuitOnLastWindowClosed(false);
    zorv::registry::Dbase dbase(printer);
    QObject::connect(&dbase, &zorv::registry::Dbase::terminato, &app, &QApplication::quit, Qt::QueuedConnection);
    dbase.show();
    return app.exec();
}
