// The access-control station against the reader emulator on a pseudo-terminal, through
// the real serial port.
#include "reader/readerlink.h"
#include "stations/controllo/controllowindow.h"
#include "tests/stations/fixtures.h"

#include "platform/serial/qtserialport.h"
#include "platform/serial/serialport.h"
#include "platform/service.h"
#include "platform/sound/sound.h"
#include "platform/widgets/qtmessages.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakemessageboxes.h"
#include "tests/fakes/fakesound.h"
#include "tests/fakes/faketrayicon.h"
#include "tools/emulator/readeremulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>

using namespace zorv;
using namespace zorv::stations;
using namespace zorv::test;
namespace fields = zorv::registry::fields;

namespace {

const QByteArray kCarta = "123456789012";
const QByteArray kSeconda = "222222222222";
constexpr int kCom = 7;
const QString kVuoto = QStringLiteral("File anagrafiche Vuoto o inesistente !");

// The boxes as the programs show them: a QMessageBox with an event loop of its own. Each
// one is handed to `seen` from inside that loop, once it runs.
class OnScreenBoxes : public QObject {
public:
    explicit OnScreenBoxes(std::function<void(QMessageBox *)> seen) : m_seen(std::move(seen)), m_service(&m_boxes)
    {
        qApp->installEventFilter(this);
    }
    ~OnScreenBoxes() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QTimer::singleShot(0, box, [this, box] { m_seen(box); });
        return false;
    }

private:
    std::function<void(QMessageBox *)> m_seen;
    QtMessageBoxes m_boxes;
    ScopedService<MessageBoxes> m_service;
};

void answer(QMessageBox *box, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    box->button(button)->click();
}

// Runs `then` once `port` holds at least `bytes` bytes (and `alsoWhen`, if given, holds), or
// after `limitMs` without them.
void onceWaiting(SerialPort &port, int bytes, int limitMs, QObject *context, std::function<void()> then,
                 std::function<bool()> alsoWhen = {})
{
    auto *check = new QTimer(context);
    QElapsedTimer since;
    since.start();
    QObject::connect(check, &QTimer::timeout, context, [=, &port, then = std::move(then)]() mutable {
        const bool ready = port.bytesWaiting() >= bytes && (!alsoWhen || alsoWhen());
        if (!ready && since.elapsed() < limitMs)
            return;
        check->stop();
        check->deleteLater();
        then();
    });
    check->start(10);
}

class Reader : public ::testing::Test {
protected:
    Reader() : clockService(&clock), boxService(&boxes)
    {
        clock.setNow(QDateTime(QDate(2026, 3, 7), QTime(18, 30, 15)));
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        EXPECT_TRUE(emulator.start());
        EXPECT_TRUE(emulator.linkComPort(home.path(), kCom));
        folder.write(QStringLiteral("porta.cfg"), portaCfg("5", "30", "A", QByteArray::number(kCom)));
    }
    ~Reader() override
    {
        delete window;
    }
    // A window on a real port of its own, which goes with it.
    ControlloWindow *make()
    {
        auto *port = new QtSerialPort;
        window = new ControlloWindow({*port, sound, icons}, folder.path());
        port->setParent(window);
        return window;
    }
    ControlloWindow &started()
    {
        make();
        EXPECT_TRUE(window->Form_Load());
        EXPECT_TRUE(waitUntil([&] { return window->link().isOpen() || !ended.isEmpty(); }, 3000));
        EXPECT_TRUE(ended.isEmpty());
        return *window;
    }
    bool handled(int n, int timeoutMs = 4000)
    {
        return waitUntil([&] { return window->loop()->righeGestite() >= n; }, timeoutMs);
    }
    QByteArray mov() const { return folder.read(QStringLiteral("mov.txt")); }

