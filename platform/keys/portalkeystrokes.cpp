#include "platform/keys/portalkeystrokes.h"

#include "platform/items.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv {

PortalKeystrokes::PortalKeystrokes(RemoteDesktopPortal &portal, QString tokenPath, QObject *parent)
    : QObject(parent), m_portal(portal), m_tokenPath(std::move(tokenPath))
{
    m_portal.sessionClosed = [guard = QPointer<PortalKeystrokes>(this)](const QString &session) {
        if (guard)
            guard->closedByDesktop(session);
    };
}

PortalKeystrokes::~PortalKeystrokes()
{
    m_portal.sessionClosed = nullptr;
    if (!m_session.isEmpty())
        m_portal.closeSession(m_session);
}

void PortalKeystrokes::prepare(std::function<void(bool ok)> done)
{
    if (m_state == State::Open) {
        if (done)
            done(true);
        return;
    }
    if (done)
        m_waiting.append(std::move(done));
    if (m_state == State::Closed) {
        m_tokenRetry = false;
        open();
    }
}

void PortalKeystrokes::open()
{
    m_state = State::Opening;
    const int attempt = ++m_attempt;
    QPointer<PortalKeystrokes> guard(this);
    m_portal.createSession([guard, attempt](const RemoteDesktopPortal::Reply &reply) {
        if (!guard || guard->m_attempt != attempt)
            return;
        if (reply.outcome != RemoteDesktopPortal::Outcome::Ok) {
            guard->fail(reply);
            return;
        }
        guard->m_session = reply.results.value(QStringLiteral("session_handle")).toString();
        guard->m_refused = false;
        QVariantMap options{{QStringLiteral("types"), QVariant::fromValue(kKeyboard)}};
        guard->m_tokenSent = false;
        if (guard->m_portal.version() >= 2) {
            options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kPersistUntilRevoked));
            const QString token = readToken(guard->m_tokenPath);
            if (!token.isEmpty() && token != guard->m_refusedToken) {
                options.insert(QStringLiteral("restore_token"), token);
                guard->m_tokenSent = true;
            }
        }
        guard->m_portal.selectDevices(guard->m_session, options, [guard, attempt](const RemoteDesktopPortal::Reply &r) {
            if (guard)
                guard->selected(attempt, r);
        });
    });
}

void PortalKeystrokes::selected(int attempt, const RemoteDesktopPortal::Reply &reply)
{
    if (m_attempt != attempt)
        return;
    if (reply.outcome != RemoteDesktopPortal::Outcome::Ok) {
        if (!retryWithoutToken(attempt, reply))
            fail(reply);
        return;
    }
    QPointer<PortalKeystrokes> guard(this);
    m_portal.start(m_session, [guard, attempt](const RemoteDesktopPortal::Reply &r) {
        if (guard)
            guard->started(attempt, r);
    });
}

void PortalKeystrokes::started(int attempt, const RemoteDesktopPortal::Reply &reply)
{
    if (m_attempt != attempt)
        return;
    if (reply.outcome != RemoteDesktopPortal::Outcome::Ok) {
        if (!retryWithoutToken(attempt, reply))
            fail(reply);
        return;
    }
    // The token is good for one start only: the next one comes with this session.
    const QString token = reply.results.value(QStringLiteral("restore_token")).toString();
    if (!token.isEmpty())
        storeToken(token);
    const QVariant devices = reply.results.value(QStringLiteral("devices"));
    if (devices.isValid() && (devices.toUInt() & kKeyboard) == 0) {
        fail({RemoteDesktopPortal::Outcome::Failed, {}, QStringLiteral("the keyboard was not among the devices allowed")});
        return;
    }
    // The compositor loses the first key of a fresh session, and keys right after the
    // dialog has gone reach no window while the focus goes back to the one it left: a
    // Shift alone, which changes nothing in the receiving window, and a pause.
    m_portal.keysym(m_session, kShiftKeysym, true);
    m_portal.keysym(m_session, kShiftKeysym, false);
    QTimer::singleShot(kSettleMs, this, [this, attempt] {
        if (m_attempt != attempt || m_state != State::Opening)
            return;
        m_state = State::Open;
        finishWaiting(true);
    });
}

bool PortalKeystrokes::retryWithoutToken(int attempt, const RemoteDesktopPortal::Reply &reply)
{
    if (!m_tokenSent)
        return false;
    // The stored consent did not serve (damaged, another program's, revoked): it is of no
    // more use, and left in place it would spoil every later session.
    m_tokenSent = false;
    m_refusedToken = readToken(m_tokenPath);
    dropToken();
    // The user answered a question of the portal's: that answer stands.
    if (reply.outcome == RemoteDesktopPortal::Outcome::Refused || m_tokenRetry)
        return false;
    m_tokenRetry = true;
    emit notice(QStringLiteral("the desktop did not take the stored consent to type (%1); it was dropped and the "
                               "desktop asks again")
                    .arg(reply.error.isEmpty() ? QStringLiteral("no reason given") : reply.error));
    if (!m_session.isEmpty())
        m_portal.closeSession(m_session);
    m_session.clear();
    if (m_attempt == attempt)
        open();
    return true;
}

