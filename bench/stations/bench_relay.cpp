// From the reader sending a card line to the relay frame arriving back at the reader:
// the emulator on a pseudo-terminal, the real serial port, the station's read loop and
// card check. The station waits 500 ms on purpose; the rest is the station's own time.
#include "reader/readerlink.h"
#include "registry/core/record.h"
#include "stations/core/leggitessere.h"
#include "stations/core/rele.h"

#include "platform/serial/qtserialport.h"
#include "platform/serial/serialport.h"
#include "platform/service.h"
#include "platform/sound/sound.h"
#include "tests/fakes/fakemessageboxes.h"
#include "tests/fakes/fakesound.h"
#include "tools/emulator/readeremulator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace zorv;
using namespace zorv::stations;

namespace {

class View : public ControlloView {
public:
    void mostraRiga(const QByteArray &) override {}
    void mostraEsito(const RisultatoControllo &) override {}
    void mostraGuasto(const QString &) override {}
    void registroVuoto() override {}
    void nessunaRisposta() override {}
    bool audio() const override { return false; }
};

void BM_CardToRelayFrame(benchmark::State &state)
{
    QTemporaryDir home, dir;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    FakeSound sound;
    FakeMessageBoxes boxes;
    ScopedService<MessageBoxes> boxService(&boxes);

    QByteArray all;
    for (int i = 1; i <= 9999; ++i) {
        registry::CustomerInput in;
        in.nome = "CLIENTE";
        in.accessi = "99999999999";
        in.numeroCarta = QByteArray::number(100000000000LL + i);
        in.relay = "1";
        in.citta = "ROMA";
        all += registry::Record::compose(in).bytes();
    }
    QFile f(dir.filePath(QStringLiteral("CLIENTI.DAT")));
    f.open(QIODevice::WriteOnly);
    f.write(all);
    f.close();

    emulator::ReaderEmulator reader;
    reader.start();
    reader.linkComPort(home.path(), 1);
    QtSerialPort serial;
    if (!serial.open(1, QStringLiteral("9600,n,8,1"))) {
        state.SkipWithError("port");
        return;
    }
    reader::ReaderLink port(&serial);
    View view;
    PortaCfg cfg;
    cfg.RitardoRipetizione = "0";
    cfg.TempoRele = 30;
    LeggiTessere loop(port, view, sound, dir.path(), cfg);
    loop.leggitessere();

    double worstMs = 0;
    for (auto _ : state) {
        QEventLoop wait;
        QElapsedTimer t;
        auto c = QObject::connect(&reader, &emulator::ReaderEmulator::frameReceived, &wait, [&](const QByteArray &fr) {
            if (fr.startsWith("C0"))
                wait.quit();
        });
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        t.start();
        reader.presentLine("100000009999"); // the last record
        wait.exec();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        QObject::disconnect(c);
        state.SetIterationTime(ms / 1000.0);
        worstMs = std::max(worstMs, ms);
        // Let the relay answer and the loop settle before the next card.
        QEventLoop settle;
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["over_500ms_worst"] = worstMs - LeggiTessere::kPausaMs;
}
BENCHMARK(BM_CardToRelayFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
