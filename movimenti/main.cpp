// movimenti: the movement log and the stock bookings.
#include "movimenti/ui/scariman1.h"

#include "platform/paths.h"
#include "platform/printer/qtprinter.h"
#include "platform/widgets/programservices.h"
#include "platform/widgets/windowkeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Movimenti"));
    zorv::windowkeys::install();

    const zorv::ProgramServices services;
    // Kept from one print to the next, with the printer chosen last.
    zorv::QtPrinter printer;

    // Only the exit question ends the program.
    app.setQuitOnLastWindowClosed(false);
    zorv::movimenti::Scariman1 window(zorv::paths::readPercorso(QDir::currentPath()), printer);
    QObject::connect(&window, &zorv::movimenti::Scariman1::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