void PortalKeystrokes::fail(const RemoteDesktopPortal::Reply &reply)
{
    if (!m_session.isEmpty())
        m_portal.closeSession(m_session);
    m_session.clear();
    m_state = State::Closed;
    m_refused = reply.outcome == RemoteDesktopPortal::Outcome::Refused;
    if (m_refused) {
        m_error = QStringLiteral("typing into other windows was not allowed on the desktop's request "
                                 "(refused or closed); it is asked again at the next line");
    } else {
        m_error = QStringLiteral("the desktop could not open a typing session (%1); it is tried again at the next line")
                      .arg(reply.error.isEmpty() ? QStringLiteral("no reason given") : reply.error);
    }
    // Asked ahead of any line, nobody else tells the operator.
    if (m_waiting.isEmpty())
        emit notice(m_error);
    finishWaiting(false);
}

void PortalKeystrokes::finishWaiting(bool ok)
{
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &done : waiting)
        done(ok);
}

void PortalKeystrokes::closedByDesktop(const QString &session)
{
    if (m_state == State::Closed || (!session.isEmpty() && session != m_session))
        return;
    const bool wasOpen = m_state == State::Open;
    ++m_attempt; // answers still on their way belong to the session that has gone
    m_session.clear();
    m_state = State::Closed;
    m_error = QStringLiteral("the desktop ended the typing session; a new one is asked for when there are keys to type");
    finishWaiting(false);
    if (wasOpen)
        emit notice(m_error);
}

bool PortalKeystrokes::send(unsigned long keysym, bool shifted)
{
    if (m_state != State::Open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("there is no typing session with the desktop");
        return false;
    }
    // The character is typed when the press is: the key counts as taken once the call
    // for its press has returned.
    // All of the key's events on one session, even if it ends on the way.
    const QString session = m_session;
    const quint64 id = ++m_keyId;
    m_keyTaken.reset();
    if (shifted)
        m_portal.keysym(session, kHeldShiftKeysym, true);
    m_portal.keysym(session, quint32(keysym), true, [guard = QPointer<PortalKeystrokes>(this), id](bool taken) {
        if (!guard || guard->m_keyId != id)
            return;
        guard->m_keyTaken = taken;
        if (auto done = std::exchange(guard->m_onTaken, {}))
            done(taken);
    });
    m_portal.keysym(session, quint32(keysym), false);
    if (shifted)
        m_portal.keysym(session, kHeldShiftKeysym, false);
    return true;
}

void PortalKeystrokes::whenTaken(std::function<void(bool taken)> done)
{
    if (!done)
        return;
    if (m_keyTaken.has_value() || m_keyId == 0) {
        done(m_keyTaken.value_or(true));
        return;
    }
    m_onTaken = std::move(done);
}

bool PortalKeystrokes::pressKey(Key key)
{
    return send(keysymOf(key));
}

bool PortalKeystrokes::typeChar(char32_t ch)
{
    const QList<unsigned long> syms = keysymsFor(ch);
    if (syms.isEmpty()) {
        m_error = QStringLiteral("a control character has no key");
        return false;
    }
    // An upper-case letter is its lower-case key with a Shift of our own. Given the
    // upper-case keysym, the compositor presses a Shift of its own around it, and a
    // session ended between that key's press and release leaves that Shift counted as
    // down on the seat: GNOME then types every later character shifted, or drops every
    // later Shift. Keys this session pressed are released when it ends.
    const char32_t lower = QChar::isUpper(ch) ? QChar::toLower(ch) : ch;
    if (lower != ch && QChar::toUpper(lower) == ch) {
        const QList<unsigned long> lowerSyms = keysymsFor(lower);
        if (!lowerSyms.isEmpty() && lowerSyms.first() < 0x1000000)
            return send(lowerSyms.first(), true);
    }
    return send(syms.first());
}

QString PortalKeystrokes::readToken(const QString &path)
{
    // Not blocking on a fifo, nor opening a device, nor reading a huge file: only a
    // regular file, checked again on the descriptor that is read.
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxTokenBytes) {
        bytes.resize(kMaxTokenBytes + 1);
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            if (got == bytes.size())
                break;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    if (bytes.size() > kMaxTokenBytes)
        return {};
    const QByteArray token = bytes.trimmed();
    for (const char c : token) {
        if (c <= ' ' || c >= 0x7f)
            return {};
    }
    return QString::fromLatin1(token);
}

void PortalKeystrokes::dropToken()
{
    const QFileInfo info(m_tokenPath);
    if (info.isFile() || info.isSymLink())
        QFile::remove(m_tokenPath);
}

void PortalKeystrokes::storeToken(const QString &token)
{
    // Without the file the operator is asked again next time; typing goes on.
    QDir().mkpath(QFileInfo(m_tokenPath).absolutePath());
    items::writeFileAtomically(m_tokenPath, token.toUtf8() + '\n');
}

} // namespace zorv
