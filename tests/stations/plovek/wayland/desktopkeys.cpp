// Presses keys on a GNOME desktop as its operator would, through the compositor's own
// remote-desktop service (org.gnome.Mutter.RemoteDesktop) on the session bus: the keys go
// to the window with the focus, whatever kind of window it is.
//
//   zorv-desktop-keys
//
// Answers "ready" once its session runs, then reads one chord a line from stdin: key symbols
// in hex ("ffe9 69" is Alt+I), pressed in order and released in reverse order; answers "ok"
// or "error: ..." on stdout for each. Ends with stdin.
// The compositor ends its session when the program that opened it leaves the bus, so one
// process keeps it for all chords.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

QTextStream out(stdout);

// A blocking call; an empty string when it went through, else the error.
QString call(const QDBusMessage &message, QDBusMessage *reply = nullptr)
{
    const QDBusMessage r = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    if (reply)
        *reply = r;
    if (r.type() == QDBusMessage::ErrorMessage)
        return r.errorName() + QStringLiteral(": ") + r.errorMessage();
    return {};
}

QString key(const QString &session, uint keysym, bool pressed)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, session, kSessionInterface,
                                                    QStringLiteral("NotifyKeyboardKeysym"));
    m << keysym << pressed;
    return call(m);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        out << "error: no session bus" << Qt::endl;
        return 1;
    }
    QDBusMessage reply;
    QString error = call(QDBusMessage::createMethodCall(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                                        QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                                        QStringLiteral("CreateSession")),
                         &reply);
    if (error.isEmpty() && reply.arguments().isEmpty())
        error = QStringLiteral("no session");
    QString session;
    if (error.isEmpty()) {
        session = reply.arguments().first().value<QDBusObjectPath>().path();
        error = call(QDBusMessage::createMethodCall(kService, session, kSessionInterface, QStringLiteral("Start")));
    }
    if (!error.isEmpty()) {
        out << "error: " << error << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromLatin1(pending.left(end));
            pending.remove(0, end + 1);
            QList<uint> chord;
            for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const uint keysym = word.toUInt(&ok, 16);
                if (ok)
                    chord.append(keysym);
            }
            QString failed;
            for (uint k : chord)
                if (failed.isEmpty())
                    failed = key(session, k, true);
            for (auto it = chord.crbegin(); it != chord.crend(); ++it) {
                const QString e = key(session, *it, false);
                if (failed.isEmpty())
                    failed = e;
            }
            out << (failed.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error: ") + failed) << Qt::endl;
        }
    });
    return app.exec();
}
