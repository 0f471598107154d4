// Keystrokes through the desktop portal's remote-desktop session, on a portal in memory:
// the session's states, the consent kept by its token, refusals, a session the desktop
// ends, and a line that waits for the session.

#include "platform/keys/desktopkeystrokes.h"
#include "platform/keys/portalkeystrokes.h"
#include "platform/service.h"
#include "stations/plovek/core/digitatore.h"
#include "stations/plovek/core/plovekini.h"
#include "tests/fakes/fakekeystrokes.h"
#include "tests/fakes/fakeportal.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace zorv;
using Outcome = RemoteDesktopPortal::Outcome;

namespace {

class PortalKeysTest : public ::testing::Test {
protected:
    QString tokenPath() const { return home.path() + QStringLiteral("/zorv900/plovek-typing.token"); }
    QByteArray storedToken() const { return home.read(QStringLiteral("zorv900/plovek-typing.token")); }

    // prepare() and its answer.
    std::optional<bool> open(PortalKeystrokes &keys)
    {
        std::optional<bool> result;
        keys.prepare([&](bool ok) { result = ok; });
        test::waitUntil([&] { return result.has_value(); });
        return result;
    }

    test::TempFolder home;
    FakeRemoteDesktopPortal portal;
};

} // namespace

TEST_F(PortalKeysTest, OpensOneKeyboardSessionAndSendsEachKeyAsItsKeysym)
{
    PortalKeystrokes keys(portal, tokenPath());
    EXPECT_FALSE(keys.ready());
    EXPECT_FALSE(keys.typeChar(U'A')) << "nothing is sent before the session is open";
    // Two asks while the first is under way make one session.
    int answers = 0;
    keys.prepare([&](bool ok) { answers += ok; });
    ASSERT_EQ(open(keys), true);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(portal.calls, QStringList({"CreateSession", "SelectDevices /session/1", "Start /session/1"}));
    EXPECT_EQ(portal.selectOptions, (QVariantMap{{"types", QVariant::fromValue(uint(1))}}))
        << "a version 1 portal gets no persist options";
    ASSERT_TRUE(keys.ready());

    EXPECT_TRUE(keys.typeChar(U'A'));
    EXPECT_TRUE(keys.typeChar(U'\u20ac'));
    EXPECT_TRUE(keys.typeChar(U'\u02c6'));
    EXPECT_TRUE(keys.pressKey(Key::Tab));
    EXPECT_TRUE(keys.pressKey(Key::F12));
    EXPECT_TRUE(keys.pressKey(Key::Enter));
    // Shift alone first: the compositor drops the first key of a session. An upper-case
    // letter is its lower-case key inside a Shift of its own.
    EXPECT_EQ(portal.pressed(), QStringList({"ffe1", "ffe2", "61", "20ac", "10002c6", "ff09", "ffc9", "ff0d"}));
    ASSERT_EQ(portal.keys.size(), 16);
    EXPECT_EQ(portal.keys.mid(2, 4), QStringList({"+ffe2 /session/1", "+61 /session/1", "-61 /session/1",
                                                  "-ffe2 /session/1"}));
    // Each other key is released right after it is pressed, on the session opened.
    for (int i = 0; i < portal.keys.size(); i += 2) {
        if (i == 2 || i == 4)
            continue;
        EXPECT_EQ(portal.keys[i + 1], QString(portal.keys[i]).replace(0, 1, '-')) << i;
        EXPECT_TRUE(portal.keys[i].endsWith(" /session/1"));
    }
    EXPECT_FALSE(keys.typeChar(U'\r')) << "a control character has no key";
    EXPECT_FALSE(QFile::exists(tokenPath())) << "a version 1 portal hands out no token";
    // Prepared again while open: answered at once, nothing asked of the portal.
    bool again = false;
    keys.prepare([&](bool ok) { again = ok; });
    EXPECT_TRUE(again);
    EXPECT_EQ(portal.sessions, 1);
}

