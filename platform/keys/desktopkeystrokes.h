#pragma once

#include "platform/keys/keys.h"
#include "platform/keys/portalkeystrokes.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace zorv {

// Keystrokes on a Wayland desktop: through its remote-desktop portal where it has one
// (native Wayland windows and Xwayland ones alike), else through `fallback` (X Test:
// Xwayland windows only; none when that cannot be had either).
//
// Which way is found out without waiting for the desktop: keys asked for meanwhile wait
// (prepare() is answered once it is known). A portal that has not answered after
// decideMs leaves the keys to the fallback for the time being; it is asked again every
// kReprobeMs, and so is a portal that comes onto the bus later: once it answers, keys go
// through it from then on, and its consent is asked for at once if it was asked before.
// Each time the way is known or changes, notice() says which way keys go.
class DesktopKeystrokes : public QObject, public Keystrokes {
    Q_OBJECT
public:
    enum class Way { Unknown, Portal, Fallback };

    DesktopKeystrokes(RemoteDesktopPortal &portal, PortalKeystrokes &portalKeys, Keystrokes *fallback,
                      QString fallbackError = {}, int decideMs = kDecideMs, QObject *parent = nullptr);

    // Asks the desktop (from the event loop; nothing waits for the answer).
    void start();
    Way way() const { return m_way; }

    bool pressKey(Key key) override;
    bool typeChar(char32_t ch) override;
    int holdMs(char32_t ch) override;
    QString lastError() const override;
    bool refused() const override;
    bool ready() const override;
    void prepare(std::function<void(bool ok)> done) override;
    void whenTaken(std::function<void(bool taken)> done) override;

    // A portal being started by the first call (D-Bus activation at login) may take
    // this long; keys wait for it meanwhile (the station types nothing in its first
    // 30 s anyway).
    static constexpr int kDecideMs = 20000;
    static constexpr int kReprobeMs = 10000;

signals:
    void notice(const QString &text);

private:
    void probe();
    void probed(const RemoteDesktopPortal::Probe &p);
    void decide(Way way, const QString &text);
    Keystrokes *current() const;
    // The way a key goes now, kept as the last used; nothing (and why in m_error) when none.
    Keystrokes *forKey();

    RemoteDesktopPortal &m_portal;
    PortalKeystrokes &m_portalKeys;
    Keystrokes *m_fallback;
    QString m_fallbackError;
    Way m_way = Way::Unknown;
    Keystrokes *m_lastUsed = nullptr;
    bool m_probing = false;
    bool m_asked = false; // prepare() has been called
    QString m_error;
    QTimer m_decide;
    QTimer m_reprobe;
    QList<std::function<void(bool)>> m_waiting;
};

} // namespace zorv
