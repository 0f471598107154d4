#include "stations/core/leggitessere.h"

#include "platform/clock.h"
#include "platform/sound/sound.h"
#include "reader/frames.h"
#include "reader/readerlink.h"
#include "reader/rigalettore.h"
#include "stations/core/rele.h"

#include <QDir>

namespace zorv::stations {

LeggiTessere::LeggiTessere(reader::ReaderLink &link, ControlloView &view, Sound &sound, QString folder, PortaCfg cfg,
                           QObject *parent)
    : QObject(parent), m_link(link), m_linkAlive(&link), m_view(view), m_sound(sound), m_folder(std::move(folder)),
      m_cfg(std::move(cfg))
{
    connect(&m_link, &reader::ReaderLink::lineReceived, this, &LeggiTessere::rigaLetta);
    connect(&m_link, &reader::ReaderLink::noiseDropped, this, [this](const QString &nota) {
        if (m_running)
            m_view.mostraGuasto(nota);
    });
}

LeggiTessere::~LeggiTessere()
{
    // A loop that goes in the middle of a card leaves the lines to the next one.
    if (m_busy && m_linkAlive)
        m_link.release();
}

void LeggiTessere::leggitessere()
{
    m_running = true;
    m_link.listen();
}

void LeggiTessere::azzeraRiga()
{
    m_link.dropPartialLine();
}

void LeggiTessere::rigaLetta(const QByteArray &line)
{
    if (!m_running)
        return;
    m_busy = true;
    m_link.hold();
    gestisciRiga(line);
}

void LeggiTessere::fine()
{
    ++m_handled;
    m_busy = false;
    emit rigaGestita();
    // Whatever arrived meanwhile is next, in order.
    m_link.release();
}

void LeggiTessere::suona(const char *file, std::function<void()> then)
{
    if (!m_view.audio()) {
        then();
        return;
    }
    m_sound.play(QDir(m_folder).filePath(QString::fromLatin1(file)), std::move(then));
}

void LeggiTessere::gestisciRiga(const QByteArray &line)
{
    m_view.mostraRiga(line);
    if (!reader::formaCarta(line)) {
        fine();
        return;
    }
    const QByteArray code = line.left(12);

    // The same card again within the lock-out after its grant: only the buzzer.
    if (!m_stato.UltimaCarta.isEmpty() && code == m_stato.UltimaCarta && m_stato.OraUltimoAccesso
        && clock().elapsedMs() - *m_stato.OraUltimoAccesso < m_cfg.lockOutMs()) {
        QTimer::singleShot(kPausaMs, Qt::PreciseTimer, this, [this] {
            if (!m_link.send(reader::buzzerFrame(124, 50)))
                m_view.mostraGuasto(QStringLiteral("Porta COM chiusa: segnale acustico non inviato"));
            fine();
        });
        return;
    }

    const RisultatoControllo result = controllacarta(m_folder, code, m_stato);
    if (result.registroVuoto()) {
        m_view.registroVuoto();
        fine();
        return;
    }
    if (result.controllata())
        m_view.mostraEsito(result);
    for (const QString &g : result.guasti())
        m_view.mostraGuasto(g);
    if (result.rifiutata()) {
        suona("sco.wav", [this, result] { dopoControllo(result); });
        return;
    }
    dopoControllo(result);
}

void LeggiTessere::dopoControllo(const RisultatoControllo &result)
{
    using Esito = RisultatoControllo::Esito;
    if (result.esito == Esito::Scaduta) {
        suona("sca.wav", [this] { fine(); });
        return;
    }
    if (result.esito == Esito::Esaurito) {
        suona("esa.wav", [this] { fine(); });
        return;
    }
    if (result.esito == Esito::Autorizzato) {
        QTimer::singleShot(kPausaMs, Qt::PreciseTimer, this, &LeggiTessere::apriPorta);
        return;
    }
    fine();
}

void LeggiTessere::apriPorta()
{
    auto thenSound = [this] { suona("auto.wav", [this] { fine(); }); };
    QString problem;
    const auto rele = releDelConsenso(m_stato.PortaCliente, m_cfg.TempoRele, &problem);
    if (!problem.isEmpty())
        m_view.mostraGuasto(problem);
    if (!rele) {
        thenSound();
        return;
    }
    inviarele(
        m_link, *rele,
        [this, thenSound](EsitoRele esito) {
            if (esito == EsitoRele::Scaduto)
                m_view.nessunaRisposta();
            thenSound();
        },
        [this](const QString &t) { m_view.mostraGuasto(t); });
}

} // namespace zorv::stations