    FakeClock clock;
    ScopedService<Clock> clockService;
    FakeSound sound;
    FakeMessageBoxes boxes;
    ScopedService<MessageBoxes> boxService;
    Maker<TrayIcon> icons = noNotificationArea();
    TempFolder home;
    TempFolder folder;
    emulator::ReaderEmulator emulator;
    QList<int> ended;
    ProgramEnd end{[this](int code) { ended.append(code); }};
    ScopedService<ProgramEnd> endService{&end};
    ControlloWindow *window = nullptr;
};

TEST_F(Reader, GrantedCardEndToEnd)
{
    const auto before = cliente("ROSSI MARIO", kCarta, "12", "41", "1");
    scriviRegistro(folder, {cliente("ALTRO", "999999999999", "3", "0", "2"), before});
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1));

    EXPECT_EQ(emulator.received(), QByteArray("C0") + char(30) + "1\r");
    QByteArray expected = before.bytes();
    expected.replace(fields::Accessi.offset, 15, QByteArray("11").leftJustified(15, ' '));
    expected.replace(fields::AccessiEffettuati.offset, 30, QByteArray("42").leftJustified(30, ' '));
    EXPECT_EQ(recordDi(folder, 2), expected);
    EXPECT_EQ(mov(), QByteArray("\"0002\",\"ROSSI MARIO\",\"123456789012\",\"1\",\"07/03/2026\",\"18:30:15\",\"Autorizzato\"\r\n"));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0], QDir(folder.path()).filePath(QStringLiteral("auto.wav")));
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The reader's "OK" was the relay answer, not a line of the log box.
    EXPECT_EQ(window->Text1->toPlainText(), QString::fromLatin1(kCarta));
}

TEST_F(Reader, RepeatWithinTheLockOutOnlyBuzzes)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "12", "41", "2")});
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1));
    clock.advanceMs(1000);
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(2));
    ASSERT_TRUE(waitUntil([&] { return emulator.frames().size() == 2; }));
    EXPECT_EQ(emulator.frames(), (QList<QByteArray>{QByteArray("B3") + char(30) + "1", QByteArray("BZ") + char(124) + char(50)}));
    EXPECT_EQ(mov().count('\n'), 1);
    EXPECT_EQ(registry::Record(recordDi(folder, 1)).trimmed(fields::Accessi), "11");
}

TEST_F(Reader, RefusalsAreLoggedEveryTime)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "D06-03-2026", "4", "1")});
    started();
    emulator.presentLine(kCarta);
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(2));
    EXPECT_TRUE(emulator.received().isEmpty());
    EXPECT_EQ(mov(), QByteArray("\"0001\",\"ROSSI MARIO\",\"123456789012\",\"1\",\"07/03/2026\",\"18:30:15\",\"Carta Scaduta\"\r\n")
                         .repeated(2));
    EXPECT_EQ(sound.played.size(), 2);
}

TEST_F(Reader, DoorThreeSendsNoRelay)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "3")});
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1));
    QTest::qWait(100);
    EXPECT_TRUE(emulator.received().isEmpty());
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(mov().endsWith("\"Autorizzato\"\r\n"));
}

TEST_F(Reader, OnlyThirteenCharacterLinesAreCards)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "1")});
    started();
    emulator.presentLine("12345678901");
    emulator.presentLine("12345678901234");
    ASSERT_TRUE(handled(2));
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("12345678901\n12345678901234"));
    EXPECT_TRUE(mov().isEmpty());
    EXPECT_TRUE(emulator.received().isEmpty());
}

TEST_F(Reader, RelayAnswerTimeOut)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "1")});
    emulator.withhold(QStringLiteral("RELAY"));
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1, 8000));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Timeout No answer from Zorv900"));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].endsWith(QStringLiteral("auto.wav")));
}