TEST_F(PortalKeysTest, KeepsTheConsentWithEachNewTokenOnAVersion2Portal)
{
    portal.portalVersion = 2;
    PortalKeystrokes keys(portal, tokenPath());
    portal.nextToken = QStringLiteral("token-1");
    ASSERT_EQ(open(keys), true);
    EXPECT_EQ(portal.selectOptions,
              (QVariantMap{{"types", QVariant::fromValue(uint(1))}, {"persist_mode", QVariant::fromValue(uint(2))}}))
        << "no token yet";
    EXPECT_EQ(storedToken(), "token-1\n");

    // The desktop ends the session; the next one comes with the token, and the token
    // handed out then replaces it (a token serves once).
    portal.closeFromDesktop(QStringLiteral("/session/1"));
    portal.nextToken = QStringLiteral("token-2");
    ASSERT_EQ(open(keys), true);
    EXPECT_EQ(portal.selectOptions.value("restore_token").toString(), "token-1");
    EXPECT_EQ(storedToken(), "token-2\n");
    EXPECT_EQ(QDir(home.path() + "/zorv900").entryList(QDir::Files), QStringList({"plovek-typing.token"}))
        << "nothing left beside it";

    // A later run starts from the stored token.
    PortalKeystrokes nextRun(portal, tokenPath());
    portal.nextToken = QStringLiteral("token-3");
    ASSERT_EQ(open(nextRun), true);
    EXPECT_EQ(portal.selectOptions.value("restore_token").toString(), "token-2");
    EXPECT_EQ(storedToken(), "token-3\n");
}

TEST_F(PortalKeysTest, ARefusalOrFailureClosesTheSessionAndTheNextAskTriesAgain)
{
    struct Case {
        const char *name;
        Outcome create, start;
        const char *words;
        QStringList calls;
    };
    const Case cases[] = {
        {"dialog refused", Outcome::Ok, Outcome::Refused, "not allowed",
         {"CreateSession", "SelectDevices /session/1", "Start /session/1", "Close /session/1"}},
        {"start failed", Outcome::Ok, Outcome::Failed, "could not open a typing session",
         {"CreateSession", "SelectDevices /session/1", "Start /session/1", "Close /session/1"}},
        {"no session", Outcome::Failed, Outcome::Ok, "could not open a typing session", {"CreateSession"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRemoteDesktopPortal p;
        PortalKeystrokes keys(p, tokenPath());
        QSignalSpy notices(&keys, &PortalKeystrokes::notice);
        p.createOutcome = c.create;
        p.startOutcome = c.start;
        std::optional<bool> result;
        keys.prepare([&](bool ok) { result = ok; });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        EXPECT_TRUE(notices.isEmpty()) << "the one who asked tells of it";
        EXPECT_EQ(keys.state(), PortalKeystrokes::State::Closed);
        EXPECT_TRUE(keys.lastError().contains(c.words)) << keys.lastError().toStdString();
        EXPECT_TRUE(keys.lastError().contains("next line")) << keys.lastError().toStdString();
        EXPECT_EQ(p.calls, c.calls);
        EXPECT_FALSE(keys.pressKey(Key::Enter));
        EXPECT_TRUE(p.keys.isEmpty());

        // Asked ahead of any line (the station's self-minimise): told as a notice.
        keys.prepare({});
        ASSERT_TRUE(test::waitUntil([&] { return !notices.isEmpty(); }));
        EXPECT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0][0].toString(), keys.lastError());

        p.createOutcome = p.startOutcome = Outcome::Ok;
        result.reset();
        keys.prepare([&](bool ok) { result = ok; });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(*result) << "asked again";
        EXPECT_TRUE(keys.pressKey(Key::Enter));
    }
}

