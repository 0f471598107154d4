#include "dbusremotedesktop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

namespace zorv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// A portal that is activated by the probe needs a moment; one that takes longer is not
// waited for, but asked again later.
constexpr int kProbeTimeoutMs = 20000;

} // namespace

DBusRemoteDesktop::DBusRemoteDesktop(QObject *parent) : QObject(parent), m_bus(QDBusConnection::sessionBus())
{
    // ":1.42" is "1_42" in the request paths the portal makes.
    m_senderPart = m_bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    m_watcher = new QDBusServiceWatcher(kService, m_bus,
                                        QDBusServiceWatcher::WatchForUnregistration | QDBusServiceWatcher::WatchForRegistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &DBusRemoteDesktop::portalGone);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (appeared)
            appeared();
    });
}

DBusRemoteDesktop::~DBusRemoteDesktop() = default;

void DBusRemoteDesktop::getProperty(const QString &property, std::function<void(const QDBusMessage &)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kInterface << property;
    auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kProbeTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        done(call->reply());
    });
}

void DBusRemoteDesktop::probe(std::function<void(const Probe &)> done)
{
    if (!m_bus.isConnected()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({true, 0, QStringLiteral("no session bus")}); });
        return;
    }
    auto outcome = [](const QDBusMessage &reply, Probe &p) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return true;
        const QString name = reply.errorName();
        // Not answering is not the same as not being there: it may answer later.
        p.answered = name != QLatin1String("org.freedesktop.DBus.Error.NoReply")
                     && name != QLatin1String("org.freedesktop.DBus.Error.Timeout");
        p.version = 0;
        p.why = reply.errorMessage().isEmpty() ? name : reply.errorMessage();
        return false;
    };
    getProperty(QStringLiteral("version"), [this, done = std::move(done), outcome](const QDBusMessage &reply) {
        Probe p;
        if (!outcome(reply, p)) {
            done(p);
            return;
        }
        const uint version = reply.arguments().first().value<QDBusVariant>().variant().toUInt();
        // A portal whose back end offers no keyboard cannot type.
        getProperty(QStringLiteral("AvailableDeviceTypes"), [this, done, version](const QDBusMessage &types) {
            Probe p{true, version, {}};
            if (types.type() == QDBusMessage::ReplyMessage && !types.arguments().isEmpty()
                && (types.arguments().first().value<QDBusVariant>().variant().toUInt() & PortalKeystrokes::kKeyboard) == 0) {
                p.version = 0;
                p.why = QStringLiteral("its back end offers no keyboard");
            }
            m_version = p.version;
            done(p);
        });
    });
}

void DBusRemoteDesktop::request(const QString &method, const QList<QVariant> &leading, QVariantMap options, Done done)
{
    const QString token = QStringLiteral("zorv%1").arg(++m_next);
    options.insert(QStringLiteral("handle_token"), token);
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(m_senderPart, token);
    // Listening first: the answer may come before the call's own reply.
    m_bus.connect(kService, path, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_pending.insert(path, std::move(done));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    QList<QVariant> args = leading;
    args.append(options);
    call.setArguments(args);
    auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(call, -1), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            answer(path, {Outcome::Failed, {}, reply.error().message()});
            return;
        }
        // Portals older than the handle_token option pick their own path.
        const QString actual = reply.value().path();
        if (actual != path && m_pending.contains(path)) {
            m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
            m_bus.connect(kService, actual, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
            m_pending.insert(actual, m_pending.take(path));
        }
    });
}