TEST_F(Reader, RelayButtonWhileCardsArrive)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "2")});
    emulator.setDelay(QStringLiteral("RELAY"), 300);
    auto &w = started();
    QTest::mouseClick(w.Command4, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !emulator.frames().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !w.link().waiting(); }));
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1));
    EXPECT_EQ(emulator.frames(), (QList<QByteArray>{QByteArray("C0") + char(30) + "1", QByteArray("B3") + char(30) + "1"}));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(Reader, CardDuringTheRelayAnswerIsHandledAfterIt)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "1"), cliente("BIANCHI ANNA", "222222222222", "5", "0", "2")});
    emulator.setDelay(QStringLiteral("RELAY"), 300);
    // The second card is presented 50 ms after the first card's relay frame, before the "OK".
    QObject::connect(&emulator, &emulator::ReaderEmulator::frameReceived, &emulator, [this](const QByteArray &frame) {
        if (frame.startsWith("C0"))
            QTimer::singleShot(50, &emulator, [this] { emulator.presentLine("222222222222"); });
    });
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(2, 8000));
    const QList<QByteArray> lines = mov().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("\"0001\",\"ROSSI MARIO\"")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("\"0002\",\"BIANCHI ANNA\"")) << lines[1].toStdString();
    EXPECT_EQ(emulator.frames(), (QList<QByteArray>{QByteArray("C0") + char(30) + "1", QByteArray("B3") + char(30) + "1"}));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("123456789012\n222222222222"));
}

// A line that never ends (noise, a reader at the wrong speed): megabytes of it and then a
// card. The card opens the door after its half second, memory stays as it was, and the
// log box holds short lines only.
TEST_F(Reader, CardAfterMegabytesWithoutCr)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "1")});
    auto &w = started();
    for (int i = 0; i < 3; ++i)
        emulator.presentLine("PRIMA " + QByteArray::number(i));
    ASSERT_TRUE(handled(3));

    const QByteArray noise = zorv::emulator::noiseWithoutCr(8 << 20);
    QElapsedTimer since;
    since.start();
    std::atomic<qint64> cardFromNs {-1}; // the card's line starts going out
    std::atomic<qint64> lineAtNs {-1};   // it is all in the terminal
    std::atomic<bool> fed {false};
    qint64 frameAtNs = -1;
    QObject::connect(&emulator, &emulator::ReaderEmulator::frameReceived, &emulator, [&](const QByteArray &frame) {
        if (frame.startsWith("C0") && frameAtNs < 0)
            frameAtNs = since.nsecsElapsed();
    });
    const qint64 before = zorv::emulator::residentKiB();
    qint64 peak = before;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, zorv::emulator::residentKiB()); });
    sample.start(5);

    std::thread reader([&] {
        if (!emulator.feed(noise, 20000))
            return;
        cardFromNs = since.nsecsElapsed();
        if (emulator.feed(kCarta + "\r")) {
            lineAtNs = since.nsecsElapsed();
            fed = true;
        }
    });
    const bool opened = waitUntil([&] { return frameAtNs >= 0; }, 60000);
    reader.join();
    sample.stop();
    ASSERT_TRUE(fed);
    ASSERT_TRUE(opened);
    // The half second is the station's own; the rest is generous against a loaded machine
    // (the figure itself is in the benchmark).
    EXPECT_GE(double(frameAtNs - cardFromNs) / 1e6, LeggiTessere::kPausaMs - 5);
    EXPECT_LT(double(frameAtNs - lineAtNs) / 1e6, 3000);
    EXPECT_LT(peak - before, 4 * 1024) << "KiB more while 8 MiB came in";

    ASSERT_TRUE(handled(4));
    EXPECT_TRUE(mov().endsWith("\"Autorizzato\"\r\n"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Autorizzato"));
    const QStringList shown = w.Text1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown.last(), QString::fromLatin1(kCarta));
    EXPECT_TRUE(shown[3].contains(QStringLiteral("senza fine riga"))) << shown[3].toStdString();
    EXPECT_TRUE(shown[4].contains(QString::number(8 << 20))) << shown[4].toStdString();
    for (QTextBlock b = w.Text1->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.length(), StationWindow::kMaxCaratteri + 1);

    // With the window on screen, a picture of it for a person to look at.
    const QByteArray picture = qgetenv("ZORV900_PICTURE");
    if (!picture.isEmpty()) {
        w.show();
        QTest::qWait(300);
        w.grab().save(QString::fromLocal8Bit(picture));
    }
}

