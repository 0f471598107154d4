#pragma once

#include "platform/keys/keys.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zorv {

// What the keystrokes ask of the desktop's remote-desktop portal
// (org.freedesktop.portal.RemoteDesktop). Each request answers once, from the event
// loop, never from within the call; the real one speaks D-Bus, tests use a fake.
class RemoteDesktopPortal {
public:
    enum class Outcome {
        Ok,
        Refused, // the user refused or closed the portal's dialog
        Failed,  // anything else: the portal or the compositor could not do it
    };
    struct Reply {
        Outcome outcome = Outcome::Failed;
        QVariantMap results;
        QString error; // for Failed: what went wrong, when known
    };
    using Done = std::function<void(const Reply &)>;
    // What a probe found: no answer (yet), no portal that can type, or one of `version`.
    struct Probe {
        bool answered = false;
        uint version = 0; // 0: none that can type
        QString why;      // when not answered or none: what was found
    };

    virtual ~RemoteDesktopPortal() = default;

    // Asks the desktop, without waiting for it, whether it has a remote-desktop portal
    // with a keyboard; done() from the event loop. A portal that does not answer within
    // its limit is reported as not answered; it may still answer a later probe.
    virtual void probe(std::function<void(const Probe &)> done) = 0;
    // The interface's version as the last answered probe found it; 0 before.
    virtual uint version() = 0;
    // results["session_handle"]: the new session.
    virtual void createSession(Done done) = 0;
    virtual void selectDevices(const QString &session, const QVariantMap &options, Done done) = 0;
    // Where the portal asks its user; results["devices"], results["restore_token"].
    virtual void start(const QString &session, Done done) = 0;
    // Sent in order; the caller does not wait for them. `taken` (when given) is called
    // once, from the event loop: true when the portal's call for this key event returned,
    // false when it failed or was never made (its session ended first).
    virtual void keysym(const QString &session, quint32 keysym, bool pressed, std::function<void(bool)> taken = {}) = 0;
    virtual void closeSession(const QString &session) = 0;

    // Told when the desktop ends a session, or with an empty session when the portal
    // leaves the bus (every session is gone then).
    std::function<void(const QString &session)> sessionClosed;
    // Told when a portal comes onto the bus (one that starts late, or again).
    std::function<void()> appeared;
};

// Keystrokes through a remote-desktop session of the desktop portal: they reach native
// Wayland windows and X11 (Xwayland) windows alike. Each key is sent as its keysym, so
// the compositor types it with the user's own keyboard layout; for a character that
// layout has no key for, GNOME's compositor lends one of its own.
//
// The session is opened by prepare(): the portal may first ask its user to allow it.
// With a portal of version 2 or later the user's consent is kept: the restore token the
// portal hands out at each start is stored in `tokenPath` and given back next time; a
// token the portal will not take is dropped and its user asked once more without it. A
// refused dialog, a failed start or a session the desktop ends leaves the keystrokes
// closed; the next prepare() asks again. A key counts as typed once the portal's call
// for it has returned (whenTaken()).
class PortalKeystrokes : public QObject, public Keystrokes {
    Q_OBJECT
public:
    enum class State { Closed, Opening, Open };

    PortalKeystrokes(RemoteDesktopPortal &portal, QString tokenPath, QObject *parent = nullptr);
    ~PortalKeystrokes() override;

    bool pressKey(Key key) override;
    bool typeChar(char32_t ch) override;
    QString lastError() const override { return m_error; }
    bool refused() const override { return m_refused; }
    bool ready() const override { return m_state == State::Open; }
    void prepare(std::function<void(bool ok)> done) override;
    void whenTaken(std::function<void(bool taken)> done) override;

    State state() const { return m_state; }

    // The portal's device type for the keyboard, and the persist mode that keeps the
    // consent until it is revoked.
    static constexpr uint kKeyboard = 1;
    static constexpr uint kPersistUntilRevoked = 2;
    static constexpr quint32 kShiftKeysym = 0xffe1;
    // Held around an upper-case letter (the right one: a left one a dead session left
    // counted as down does not spoil it).
    static constexpr quint32 kHeldShiftKeysym = 0xffe2;
    // From the start of a session to its first key.
    static constexpr int kSettleMs = 500;
    // A restore token is a short text (a UUID on GNOME); a file larger than this at its
    // place is not one.
    static constexpr qint64 kMaxTokenBytes = 1024;
    // The stored token: empty when there is none, or what is there is not a regular file
    // within kMaxTokenBytes holding printable text.
    static QString readToken(const QString &path);

signals:
    // Plain words for the operator: an open session has ended without being asked to,
    // or one asked for ahead of any line could not be had.
    void notice(const QString &text);

private:
    void open();
    void selected(int attempt, const RemoteDesktopPortal::Reply &reply);
    void started(int attempt, const RemoteDesktopPortal::Reply &reply);
    void fail(const RemoteDesktopPortal::Reply &reply);
    bool retryWithoutToken(int attempt, const RemoteDesktopPortal::Reply &reply);
    void finishWaiting(bool ok);
    void closedByDesktop(const QString &session);
    bool send(unsigned long keysym, bool shifted = false);
    void storeToken(const QString &token);
    void dropToken();

    RemoteDesktopPortal &m_portal;
    QString m_tokenPath;
    State m_state = State::Closed;
    QString m_session;
    int m_attempt = 0;
    QString m_error;
    bool m_refused = false;
    QList<std::function<void(bool)>> m_waiting;
    bool m_tokenSent = false;  // the session being opened was given a stored token
    bool m_tokenRetry = false; // already asked again without one for this prepare()
    QString m_refusedToken;    // not sent again, should it outlive dropToken()
    quint64 m_keyId = 0;       // the last key sent
    std::optional<bool> m_keyTaken;
    std::function<void(bool)> m_onTaken;
};

} // namespace zorv