TEST_F(PortalKeysTest, ASessionTheDesktopEndsIsToldOnceAndOpenedAgainOnTheNextAsk)
{
    PortalKeystrokes keys(portal, tokenPath());
    QSignalSpy notices(&keys, &PortalKeystrokes::notice);
    ASSERT_EQ(open(keys), true);
    portal.closeFromDesktop(QStringLiteral("/session/other"));
    EXPECT_TRUE(keys.ready()) << "another session's end is not ours";

    portal.closeFromDesktop(QStringLiteral("/session/1"));
    EXPECT_FALSE(keys.ready());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0][0].toString().contains("ended the typing session")) << notices[0][0].toString().toStdString();
    EXPECT_FALSE(keys.typeChar(U'x'));
    portal.closeFromDesktop(QString());
    EXPECT_EQ(notices.size(), 1) << "told once";

    ASSERT_EQ(open(keys), true);
    EXPECT_EQ(portal.sessions, 2);
    EXPECT_TRUE(keys.typeChar(U'x'));
    EXPECT_TRUE(portal.keys.last().endsWith("/session/2"));
}

TEST_F(PortalKeysTest, ThePortalGoingAwayWhileItsDialogIsUpEndsTheWaitAndALateAnswerIsIgnored)
{
    PortalKeystrokes keys(portal, tokenPath());
    portal.holdStart = true;
    std::optional<bool> result;
    keys.prepare([&](bool ok) { result = ok; });
    ASSERT_TRUE(test::waitUntil([&] { return portal.calls.size() == 3; }));
    EXPECT_EQ(keys.state(), PortalKeystrokes::State::Opening);
    portal.closeFromDesktop(QString());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    portal.answerStart(Outcome::Ok);
    EXPECT_FALSE(keys.ready()) << "the answer of a session that has gone";
    EXPECT_TRUE(portal.keys.isEmpty());
}

namespace {

class PortalLineTest : public PortalKeysTest {
protected:
    PortalKeystrokes keys{portal, tokenPath()};
};

} // namespace

TEST_F(PortalLineTest, ALineWaitsWholeForTheConsentAndIsTypedOnceGiven)
{
    using namespace zorv::stations::plovek;
    PlovekIni ini;
    ini.Combo8 = 11; // {TAB}
    ini.Combo7 = 1;
    ini.Combo2 = 5; // {ENTER}
    ini.Combo4 = 1;
    portal.holdStart = true;
    Digitatore d(keys);
    std::optional<bool> ok;
    ASSERT_TRUE(d.digita(pianoRiga(ini, "A1"), 0, [&](bool r, const QString &) { ok = r; }));
    ASSERT_TRUE(test::waitUntil([&] { return portal.calls.size() == 3; }));
    EXPECT_TRUE(d.occupato());
    EXPECT_FALSE(ok.has_value());
    portal.answerStart(Outcome::Ok);
    ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(portal.pressed(), QStringList({"ffe1", "ff09", "ffe2", "61", "31", "ff0d"}));
}

TEST_F(PortalLineTest, ALineTheDesktopRefusesIsNotTypedAndTheNextLineAsksAgain)
{
    using namespace zorv::stations::plovek;
    portal.startOutcome = Outcome::Refused;
    Digitatore d(keys);
    std::optional<bool> ok;
    QString why;
    d.digita(pianoRiga(PlovekIni(), "AB"), 0, [&](bool r, const QString &w) {
        ok = r;
        why = w;
    });
    ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(why.contains("not allowed")) << why.toStdString();
    EXPECT_FALSE(d.occupato());
    EXPECT_TRUE(portal.keys.isEmpty());

    portal.startOutcome = Outcome::Ok;
    ok.reset();
    d.digita(pianoRiga(PlovekIni(), "C"), 0, [&](bool r, const QString &) { ok = r; });
    ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(portal.sessions, 2);
    EXPECT_EQ(portal.pressed(), QStringList({"ffe1", "ffe2", "63"}));
}

