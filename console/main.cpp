#include "console/zorv.h"
#include "platform/serial/qtserialport.h"
#include "platform/widgets/programservices.h"
#include "platform/widgets/windowkeys.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorv900V3"));
    zorv::windowkeys::install();
    const zorv::ProgramServices services;
    zorv::QtSerialPort port;

    zorv::console::Zorv window(&port);
    window.show();
    return app.exec();
}
