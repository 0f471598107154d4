#include "platform/keys/desktopkeystrokes.h"

#include <QPointer>

namespace zorv {

DesktopKeystrokes::DesktopKeystrokes(RemoteDesktopPortal &portal, PortalKeystrokes &portalKeys, Keystrokes *fallback,
                                     QString fallbackError, int decideMs, QObject *parent)
    : QObject(parent), m_portal(portal), m_portalKeys(portalKeys), m_fallback(fallback),
      m_fallbackError(std::move(fallbackError))
{
    m_decide.setSingleShot(true);
    m_decide.setInterval(decideMs);
    connect(&m_decide, &QTimer::timeout, this, [this] {
        if (m_way == Way::Unknown)
            decide(Way::Fallback, QStringLiteral("The desktop portal does not answer yet: lines are typed into X11 "
                                                 "(Xwayland) windows only until it does."));
    });
    m_reprobe.setSingleShot(true);
    m_reprobe.setInterval(kReprobeMs);
    connect(&m_reprobe, &QTimer::timeout, this, &DesktopKeystrokes::probe);
    m_portal.appeared = [guard = QPointer<DesktopKeystrokes>(this)] {
        if (guard && guard->m_way != Way::Portal)
            guard->probe();
    };
}

void DesktopKeystrokes::start()
{
    m_decide.start();
    probe();
}

void DesktopKeystrokes::probe()
{
    if (m_probing || m_way == Way::Portal)
        return;
    m_probing = true;
    m_portal.probe([guard = QPointer<DesktopKeystrokes>(this)](const RemoteDesktopPortal::Probe &p) {
        if (guard)
            guard->probed(p);
    });
}

void DesktopKeystrokes::probed(const RemoteDesktopPortal::Probe &p)
{
    m_probing = false;
    if (m_way == Way::Portal)
        return;
    if (p.answered && p.version > 0) {
        decide(Way::Portal, QStringLiteral("Lines are typed through the desktop's remote-desktop portal, into "
                                           "Wayland and X11 windows alike."));
        return;
    }
    if (p.answered) {
        // No portal to wait for; one that comes onto the bus later is asked then.
        if (m_way == Way::Unknown)
            decide(Way::Fallback, QStringLiteral("This Wayland desktop offers no remote-desktop portal (%1): lines are "
                                                 "typed into X11 (Xwayland) windows only.")
                                      .arg(p.why.isEmpty() ? QStringLiteral("none found") : p.why));
        return;
    }
    m_reprobe.start();
}

void DesktopKeystrokes::decide(Way way, const QString &text)
{
    m_decide.stop();
    if (way == Way::Portal)
        m_reprobe.stop();
    m_way = way;
    QString said = text;
    if (way == Way::Fallback && !m_fallback)
        said += QStringLiteral(" Lines from the reader are shown but cannot be typed: %1.").arg(m_fallbackError);
    emit notice(said);
    const auto waiting = std::exchange(m_waiting, {});
    if (way == Way::Portal && m_asked && waiting.isEmpty()) {
        // The consent asked for at start goes to the portal that has now answered.
        m_portalKeys.prepare({});
        return;
    }
    for (const auto &done : waiting)
        prepare(done);
}

Keystrokes *DesktopKeystrokes::current() const
{
    switch (m_way) {
    case Way::Portal: return &m_portalKeys;
    case Way::Fallback: return m_fallback;
    case Way::Unknown: break;
    }
    return nullptr;
}

Keystrokes *DesktopKeystrokes::forKey()
{
    m_lastUsed = current();
    if (!m_lastUsed)
        m_error = m_way == Way::Unknown ? QStringLiteral("which way keys go is not known yet") : m_fallbackError;
    return m_lastUsed;
}

bool DesktopKeystrokes::pressKey(Key key)
{
    Keystrokes *k = forKey();
    return k && k->pressKey(key);
}

bool DesktopKeystrokes::typeChar(char32_t ch)
{
    Keystrokes *k = forKey();
    return k && k->typeChar(ch);
}

int DesktopKeystrokes::holdMs(char32_t ch)
{
    Keystrokes *k = current();
    return k ? k->holdMs(ch) : 0;
}

QString DesktopKeystrokes::lastError() const
{
    Keystrokes *k = current();
    return k ? k->lastError() : (m_error.isEmpty() ? m_fallbackError : m_error);
}

bool DesktopKeystrokes::refused() const
{
    Keystrokes *k = current();
    return k && k->refused();
}

bool DesktopKeystrokes::ready() const
{
    if (m_way == Way::Fallback && !m_fallback)
        return true; // nothing to wait for: each key fails with its reason
    Keystrokes *k = current();
    return k && k->ready();
}

void DesktopKeystrokes::prepare(std::function<void(bool ok)> done)
{
    m_asked = true;
    if (m_way == Way::Unknown) {
        // Answered once the way is known; the first ask (the consent at start) goes to
        // the portal then.
        m_waiting.append(done ? std::move(done) : std::function<void(bool)>([](bool) {}));
        return;
    }
    if (Keystrokes *k = current()) {
        k->prepare(std::move(done));
        return;
    }
    m_error = m_fallbackError;
    if (done)
        done(false);
}

void DesktopKeystrokes::whenTaken(std::function<void(bool taken)> done)
{
    if (m_lastUsed)
        m_lastUsed->whenTaken(std::move(done));
    else if (done)
        done(true);
}

} // namespace zorv
