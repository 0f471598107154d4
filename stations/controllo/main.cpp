#include "platform/desktopsession.h"
#include "platform/serial/qtserialport.h"
#include "platform/sound/pulsesound.h"
#include "platform/tray/qttrayicon.h"
#include "platform/widgets/windowkeys.h"
#include "stations/controllo/controllowindow.h"
#include "stations/shell/stationservices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    zorv::desktop::pinToX11();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorv900 Controllo Accessi"));
    zorv::windowkeys::install();
    // The window may sit in the notification area while a box comes and goes: the
    // station ends only by its quit question.
    app.setQuitOnLastWindowClosed(false);

    const zorv::stations::StationServices services;

    zorv::QtSerialPort port;
    zorv::PulseSound sound;
    const zorv::Maker<zorv::TrayIcon> icons = zorv::Maker<zorv::TrayIcon>::of<zorv::QtTrayIcon>();
    zorv::stations::ControlloWindow window({port, sound, icons}, QDir::currentPath());
    if (!window.Form_Load())
        return 1;
    window.show();
    return app.exec();
}