void DBusRemoteDesktop::answer(const QString &requestPath, const Reply &reply)
{
    if (!m_pending.contains(requestPath))
        return;
    m_bus.disconnect(kService, requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    const Done done = m_pending.take(requestPath);
    if (done)
        done(reply);
}

void DBusRemoteDesktop::onResponse(uint response, const QVariantMap &results)
{
    const QString path = message().path();
    Reply reply;
    reply.results = results;
    if (response == 0)
        reply.outcome = Outcome::Ok;
    else if (response == 1)
        reply.outcome = Outcome::Refused;
    else
        reply.error = QStringLiteral("the request was ended");
    answer(path, reply);
}

void DBusRemoteDesktop::createSession(Done done)
{
    const QString sessionToken = QStringLiteral("zorvs%1").arg(m_next + 1);
    QVariantMap options{{QStringLiteral("session_handle_token"), sessionToken}};
    request(QStringLiteral("CreateSession"), {}, options, [this, done = std::move(done)](const Reply &reply) {
        if (reply.outcome == Outcome::Ok)
            watchSession(reply.results.value(QStringLiteral("session_handle")).toString());
        done(reply);
    });
}

void DBusRemoteDesktop::selectDevices(const QString &session, const QVariantMap &options, Done done)
{
    request(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(session))}, options, std::move(done));
}

void DBusRemoteDesktop::start(const QString &session, Done done)
{
    request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session)), QString()}, {}, std::move(done));
}

void DBusRemoteDesktop::keysym(const QString &session, quint32 keysym, bool pressed, std::function<void(bool)> taken)
{
    m_keys.enqueue({session, keysym, pressed, std::move(taken)});
    if (!m_keyInFlight)
        sendNextKey();
}

void DBusRemoteDesktop::sendNextKey()
{
    // One key event at a time: the portal handles its calls in parallel threads, so
    // keys sent together reach the compositor out of order.
    m_keyInFlight = false;
    if (m_keys.isEmpty())
        return;
    const QueuedKey k = m_keys.dequeue();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("NotifyKeyboardKeysym"));
    call << QVariant::fromValue(QDBusObjectPath(k.session)) << QVariantMap() << int(k.keysym) << uint(k.pressed ? 1 : 0);
    m_keyInFlight = true;
    auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(w, &QDBusPendingCallWatcher::finished, this,
            [this, session = k.session, taken = k.taken](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // A key the portal refuses means the session is of no more use.
        if (call->isError() && m_sessions.contains(session)) {
            closeSession(session);
            if (sessionClosed)
                sessionClosed(session);
        }
        if (taken)
            taken(!call->isError());
        sendNextKey();
    });
}

void DBusRemoteDesktop::closeSession(const QString &session)
{
    if (!m_sessions.contains(session))
        return;
    forgetSession(session);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, session, kSession, QStringLiteral("Close"));
    m_bus.asyncCall(call);
}

void DBusRemoteDesktop::watchSession(const QString &session)
{
    if (session.isEmpty() || m_sessions.contains(session))
        return;
    m_sessions.append(session);
    m_bus.connect(kService, session, kSession, QStringLiteral("Closed"), this, SLOT(onSessionClosed(QVariantMap)));
}

void DBusRemoteDesktop::forgetSession(const QString &session)
{
    m_sessions.removeAll(session);
    // Keys never sent are not taken; told from the event loop, once the session's end
    // has been told.
    QList<std::function<void(bool)>> notTaken;
    m_keys.removeIf([&](const QueuedKey &k) {
        if (k.session != session)
            return false;
        if (k.taken)
            notTaken.append(k.taken);
        return true;
    });
    for (auto &taken : notTaken)
        QTimer::singleShot(0, this, [taken] { taken(false); });
    m_bus.disconnect(kService, session, kSession, QStringLiteral("Closed"), this, SLOT(onSessionClosed(QVariantMap)));
}

void DBusRemoteDesktop::onSessionClosed(const QVariantMap &details)
{
    Q_UNUSED(details);
    const QString session = message().path();
    if (!m_sessions.contains(session))
        return;
    forgetSession(session);
    if (sessionClosed)
        sessionClosed(session);
}

void DBusRemoteDesktop::portalGone()
{
    // Requests in flight will never be answered, and sessions died with the portal.
    const QStringList paths = m_pending.keys();
    for (const QString &path : paths)
        answer(path, {Outcome::Failed, {}, QStringLiteral("the desktop portal has gone")});
    const QStringList sessions = m_sessions;
    for (const QString &session : sessions)
        forgetSession(session);
    if (sessionClosed)
        sessionClosed(QString());
}

} // namespace zorv