TEST_F(Reader, EmptyRegistry)
{
    folder.write(QStringLiteral("CLIENTI.DAT"), {});
    started();
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(1));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("File anagrafiche Vuoto o inesistente !"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("mov.txt"))));
}

// A card presented while a box is up, the empty registry's own or one that was already up
// when the first card came, is handled as soon as that box is answered, with no later card.
TEST_F(Reader, CardPresentedDuringABoxIsHandledRightAfterOk)
{
    enum class Under { Nothing, RelayTimeOut, QuitQuestion };
    const struct {
        const char *name;
        Under under;
        QString outerText;
    } cases[] = {
        {"no other box", Under::Nothing, {}},
        {"under the relay time-out box", Under::RelayTimeOut, QStringLiteral("Timeout No answer from Zorv900")},
        {"under the quit question", Under::QuitQuestion, QStringLiteral("Lasciare il programma ?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        delete window;
        window = nullptr;
        emulator.resetReplies();
        if (c.under == Under::RelayTimeOut)
            emulator.withhold(QStringLiteral("RELAY"));
        auto &w = started();
        SerialPort &comm = *w.link().port();
        QSignalSpy arrivals(&comm, &SerialPort::readyRead);

        QStringList seen;
        QPointer<QMessageBox> outer;
        int arrivalsWhileUp = -1;
        QString logWhileUp;
        int waitingWhileUp = -1;
        QElapsedTimer sinceOk;
        qint64 okToNextMs = -1;
        OnScreenBoxes onScreen([&](QMessageBox *box) {
            seen.append(box->text());
            if (box->text() != kVuoto) {
                outer = box;
                emulator.presentLine(kCarta);
                return;
            }
            if (seen.count(kVuoto) == 1) {
                const int before = int(arrivals.count());
                emulator.presentLine(kSeconda);
                // The bytes can be counted as waiting a moment before the port's signal
                // for them has been delivered.
                onceWaiting(
                    comm, 13, 5000, box,
                    [&, box, before] {
                        arrivalsWhileUp = int(arrivals.count()) - before;
                        logWhileUp = w.Text1->toPlainText();
                        waitingWhileUp = comm.bytesWaiting();
                        sinceOk.start();
                        answer(box);
                    },
                    [&, before] { return arrivals.count() > before; });
                return;
            }
            okToNextMs = sinceOk.elapsed();
            answer(box);
            if (outer)
                QTimer::singleShot(0, outer, [&] { answer(outer, c.under == Under::QuitQuestion ? QMessageBox::No : QMessageBox::Ok); });
        });

        switch (c.under) {
        case Under::Nothing:
            emulator.presentLine(kCarta);
            break;
        case Under::RelayTimeOut:
            QTest::mouseClick(w.Command4, Qt::LeftButton);
            break;
        case Under::QuitQuestion:
            QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.Command3, Qt::LeftButton); });
            break;
        }
        ASSERT_TRUE(handled(2, 12000));
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 3000));

        QStringList expected{kVuoto, kVuoto};
        if (!c.outerText.isEmpty())
            expected.prepend(c.outerText);
        EXPECT_EQ(seen, expected);
        // While the box was up the port told of the second card, and it stayed waiting there.
        EXPECT_GE(arrivalsWhileUp, 1);
        EXPECT_EQ(waitingWhileUp, 13);
        EXPECT_EQ(logWhileUp, QString::fromLatin1(kCarta));
        EXPECT_EQ(w.Text1->toPlainText(), QString::fromLatin1(kCarta + "\n" + kSeconda));
        ASSERT_GE(okToNextMs, 0);
        EXPECT_LT(okToNextMs, 2000);
        std::cout << "[ measured ] " << c.name << ": OK to the next card's box " << okToNextMs << " ms" << std::endl;
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("mov.txt"))));
        EXPECT_TRUE(ended.isEmpty());
    }
}