TEST_F(PortalKeysTest, ATokenThePortalWillNotTakeIsDroppedAndTheUserAskedOnceMoreWithoutIt)
{
    struct Case {
        const char *name;
        QStringList validTokens;     // SelectDevices refuses any other
        QList<Outcome> startOutcomes; // of the starts in turn
        bool askedAgain;
    };
    const Case cases[] = {
        // GNOME: "Restore token is not a valid UUID string" from SelectDevices.
        {"refused by SelectDevices", {"good-token"}, {}, true},
        {"start failed with it", {}, {Outcome::Failed}, true},
        // The user said no to the dialog that came instead: that answer stands.
        {"dialog refused", {}, {Outcome::Refused}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRemoteDesktopPortal p;
        p.portalVersion = 2;
        p.validTokens = c.validTokens;
        p.startOutcomes = c.startOutcomes;
        p.nextToken = QStringLiteral("new-token");
        QDir().mkpath(home.path() + "/zorv900");
        home.write(QStringLiteral("zorv900/plovek-typing.token"), "0f1e2d3c-4b5a-6978\n");
        PortalKeystrokes keys(p, tokenPath());
        QSignalSpy notices(&keys, &PortalKeystrokes::notice);
        std::optional<bool> result;
        keys.prepare([&](bool ok) { result = ok; });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.askedAgain);
        if (c.askedAgain) {
            EXPECT_EQ(p.selectTokens, QStringList({"0f1e2d3c-4b5a-6978", ""}));
            EXPECT_EQ(p.calls.mid(p.calls.indexOf("Close /session/1")),
                      QStringList({"Close /session/1", "CreateSession", "SelectDevices /session/2", "Start /session/2"}));
            EXPECT_FALSE(p.selectOptions.contains("restore_token")) << "asked without it";
            EXPECT_EQ(storedToken(), "new-token\n") << "the consent given now is kept";
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(notices[0][0].toString().contains("stored consent")) << notices[0][0].toString().toStdString();
            EXPECT_TRUE(keys.ready());
        } else {
            EXPECT_EQ(p.selectTokens, QStringList({"0f1e2d3c-4b5a-6978"}));
            EXPECT_EQ(p.sessions, 1);
            EXPECT_FALSE(QFile::exists(tokenPath())) << "a token that did not serve is not kept";
        }
    }
}

