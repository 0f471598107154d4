#pragma once

#include "reader/readerlink.h"
#include "stations/plovek/core/digitatore.h"
#include "stations/plovek/core/plovekini.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>

namespace zorv {
class Keystrokes;
class Sound;
} // namespace zorv

namespace zorv::stations::plovek {

// What the wedge's read loop reads from and asks of its window.
class PlovekView {
public:
    enum class Stato {
        Normale,      // on screen
        Minimizzata,  // in the notification area
        Massimizzata,
    };
    virtual ~PlovekView() = default;
    // The settings as the window's controls show them now.
    virtual PlovekIni impostazioni() const = 0;
    // A line read, CR included ("Last Barcode").
    virtual void mostraRiga(const QByteArray &line) = 0;
    virtual Stato stato() const = 0;
    // The window is maximised when a line comes: the program ends.
    virtual void termina() = 0;
    // A line that could not be typed; the loop goes on with the next one.
    virtual void guastoDigitazione(const QString &why) = 0;
    // A note for the operator's log box (lines left untyped, for one).
    virtual void avviso(const QString &text) = 0;
};

// The read loop of the keyboard wedge. It opens COM n for the port chosen in the
// window (none: waits for a choice), keeps trying every kRiprovaMs while the port
// cannot be opened or has gone, and moves to another port as soon as one is chosen.
// The reader link hands over CR-ended lines (a run too long for any line is dropped as
// garbage) as they come, also while a line is handled (the beep, the typing, the desktop
// asking its user): the lines read meanwhile wait their turn in a queue of at most
// kMaxRigheInAttesa lines and kMaxByteInAttesa bytes; a line that finds it full is left
// untyped, and the log box says so. The beep plays on `sound`, the lines are typed through
// `keys`; both must outlive the loop.
class LeggiSeriale : public QObject {
    Q_OBJECT
public:
    LeggiSeriale(reader::ReaderLink &link, PlovekView &view, Sound &sound, Keystrokes &keys, QObject *parent = nullptr);

    // Starts the loop; it runs for the life of the program.
    void leggiseriale();
    bool attivo() const { return m_running; }
    // The port chosen in the window has changed.
    void portaCambiata();

    // The COM number in use (0: none chosen).
    int portaInUso() const { return m_porta; }
    bool occupato() const { return m_busy; }
    int righeLette() const { return m_righe; }
    Digitatore &digitatore() { return m_digitatore; }

    static constexpr int kRiprovaMs = 1000;
    // A reader sends a code for each card presented, a few a second at most: 64 lines is
    // more than an operator presents while the desktop's consent question is answered,
    // and as no line is longer than 256 bytes, 16 KiB is what 64 of them can take.
    // Beyond that the lines are a flood nobody can be waiting for.
    static constexpr int kMaxRigheInAttesa = 64;
    static constexpr qsizetype kMaxByteInAttesa = 16 * 1024;
    int righeInAttesa() const { return int(m_attesa.size()); }
    qsizetype byteInAttesa() const { return m_byteInAttesa; }
    // Lines left untyped because the queue was full or the desktop's question refused,
    // since the start.
    qint64 righeScartate() const { return m_scartate; }

signals:
    // A line has been handled to its end (shown, and typed where it is typed).
    void rigaGestita();
    // The port in use is open now.
    void portaAperta(int commPort);

private:
    void apri();
    void riprova();
    void portaPersa();
    void rigaLetta(const QByteArray &line);
    void accoda(const QByteArray &line);
    void avanza();
    void gestisciRiga(const QByteArray &line);
    void inviadati(const QByteArray &text);
    // Drops the lines waiting, noted in the log box.
    void scartaInAttesa();
    void fine();

    reader::ReaderLink &m_link;
    PlovekView &m_view;
    Sound &m_sound;
    Digitatore m_digitatore;
    QTimer m_riprova;
    int m_porta = 0;
    bool m_running = false;
    bool m_busy = false;
    int m_righe = 0;
    QQueue<QByteArray> m_attesa; // complete lines, CR included, oldest first
    qsizetype m_byteInAttesa = 0;
    qint64 m_scartate = 0;
    qint64 m_scartateOra = 0; // of the run of lines dropped now
    QByteArray m_primaScartata;
    QByteArray m_ultimaScartata;
};

} // namespace zorv::stations::plovek
