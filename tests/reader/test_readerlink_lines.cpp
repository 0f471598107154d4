// The lines a station handles and its answer wait, on a pseudo-terminal with the real
// serial port: what the reader sends on its own reaches the station whole and in order,
// also around a relay frame's answer wait and while the station holds the lines.
#include "tests/reader/linkfixture.h"

#include "reader/frames.h"

#include <QSignalSpy>

using namespace zorv;
using namespace zorv::reader;
using zorv::test::PtyReader;
using zorv::test::waitUntil;

namespace {

const QByteArray kA = "AAAAAAAAAAAA";
const QByteArray kB = "BBBBBBBBBBBB";

class Lines : public PtyReader {
protected:
    void SetUp() override
    {
        PtyReader::SetUp();
        ASSERT_TRUE(openPort());
        link = std::make_unique<ReaderLink>(&port);
        QObject::connect(link.get(), &ReaderLink::lineReceived, [this](const QByteArray &l) { lines.append(l); });
        QObject::connect(link.get(), &ReaderLink::noiseDropped, [this](const QString &n) { notes.append(n); });
        link->listen();
    }
    void TearDown() override
    {
        link.reset();
        PtyReader::TearDown();
    }
    // Writes all of `bytes`, as fast as the terminal takes them.
    void send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qint64 n = reader.sendRaw(bytes.mid(done));
            done += qMax<qint64>(0, n);
            if (done < bytes.size())
                QCoreApplication::processEvents();
        }
    }
    bool linesAtLeast(qsizetype n, int ms = 3000)
    {
        return waitUntil([&] { return lines.size() >= n; }, ms);
    }

    std::unique_ptr<ReaderLink> link;
    QList<QByteArray> lines;
    QStringList notes;
};

TEST_F(Lines, LineThatNeverEndsIsDroppedAsNoiseAndTheNextLineComesWhole)
{
    send(QByteArray(100000, 'x'));
    ASSERT_TRUE(waitUntil([&] { return !notes.isEmpty(); }));
    QTest::qWait(100);
    EXPECT_TRUE(lines.isEmpty());
    // What is left of the run after the last whole 256 bytes starts the next line.
    reader.sendRaw(QByteArray(256 - 100000 % 256, 'y') + kA + "\r");
    ASSERT_TRUE(linesAtLeast(1));
    EXPECT_EQ(lines, QList<QByteArray>{kA + "\r"});
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("senza fine riga")));
    EXPECT_TRUE(notes[1].contains(QString::number(100000 + 256 - 100000 % 256)));
}

TEST_F(Lines, BurstArrivesWholeAndInOrder)
{
    QList<QByteArray> sent;
    QByteArray burst;
    for (int i = 0; i < 2000; ++i) {
        sent.append(QByteArray::number(100000000000LL + i) + "\r");
        burst += sent.last();
    }
    send(burst);
    ASSERT_TRUE(linesAtLeast(sent.size(), 10000));
    EXPECT_EQ(lines, sent);
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(Lines, HeldLinesWaitAndFollowInOrderOnRelease)
{
    link->hold();
    reader.sendRaw(kA + "\r" + kB + "\r");
    QTest::qWait(300);
    EXPECT_TRUE(lines.isEmpty());
    // Bytes wait in the port, up to the bound.
    EXPECT_EQ(port.readBufferLimit(), ReadBufferLimit);
    EXPECT_EQ(port.bytesWaiting(), 26);
    link->release();
    ASSERT_TRUE(linesAtLeast(2));
    EXPECT_EQ(lines, (QList<QByteArray>{kA + "\r", kB + "\r"}));
}

TEST_F(Lines, CardDuringTheRelayAnswerWaitIsHandedOverAfterItInOrder)
{
    reader.setDelay(QStringLiteral("RELAY"), 300);
    bool answered = false;
    QByteArray answer;
    qsizetype linesAtAnswer = -1;
    link->sendAndWait(relayFrameByte(1, 30), [&](bool ok, const QByteArray &a) {
        answered = ok;
        answer = a;
        linesAtAnswer = lines.size();
    });
    ASSERT_TRUE(waitUntil([&] { return !reader.frames().isEmpty(); }));
    reader.presentLine(kA);
    reader.presentLine(kB);
    ASSERT_TRUE(waitUntil([&] { return !link->waiting(); }, 3000));
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, "OK");
    EXPECT_EQ(linesAtAnswer, 0);
    ASSERT_TRUE(linesAtLeast(2));
    EXPECT_EQ(lines, (QList<QByteArray>{kA + "\r", kB + "\r"}));
}

TEST_F(Lines, ReaderThatGoesAwayEndsTheAnswerWaitAndLeavesNoHalfLine)
{
    reader.withhold(QStringLiteral("RELAY"));
    reader.sendRaw("AAAAAA");
    QTest::qWait(100);
    std::optional<bool> answered;
    link->sendAndWait(relayFrameByte(2, 30), [&](bool ok, const QByteArray &) { answered = ok; }, 500);
    reader.unplug();
    ASSERT_TRUE(waitUntil([&] { return !port.isOpen(); }));
    EXPECT_FALSE(link->isOpen());
    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }, 3000));
    EXPECT_FALSE(*answered);
    // The station drops the cut line; a reader back on the port starts afresh.
    link->dropPartialLine();
    emulator::ReaderEmulator again;
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.linkComPort(home.path(), 1));
    ASSERT_TRUE(openPort());
    link->listen();
    again.presentLine(kB);
    ASSERT_TRUE(linesAtLeast(1));
    EXPECT_EQ(lines, QList<QByteArray>{kB + "\r"});
    port.close();
}

} // namespace
