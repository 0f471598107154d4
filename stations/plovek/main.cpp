#include "platform/desktopsession.h"
#include "platform/keys/dbusremotedesktop.h"
#include "platform/keys/desktopkeystrokes.h"
#include "platform/keys/keys.h"
#include "platform/keys/portalkeystrokes.h"
#include "platform/keys/x11keystrokes.h"
#include "platform/messages.h"
#include "platform/serial/qtserialport.h"
#include "platform/sound/pulsesound.h"
#include "platform/tray/qttrayicon.h"
#include "platform/widgets/windowkeys.h"
#include "stations/plovek/core/plovekini.h"
#include "stations/plovek/plovekwindow.h"
#include "stations/shell/stationservices.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int main(int argc, char **argv)
{
    zorv::desktop::pinToX11();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zandorex RF Wedge"));
    zorv::windowkeys::install();
    // The window lives in the notification area; the station ends by its quit
    // question or its close box.
    app.setQuitOnLastWindowClosed(false);

    const zorv::stations::StationServices services;

    // On a Wayland desktop only its remote-desktop portal reaches native Wayland
    // windows, and it reaches Xwayland windows too; elsewhere the X Test extension. Which
    // of them a Wayland desktop offers is found out while the window is up: nothing
    // waits for the desktop.
    const bool wayland = zorv::desktop::waylandSession();
    std::unique_ptr<zorv::X11Keystrokes> x11Keys = std::make_unique<zorv::X11Keystrokes>();
    const QString problem = x11Keys->isOpen() ? QString() : x11Keys->lastError();
    std::unique_ptr<zorv::DBusRemoteDesktop> portal;
    std::unique_ptr<zorv::PortalKeystrokes> portalKeys;
    std::unique_ptr<zorv::DesktopKeystrokes> desktopKeys;
    zorv::Keystrokes *keys = x11Keys.get();
    if (wayland) {
        portal = std::make_unique<zorv::DBusRemoteDesktop>();
        portalKeys = std::make_unique<zorv::PortalKeystrokes>(*portal, zorv::stations::plovek::percorsoPermesso());
        desktopKeys = std::make_unique<zorv::DesktopKeystrokes>(*portal, *portalKeys,
                                                                problem.isEmpty() ? x11Keys.get() : nullptr, problem);
        keys = desktopKeys.get();
    }

    zorv::QtSerialPort port;
    zorv::PulseSound sound;
    const zorv::Maker<zorv::TrayIcon> icons = zorv::Maker<zorv::TrayIcon>::of<zorv::QtTrayIcon>();
    zorv::stations::plovek::PlovekWindow window({port, sound, icons}, *keys);
    if (wayland) {
        QObject::connect(portalKeys.get(), &zorv::PortalKeystrokes::notice, &window,
                         &zorv::stations::plovek::PlovekWindow::mostraAvviso);
        QObject::connect(desktopKeys.get(), &zorv::DesktopKeystrokes::notice, &window,
                         &zorv::stations::plovek::PlovekWindow::mostraAvviso);
    }
    window.Form_Load();
    window.show();
    if (wayland)
        desktopKeys->start();
    else if (!problem.isEmpty())
        zorv::messages().msgBox(QStringLiteral("Lines from the reader are shown but cannot be typed: %1.").arg(problem));
    return app.exec();
}
