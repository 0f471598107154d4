#pragma once

#include "reader/readerlink.h"
#include "stations/core/cardcheck.h"
#include "stations/core/portacfg.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace zorv {
class Sound;
}

namespace zorv::stations {

// What the access-control read loop shows and asks of its window.
class ControlloView {
public:
    virtual ~ControlloView() = default;
    // A line read from the reader, CR included (the log box).
    virtual void mostraRiga(const QByteArray &line) = 0;
    // The outcome of a card that was looked up, for the value labels.
    virtual void mostraEsito(const RisultatoControllo &result) = 0;
    // A failure the operator must see; the station goes on.
    virtual void mostraGuasto(const QString &text) = 0;
    // The registry is empty or missing: the operator is told, the card goes no further.
    // Whatever the reader sends meanwhile waits.
    virtual void registroVuoto() = 0;
    // The reader did not answer a relay frame in time: the operator is told.
    virtual void nessunaRisposta() = 0;
    // The "Audio" switch.
    virtual bool audio() const = 0;
};

// The read loop of the access-control station, on the lines of the reader link (a run too
// long for any line is dropped as garbage, with a word in the log box); while a card is
// handled (the check, the 500 ms waits, the relay answer, the sounds) the link holds the
// lines, so the next card waits in its place and is handled afterwards. A grant switches
// its door's relay here, with the relay time of porta.cfg. The sounds play on `sound`, which
// must outlive the loop.
class LeggiTessere : public QObject {
    Q_OBJECT
public:
    LeggiTessere(reader::ReaderLink &link, ControlloView &view, Sound &sound, QString folder, PortaCfg cfg,
                 QObject *parent = nullptr);
    ~LeggiTessere() override;

    // Starts taking lines (the port is already open).
    void leggitessere();
    // Drops a line cut short (the reader went away in the middle of it).
    void azzeraRiga();

    StatoStazione &stato() { return m_stato; }
    const StatoStazione &stato() const { return m_stato; }
    // True while a line is being handled.
    bool occupato() const { return m_busy; }
    // Lines handled so far (for tests and the benchmark).
    int righeGestite() const { return m_handled; }

    static constexpr int kPausaMs = 500;

signals:
    // A line has been handled to its end.
    void rigaGestita();

private:
    void rigaLetta(const QByteArray &line);
    void gestisciRiga(const QByteArray &line);
    void dopoControllo(const RisultatoControllo &result);
    void apriPorta();
    void fine();
    void suona(const char *file, std::function<void()> then);

    reader::ReaderLink &m_link;
    QPointer<reader::ReaderLink> m_linkAlive;
    ControlloView &m_view;
    Sound &m_sound;
    QString m_folder;
    PortaCfg m_cfg;
    StatoStazione m_stato;
    bool m_running = false;
    bool m_busy = false;
    int m_handled = 0;
};

} // namespace zorv::stations
