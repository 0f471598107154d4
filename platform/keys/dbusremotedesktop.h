#pragma once

#include "portalkeystrokes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QVariantMap>

class QDBusMessage;
class QDBusServiceWatcher;

namespace zorv {

// The remote-desktop portal on the session bus (org.freedesktop.portal.Desktop). Every
// request is asynchronous: the answer comes as the Response signal of the request's
// own object, to which it listens before the request is sent. Nothing waits for the
// desktop: a portal that is slow to start, or does not answer at all, holds up no one.
class DBusRemoteDesktop : public QObject, public RemoteDesktopPortal, protected QDBusContext {
    Q_OBJECT
public:
    explicit DBusRemoteDesktop(QObject *parent = nullptr);
    ~DBusRemoteDesktop() override;

    void probe(std::function<void(const Probe &)> done) override;
    uint version() override { return m_version; }
    void createSession(Done done) override;
    void selectDevices(const QString &session, const QVariantMap &options, Done done) override;
    void start(const QString &session, Done done) override;
    void keysym(const QString &session, quint32 keysym, bool pressed, std::function<void(bool)> taken = {}) override;
    void closeSession(const QString &session) override;

private slots:
    void onResponse(uint response, const QVariantMap &results);
    void onSessionClosed(const QVariantMap &details);

private:
    void request(const QString &method, const QList<QVariant> &leading, QVariantMap options, Done done);
    void answer(const QString &requestPath, const Reply &reply);
    void watchSession(const QString &session);
    void forgetSession(const QString &session);
    void portalGone();
    void sendNextKey();
    void getProperty(const QString &property, std::function<void(const QDBusMessage &)> done);

    QDBusConnection m_bus;
    QString m_senderPart; // the bus name as request paths carry it
    int m_next = 0;
    uint m_version = 0;
    QHash<QString, Done> m_pending; // request path -> its answer
    QStringList m_sessions;
    struct QueuedKey {
        QString session;
        quint32 keysym = 0;
        bool pressed = false;
        std::function<void(bool)> taken;
    };
    QQueue<QueuedKey> m_keys;
    bool m_keyInFlight = false;
    QDBusServiceWatcher *m_watcher = nullptr;
};

} // namespace zorv
