// The link's line waits, on a port in memory and a clock moved by hand.

#include "platform/service.h"
#include "reader/readerlink.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakeserialport.h"
#include "tests/support/testsupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace zorv;
using namespace zorv::reader;
using zorv::test::waitUntil;

namespace {

class LineWait : public ::testing::Test {
protected:
    LineWait() : clockService(&fakeClock) { port.open(); }

    // Waits for lines one after the other, as a monitor does, until `more` says no.
    void follow(ReaderLink::LineTake take, qint64 limitMs = NoDeadline)
    {
        const qint64 deadline = limitMs == NoDeadline ? NoDeadline : fakeClock.elapsedMs() + limitMs;
        ASSERT_TRUE(link.awaitLine(deadline, take, [this, take, limitMs](const Reply &r) {
            replies.append(r);
            if (r.complete() && more())
                follow(take, limitMs);
        }));
    }
    QByteArrayList texts() const
    {
        QByteArrayList all;
        for (const Reply &r : replies)
            all.append(r.text);
        return all;
    }

    FakeClock fakeClock;
    ScopedService<Clock> clockService;
    FakeSerialPort port;
    ReaderLink link{&port};
    QList<Reply> replies;
    std::function<bool()> more = [] { return true; };
};

} // namespace

TEST_F(LineWait, ABurstIsHandedOverWholeBeforeThePortSignalReturns)
{
    struct Case {
        ReaderLink::LineTake take;
        QByteArrayList lines;
    };
    const Case cases[] = {
        {ReaderLink::LineTake::Byte, {"ONE", "TWO", "THREE"}},
        {ReaderLink::LineTake::Line, {"ONE\r", "TWO\r", "THREE\r"}},
    };
    for (const Case &c : cases) {
        replies.clear();
        follow(c.take);
        port.receive("ONE\rTWO\rTHREE\rPART");
        // The last byte taken and every line handed over in the same turn of the loop.
        ASSERT_TRUE(waitUntil([&] { return port.bytesWaiting() == 0; }, 2000));
        EXPECT_EQ(texts(), c.lines);
        EXPECT_EQ(link.linePartial(), "PART");
        link.cancelLine();
        EXPECT_FALSE(link.isAwaitingLine());
    }
}

TEST_F(LineWait, DoneNeverRunsInsideTheCallEvenWithALineWaiting)
{
    port.receive("EARLY\r");
    QTest::qWait(10);
    follow(ReaderLink::LineTake::Byte);
    EXPECT_TRUE(replies.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }, 2000));
    EXPECT_EQ(texts(), QByteArrayList{"EARLY"});
}

TEST_F(LineWait, ALateLineEndsTheWaitAndWhatFollowsStaysInThePort)
{
    follow(ReaderLink::LineTake::Byte, 1000);
    port.receive("HALF");
    ASSERT_TRUE(waitUntil([&] { return port.bytesWaiting() == 0; }, 2000));
    fakeClock.advanceMs(1000);
    port.receive("\rNEXT\r");
    ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }, 2000));
    EXPECT_EQ(replies.first().status, Reply::TimedOut);
    EXPECT_EQ(replies.first().text, "HALF");
    EXPECT_EQ(port.bytesWaiting(), 6);
    EXPECT_FALSE(link.isAwaitingLine());
}

TEST_F(LineWait, RecheckingTheDeadlineEndsTheWaitAtOnce)
{
    follow(ReaderLink::LineTake::Byte, 1000);
    fakeClock.advanceMs(999);
    link.recheckDeadline();
    EXPECT_TRUE(replies.isEmpty());
    fakeClock.advanceMs(1);
    link.recheckDeadline();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().status, Reply::TimedOut);
}

TEST_F(LineWait, ClosingThePortEndsTheWaitAtOnce)
{
    follow(ReaderLink::LineTake::Line);
    port.close();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().status, Reply::Closed);
}

TEST_F(LineWait, ACommandTakesTheLineOverAndTheMonitorHearsOfItLater)
{
    follow(ReaderLink::LineTake::Line);
    port.onWrite = [&](const QByteArray &frame) {
        if (frame == "GETC\r")
            port.receive("C1\r");
    };
    std::optional<Reply> answer;
    ASSERT_TRUE(link.exchange("GETC", true, [&](const Reply &r) { answer = r; }));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_FALSE(link.isAwaitingLine());
    // No line wait while the command runs.
    EXPECT_FALSE(link.awaitLine(NoDeadline, ReaderLink::LineTake::Line, [](const Reply &) {}));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value() && !replies.isEmpty(); }, 2000));
    EXPECT_EQ(replies.first().status, Reply::Cancelled);
    EXPECT_EQ(answer->text, "C1");
}

TEST_F(LineWait, LinesNotTakenStayForTheNextReplyWait)
{
    more = [] { return false; }; // one line, then stop as a monitor does
    follow(ReaderLink::LineTake::Line);
    port.receive("ONE\rTWO\r");
    ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }, 2000));
    EXPECT_EQ(texts(), QByteArrayList{"ONE\r"});
    std::optional<Reply> next;
    ASSERT_TRUE(link.awaitReply(fakeClock.elapsedMs() + 1000, [&](const Reply &r) { next = r; }));
    ASSERT_TRUE(waitUntil([&] { return next.has_value(); }, 2000));
    EXPECT_EQ(next->text, "TWO");
}

TEST_F(LineWait, RunsWithoutCrAreDroppedAndNoted)
{
    QStringList notes;
    ASSERT_TRUE(link.awaitLine(NoDeadline, ReaderLink::LineTake::Line,
                               [this](const Reply &r) { replies.append(r); },
                               [&](const QString &n) { notes.append(n); }));
    port.receive(QByteArray(600, 'x') + "\r");
    ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }, 2000));
    EXPECT_EQ(texts(), QByteArrayList{QByteArray(600 - 512, 'x') + "\r"});
    EXPECT_EQ(notes, (QStringList{"dati dal lettore senza fine riga (oltre 256 byte): scartati",
                                  "scartati in tutto 512 byte senza fine riga"}));
}