TEST_F(PortalKeysTest, OnlyASmallRegularFileIsReadAsTheToken)
{
    const QString dir = home.path() + "/zorv900";
    QDir().mkpath(dir);
    const QString path = tokenPath();
    struct Case {
        const char *name;
        std::function<void()> make;
        QString expected;
    };
    const Case cases[] = {
        {"a token", [&] { home.write("zorv900/plovek-typing.token", "  0f1e2d3c-4b5a\n"); }, "0f1e2d3c-4b5a"},
        {"largest", [&] { home.write("zorv900/plovek-typing.token", QByteArray(PortalKeystrokes::kMaxTokenBytes, 'a')); },
         QString(PortalKeystrokes::kMaxTokenBytes, 'a')},
        {"oversized", [&] { home.write("zorv900/plovek-typing.token", QByteArray(PortalKeystrokes::kMaxTokenBytes + 1, 'a')); }, {}},
        {"huge", [&] { home.write("zorv900/plovek-typing.token", QByteArray(8 << 20, 'a')); }, {}},
        {"text with spaces", [&] { home.write("zorv900/plovek-typing.token", "two words\n"); }, {}},
        {"binary", [&] { home.write("zorv900/plovek-typing.token", QByteArray("ab\0cd", 5)); }, {}},
        {"a directory", [&] { QDir().mkpath(path); }, {}},
        {"a fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, {}},
        {"a link to a fifo", [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(dir + "/fifo", path));
         }, {}},
        {"missing", [] {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir(path).removeRecursively();
        QFile::remove(dir + "/fifo");
        c.make();
        // A fifo with no writer would hold the read for ever.
        EXPECT_EQ(PortalKeystrokes::readToken(path), c.expected);

        FakeRemoteDesktopPortal p;
        p.portalVersion = 2;
        PortalKeystrokes keys(p, path);
        ASSERT_EQ(open(keys), true);
        EXPECT_EQ(p.selectOptions.value("restore_token").toString(), c.expected);
    }
}

TEST_F(PortalKeysTest, AKeyCountsAsTypedOnlyOnceThePortalHasTakenIt)
{
    PortalKeystrokes keys(portal, tokenPath());
    ASSERT_EQ(open(keys), true);
    std::optional<bool> taken;
    ASSERT_TRUE(keys.typeChar(U'A'));
    keys.whenTaken([&](bool t) { taken = t; });
    EXPECT_FALSE(taken.has_value()) << "the portal answers from the event loop";
    ASSERT_TRUE(test::waitUntil([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);

    // The desktop ends the session before the portal's call for the key is answered.
    taken.reset();
    ASSERT_TRUE(keys.typeChar(U'B'));
    portal.closeFromDesktop(QStringLiteral("/session/1"));
    keys.whenTaken([&](bool t) { taken = t; });
    ASSERT_TRUE(test::waitUntil([&] { return taken.has_value(); }));
    EXPECT_FALSE(*taken);
    EXPECT_EQ(portal.delivered, QStringList({"ffe1", "ffe2", "61"}));
}

TEST_F(PortalLineTest, ALineCutByTheEndOfTheSessionGoesOnInANewOneWithNoKeyLostOrTwice)
{
    using namespace zorv::stations::plovek;
    PlovekIni ini;
    ini.Combo2 = 5; // {ENTER}
    ini.Combo4 = 1;
    // The desktop ends the session as the 5th character is pressed: its call fails.
    int presses = 0;
    portal.onKey = [&](const QString &key) {
        if (key.startsWith("+") && !key.startsWith("+ffe") && ++presses == 5)
            portal.closeFromDesktop(key.section(' ', 1));
    };
    Digitatore d(keys);
    std::optional<bool> ok;
    ASSERT_TRUE(d.digita(pianoRiga(ini, "ABCDEFGHIJ"), 0, [&](bool r, const QString &) { ok = r; }));
    ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(portal.sessions, 2) << "a new session, asked for at once";
    EXPECT_EQ(d.presi(), 11);
    QStringList expected{"ffe1", "ffe2", "61", "ffe2", "62", "ffe2", "63", "ffe2", "64", "ffe1", "ffe2", "65",
                         "ffe2", "66", "ffe2", "67", "ffe2", "68", "ffe2", "69", "ffe2", "6a", "ff0d"};
    EXPECT_EQ(portal.delivered, expected);
    // "E" was pressed into the session that ended and again into the new one.
    EXPECT_EQ(portal.pressed().count("65"), 2);
}

TEST_F(PortalLineTest, AnUpperCaseLetterIsItsOwnKeyInsideAShiftOfOursWhereverTheSessionIsCut)
{
    // Given an upper-case keysym, GNOME's compositor presses a Shift of its own, which a
    // session ended before the key's release leaves down on the seat for good. Ours is a
    // key of the session, which the compositor releases with it.
    using namespace zorv::stations::plovek;
    const QString text = QStringLiteral("Ab\u00c9z1Q");
    for (int cutAt = 1; cutAt <= 10; ++cutAt) {
        SCOPED_TRACE(cutAt);
        FakeRemoteDesktopPortal p;
        PortalKeystrokes k(p, tokenPath());
        int presses = 0;
        p.onKey = [&](const QString &key) {
            if (key.startsWith("+") && !key.startsWith("+ffe1") && ++presses == cutAt)
                p.closeFromDesktop(key.section(' ', 1));
        };
        Digitatore d(k);
        std::optional<bool> ok;
        ASSERT_TRUE(d.digita(pianoRiga(PlovekIni(), text.toLatin1()), 0, [&](bool r, const QString &) { ok = r; }));
        ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
        EXPECT_TRUE(*ok);
        QString typed;
        bool shift = false;
        for (const QString &key : p.delivered) {
            const uint sym = key.toUInt(nullptr, 16);
            EXPECT_FALSE(QChar(char16_t(sym)).isUpper()) << "an upper-case keysym: " << key.toStdString();
            if (sym == 0xffe1)
                continue;
            if (sym == 0xffe2) {
                shift = true;
                continue;
            }
            typed.append(shift ? QChar(char16_t(sym)).toUpper() : QChar(char16_t(sym)));
            shift = false;
        }
        EXPECT_EQ(typed, text) << "each character once, its case kept";
        // Each Shift of ours is let go on its session, after the letter's release.
        for (qsizetype i = 0; i < p.keys.size(); ++i) {
            if (!p.keys[i].startsWith("+ffe2"))
                continue;
            const QString session = p.keys[i].section(' ', 1);
            ASSERT_LT(i + 3, p.keys.size());
            EXPECT_EQ(p.keys[i + 2], QString(p.keys[i + 1]).replace(0, 1, '-'));
            EXPECT_EQ(p.keys[i + 3], "-ffe2 " + session);
        }
    }
}

TEST_F(PortalLineTest, ALineCutAndNotResumedSaysWhereItWasCut)
{
    using namespace zorv::stations::plovek;
    int presses = 0;
    portal.onKey = [&](const QString &key) {
        if (key.startsWith("+") && !key.startsWith("+ffe") && ++presses == 5) {
            portal.startOutcome = Outcome::Refused;
            portal.closeFromDesktop(key.section(' ', 1));
        }
    };
    Digitatore d(keys);
    std::optional<bool> ok;
    QString why;
    d.digita(pianoRiga(PlovekIni(), "ABCDEFGHIJ"), 0, [&](bool r, const QString &w) {
        ok = r;
        why = w;
    });
    ASSERT_TRUE(test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(why.contains("not allowed")) << why.toStdString();
    EXPECT_EQ(d.presi(), 4);
    EXPECT_EQ(d.taglio(), "after character 4 of 10");
    EXPECT_EQ(portal.delivered, QStringList({"ffe1", "ffe2", "61", "ffe2", "62", "ffe2", "63", "ffe2", "64"}));
}

TEST_F(PortalLineTest, KeysGoOneAtATimeAsThePortalTakesThem)
{
    using namespace zorv::stations::plovek;
    keys.prepare({});
    ASSERT_TRUE(test::waitUntil([&] { return keys.ready(); }));
    portal.holdKeys = true;
    Digitatore d(keys);
    bool done = false;
    d.digita(pianoRiga(PlovekIni(), "xyz"), 0, [&](bool, const QString &) { done = true; });
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(test::waitUntil([&] { return portal.pressed().size() == 1 + i; }));
        // However long the portal takes, the next key waits for its answer.
        EXPECT_FALSE(test::waitUntil([&] { return portal.pressed().size() > 1 + i; }, 100));
        portal.releaseKeys();
    }
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(portal.delivered, QStringList({"ffe1", "78", "79", "7a"}));
}

namespace {

// The way keys go on a Wayland desktop, with X Test in memory as the other way.
class DesktopKeysTest : public PortalKeysTest {
protected:
    QStringList notices() const
    {
        QStringList out;
        for (const auto &n : spy)
            out.append(n[0].toString());
        return out;
    }

    test::SystemClockInstalled clock;
    PortalKeystrokes portalKeys{portal, tokenPath()};
    FakeKeystrokes x11;
    DesktopKeystrokes keys{portal, portalKeys, &x11, {}, 200};
    QSignalSpy spy{&keys, &DesktopKeystrokes::notice};
};

} // namespace

TEST_F(DesktopKeysTest, APortalThatAnswersLateIsUsedFromThenOnAndAsksItsConsentThen)
{
    portal.holdProbes = true;
    keys.start();
    EXPECT_EQ(keys.way(), DesktopKeystrokes::Way::Unknown);
    EXPECT_FALSE(keys.ready());
    // The station asks at start; the answer waits for the way.
    std::optional<bool> asked;
    keys.prepare([&](bool ok) { asked = ok; });
    EXPECT_FALSE(asked.has_value());

    // Not answered in time: X Test for the time being, and told.
    ASSERT_TRUE(test::waitUntil([&] { return keys.way() == DesktopKeystrokes::Way::Fallback; }));
    ASSERT_TRUE(asked.has_value());
    EXPECT_TRUE(*asked);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].contains("does not answer yet")) << notices()[0].toStdString();
    EXPECT_TRUE(keys.typeChar(U'a'));
    EXPECT_EQ(x11.whats(), QStringList({"a"}));
    EXPECT_TRUE(portal.calls.isEmpty());

    // The portal answers at last: keys go through it, and its consent is asked now.
    portal.answerProbes();
    EXPECT_EQ(keys.way(), DesktopKeystrokes::Way::Portal);
    ASSERT_EQ(notices().size(), 2);
    EXPECT_TRUE(notices()[1].contains("through the desktop's remote-desktop portal")) << notices()[1].toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return keys.ready(); }));
    EXPECT_EQ(portal.calls, QStringList({"CreateSession", "SelectDevices /session/1", "Start /session/1"}));
    EXPECT_TRUE(keys.typeChar(U'b'));
    bool taken = false;
    keys.whenTaken([&](bool t) { taken = t; });
    ASSERT_TRUE(test::waitUntil([&] { return taken; }));
    EXPECT_EQ(portal.delivered, QStringList({"ffe1", "62"}));
    EXPECT_EQ(x11.whats(), QStringList({"a"}));
}

