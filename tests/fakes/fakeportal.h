#pragma once

#include "platform/keys/portalkeystrokes.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>

// A remote-desktop portal in memory. As the real one, it answers every request from the
// event loop, never within the call, with the outcome set for it (Ok unless told); a start
// may be held back to be answered later, as a dialog would, and probes may be held back as
// a portal that does not answer holds them. Keys are recorded as "+keysym" / "-keysym" in
// hex with their session; each is taken from the event loop, unless its session has ended
// by then.
class FakeRemoteDesktopPortal : public zorv::RemoteDesktopPortal {
public:
    void probe(std::function<void(const Probe &)> done) override
    {
        ++probes;
        if (holdProbes) {
            heldProbes.append(std::move(done));
            return;
        }
        QTimer::singleShot(0, [alive = std::weak_ptr<int>(m_alive), r = probeResult(), done = std::move(done)] {
            if (alive.lock())
                done(r);
        });
    }
    uint version() override { return portalVersion; }
    void createSession(Done done) override
    {
        calls.append(QStringLiteral("CreateSession"));
        const QString session = QStringLiteral("/session/%1").arg(++sessions);
        later(std::move(done), createOutcome, {{QStringLiteral("session_handle"), session}});
    }
    void selectDevices(const QString &session, const QVariantMap &options, Done done) override
    {
        calls.append(QStringLiteral("SelectDevices ") + session);
        selectOptions = options;
        selectTokens.append(options.value(QStringLiteral("restore_token")).toString());
        // As GNOME's: a restore token it does not know is an error of the call.
        if (options.contains(QStringLiteral("restore_token")) && !validTokens.isEmpty()
            && !validTokens.contains(options.value(QStringLiteral("restore_token")).toString())) {
            later(std::move(done), Outcome::Failed, {},
                  QStringLiteral("org.freedesktop.portal.Error.InvalidArgument: Restore token is not a valid UUID string"));
            return;
        }
        later(std::move(done), Outcome::Ok, {});
    }
    void start(const QString &session, Done done) override
    {
        calls.append(QStringLiteral("Start ") + session);
        QVariantMap results{{QStringLiteral("devices"), QVariant::fromValue(uint(1))}};
        if (!nextToken.isEmpty())
            results.insert(QStringLiteral("restore_token"), nextToken);
        if (holdStart) {
            heldStart = [done = std::move(done), results](Outcome o) { done({o, results, {}}); };
            return;
        }
        later(std::move(done), startOutcomes.isEmpty() ? startOutcome : startOutcomes.takeFirst(), results);
    }
    void keysym(const QString &session, quint32 keysym, bool pressed, std::function<void(bool)> taken = {}) override
    {
        keys.append(QStringLiteral("%1%2 %3").arg(pressed ? '+' : '-').arg(keysym, 0, 16).arg(session));
        const QString sym = QString::number(keysym, 16);
        auto answer = [this, alive = std::weak_ptr<int>(m_alive), session, sym, pressed, taken] {
            if (!alive.lock())
                return;
            const bool ok = !ended.contains(session);
            if (ok && pressed)
                delivered.append(sym);
            if (taken)
                taken(ok);
        };
        if (holdKeys)
            heldKeys.append(answer);
        else
            QTimer::singleShot(0, answer);
        if (onKey)
            onKey(keys.last());
    }
    void closeSession(const QString &session) override
    {
        calls.append(QStringLiteral("Close ") + session);
        ended.insert(session);
    }

    // A start waits for the user's answer.
    bool startHeld() const { return bool(heldStart); }
    // The user answers the held dialog.
    void answerStart(Outcome o)
    {
        auto answer = std::move(heldStart);
        heldStart = nullptr;
        if (answer)
            answer(o);
    }
    // The portal answers the key events it held, from the event loop.
    void releaseKeys()
    {
        for (auto &answer : std::exchange(heldKeys, {}))
            QTimer::singleShot(0, answer);
    }
    // The portal answers the probes it held.
    void answerProbes()
    {
        const auto held = std::exchange(heldProbes, {});
        for (const auto &done : held)
            done(probeResult());
    }
    // The desktop ends a session ("": the portal leaves the bus).
    void closeFromDesktop(const QString &session)
    {
        if (session.isEmpty()) {
            for (int i = 1; i <= sessions; ++i)
                ended.insert(QStringLiteral("/session/%1").arg(i));
        } else {
            ended.insert(session);
        }
        if (sessionClosed)
            sessionClosed(session);
    }
    // A portal comes onto the bus.
    void appear()
    {
        if (appeared)
            appeared();
    }
    // The keysyms pressed, in order, without their session.
    QStringList pressed() const
    {
        QStringList out;
        for (const QString &k : keys) {
            if (k.startsWith('+'))
                out.append(k.mid(1).section(' ', 0, 0));
        }
        return out;
    }

    uint portalVersion = 1;
    bool holdProbes = false;
    Outcome createOutcome = Outcome::Ok;
    Outcome startOutcome = Outcome::Ok;
    // The outcomes of the next starts, before startOutcome.
    QList<Outcome> startOutcomes;
    bool holdStart = false;
    QString nextToken;
    // When not empty, the only restore tokens SelectDevices takes.
    QStringList validTokens;
    QStringList calls;
    QStringList keys;
    // The keysyms pressed that reached the compositor (their session still open when the
    // call was answered), in order.
    QStringList delivered;
    QVariantMap selectOptions;
    // The restore token of each SelectDevices, "" for none.
    QStringList selectTokens;
    // While set, key events are answered only by releaseKeys().
    bool holdKeys = false;
    QSet<QString> ended;
    int sessions = 0;
    int probes = 0;
    // Called after each key event is recorded.
    std::function<void(const QString &key)> onKey;

private:
    Probe probeResult() const
    {
        return {true, portalVersion, portalVersion == 0 ? QStringLiteral("no remote-desktop portal") : QString()};
    }
    void later(Done done, Outcome o, QVariantMap results, QString error = {})
    {
        QTimer::singleShot(0, [done = std::move(done), o, results, error] { done({o, results, error}); });
    }
    std::function<void(Outcome)> heldStart;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // answers of a portal gone are not given
    QList<std::function<void(const Probe &)>> heldProbes;
    QList<std::function<void()>> heldKeys;
};