// The registry is put in place while its box is up and a customer's card is presented
// meanwhile: once the box is answered, that card opens its door after the half second, and
// its line in mov.txt carries the time it was handled.
TEST_F(Reader, CustomerCardDuringTheEmptyRegistryBoxOpensItsDoorRightAfterOk)
{
    auto &w = started();
    SerialPort &comm = *w.link().port();
    QElapsedTimer sinceOk;
    qint64 okToFrameMs = -1;
    QByteArray movAtFrame;
    QObject::connect(&emulator, &emulator::ReaderEmulator::frameReceived, &emulator, [&](const QByteArray &frame) {
        if (frame.startsWith("C0") && okToFrameMs < 0) {
            okToFrameMs = sinceOk.elapsed();
            movAtFrame = mov();
        }
    });
    int boxesSeen = 0;
    bool movWhileUp = true;
    OnScreenBoxes onScreen([&](QMessageBox *box) {
        if (++boxesSeen > 1) {
            answer(box);
            return;
        }
        scriviRegistro(folder, {cliente("ROSSI MARIO", kSeconda, "5", "0", "1")});
        emulator.presentLine(kSeconda);
        onceWaiting(comm, 13, 5000, box, [&, box] {
            movWhileUp = QFile::exists(folder.file(QStringLiteral("mov.txt")));
            clock.setNow(QDateTime(QDate(2026, 3, 7), QTime(18, 30, 37)));
            sinceOk.start();
            answer(box);
        });
    });
    emulator.presentLine(kCarta);
    ASSERT_TRUE(handled(2, 8000));

    EXPECT_EQ(boxesSeen, 1);
    EXPECT_FALSE(movWhileUp);
    ASSERT_GE(okToFrameMs, 0);
    EXPECT_GE(okToFrameMs, LeggiTessere::kPausaMs - 5);
    EXPECT_LT(okToFrameMs, LeggiTessere::kPausaMs + 2000);
    std::cout << "[ measured ] OK to the relay frame of the card presented during the box " << okToFrameMs << " ms"
              << std::endl;
    EXPECT_EQ(emulator.frames(), QList<QByteArray>{QByteArray("C0") + char(30) + "1"});
    const QByteArray line = "\"0001\",\"ROSSI MARIO\",\"222222222222\",\"1\",\"07/03/2026\",\"18:30:37\",\"Autorizzato\"\r\n";
    EXPECT_EQ(movAtFrame, line);
    EXPECT_EQ(mov(), line);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Autorizzato"));
}

TEST_F(Reader, PortMissingAtStart)
{
    folder.write(QStringLiteral("porta.cfg"), portaCfg("5", "30", "A", "199"));
    make();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 3000));
    EXPECT_EQ(boxes.last().text, QStringLiteral("Errore sulla porta COM, non posso avviare il programma!"));
}

TEST_F(Reader, ReaderUnpluggedAndBack)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "0", "1")});
    auto &w = started();
    emulator.unplug();
    ASSERT_TRUE(waitUntil([&] { return !w.link().isOpen(); }, 3000));
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(w.Text1->toPlainText().contains(QStringLiteral("lettore scollegato")));
    // The reader comes back on a new terminal behind the same COM link.
    emulator::ReaderEmulator again;
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.linkComPort(home.path(), kCom));
    ASSERT_TRUE(waitUntil([&] { return w.link().isOpen(); }, ControlloWindow::kRiprovaMs + 3000));
    again.presentLine(kCarta);
    ASSERT_TRUE(handled(1));
    EXPECT_EQ(again.received(), QByteArray("C0") + char(30) + "1\r");
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