TEST_F(DesktopKeysTest, APortalThatAnswersInTimeIsUsedAndWhatWaitedForItGoesToIt)
{
    keys.start();
    std::optional<bool> asked;
    keys.prepare([&](bool ok) { asked = ok; });
    ASSERT_TRUE(test::waitUntil([&] { return asked.has_value(); }));
    EXPECT_TRUE(*asked);
    EXPECT_EQ(keys.way(), DesktopKeystrokes::Way::Portal);
    EXPECT_TRUE(keys.ready());
    EXPECT_EQ(portal.sessions, 1);
    EXPECT_EQ(notices().size(), 1);
    EXPECT_FALSE(test::waitUntil([&] { return keys.way() != DesktopKeystrokes::Way::Portal; }, 400))
        << "the time limit does not undo the answer";
}

TEST_F(DesktopKeysTest, NoPortalMeansXTestUntilOneComesOntoTheBus)
{
    portal.portalVersion = 0;
    keys.start();
    ASSERT_TRUE(test::waitUntil([&] { return keys.way() == DesktopKeystrokes::Way::Fallback; }));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].contains("offers no remote-desktop portal")) << notices()[0].toStdString();
    keys.prepare({});
    EXPECT_EQ(portal.probes, 1);

    portal.portalVersion = 1;
    portal.appear();
    ASSERT_TRUE(test::waitUntil([&] { return keys.way() == DesktopKeystrokes::Way::Portal; }));
    ASSERT_TRUE(test::waitUntil([&] { return keys.ready(); })) << "the consent asked for before goes to it";
    EXPECT_EQ(portal.sessions, 1);
}

TEST_F(DesktopKeysTest, WithNeitherWayEachLineSaysWhy)
{
    portal.portalVersion = 0;
    DesktopKeystrokes none{portal, portalKeys, nullptr, QStringLiteral("cannot open display :0"), 200};
    QSignalSpy told(&none, &DesktopKeystrokes::notice);
    none.start();
    ASSERT_TRUE(test::waitUntil([&] { return none.way() == DesktopKeystrokes::Way::Fallback; }));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().contains("cannot be typed: cannot open display :0"))
        << told[0][0].toString().toStdString();
    std::optional<bool> asked;
    none.prepare([&](bool ok) { asked = ok; });
    ASSERT_TRUE(asked.has_value());
    EXPECT_FALSE(*asked);
    EXPECT_FALSE(none.typeChar(U'a'));
    EXPECT_EQ(none.lastError(), "cannot open display :0");
}
