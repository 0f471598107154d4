#pragma once

#include "platform/keys/keys.h"
#include "stations/plovek/core/plovekini.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace zorv::stations::plovek {

// One keystroke of a typed line: a named key, or a character typed as itself.
struct Tasto {
    bool isKey = false;
    Key key = Key::Enter;
    char32_t ch = 0;

    static Tasto tasto(Key k) { return {true, k, 0}; }
    static Tasto carattere(char32_t c) { return {false, Key::Enter, c}; }
    bool operator==(const Tasto &) const = default;
};

// The keystrokes for one line read from the reader (without its CR): the prefix key,
// the characters of the line, terminator 1 and terminator 2, each key as many times as
// set. A key whose count is 0, or a count with the key "none", sends nothing. Every
// character is typed as itself, so nothing a reader sends can press another key;
// control characters have no character to type and are left out.
QList<Tasto> pianoRiga(const PlovekIni &ini, const QByteArray &line);

// A line read (its CR, if any, left out) as the log box names it: a long one by its start
// and its end, so that the note stays readable.
QString nomeRiga(const QByteArray &line);

// Types keystrokes one by one with a pause of the set delay after each (the last one
// included), giving the event loop its turn between keys. The pause is a timer: the
// station stays idle meanwhile. Each key goes once the one before it has been taken.
// Where the keystrokes are not ready (the desktop still asks its user, or ended its
// session in the middle of the line), the keys not taken yet wait for them and are typed
// once they are; when they cannot be had, the rest of the line is not typed.
class Digitatore : public QObject {
    Q_OBJECT
public:
    // `keys` must outlive the typist.
    explicit Digitatore(Keystrokes &keys, QObject *parent = nullptr);

    // done(true) when every keystroke was sent; done(false, why) when one could not be,
    // the rest of the line left out. Called from the event loop, never from within
    // digita(). A second call while typing is refused (false).
    // A line that waited for the keystrokes is typed only if `stillWanted` (when given)
    // holds once they are ready; otherwise it ends untyped with done(true).
    using Done = std::function<void(bool ok, const QString &why)>;
    bool digita(QList<Tasto> plan, int delayMs, Done done, std::function<bool()> stillWanted = {});
    bool occupato() const { return m_busy; }
    // Of the line last typed (until the next digita()): how many of its keys the desktop
    // took, and where it was cut, in words ("after character 20 of 200").
    qsizetype presi() const { return m_next; }
    // The keystrokes it types with.
    Keystrokes &tasti() const { return m_keys; }
    QString taglio() const;

    // Sessions a line may lose before its rest is given up.
    static constexpr int kMaxSessioniPerse = 3;

private:
    void prossimo();
    void fine(bool ok, const QString &why);
    void attendi();
    void attendiStrada();
    // Whether an answer that comes late is still for the line being typed.
    bool perLaRiga(int riga) const { return m_busy && m_riga == riga; }

    Keystrokes &m_keys;
    QList<Tasto> m_plan;
    qsizetype m_next = 0; // the first key not taken yet
    int m_perse = 0;
    int m_delayMs = 0;
    Done m_done;
    std::function<bool()> m_stillWanted;
    bool m_busy = false;
    int m_riga = 0; // counts lines, so that a late answer finds its own
    QTimer m_pausa;
    QElapsedTimer m_dalTasto;
};

} // namespace zorv::stations::plovek
