#include "stations/controllo/etichette.h"
#include "stations/core/cardcheck.h"
#include "stations/core/credito.h"
#include "stations/core/portacfg.h"
#include "tests/stations/fixtures.h"

#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/service.h"
#include "platform/text.h"
#include "registry/core/record.h"
#include "tests/fakes/fakeclock.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zorv;
using namespace zorv::stations;
using namespace zorv::test;
namespace fields = zorv::registry::fields;

namespace {

const QByteArray kCarta = "123456789012";

class CardCheck : public ::testing::Test {
protected:
    CardCheck() : clockService(&fakeClock)
    {
        fakeClock.setNow(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)));
    }
    RisultatoControllo check(const QByteArray &code = kCarta) { return controllacarta(folder.path(), code, stato); }
    QByteArray mov() const { return folder.read(QStringLiteral("mov.txt")); }

    FakeClock fakeClock;
    ScopedService<Clock> clockService;
    TempFolder folder;
    StatoStazione stato;
};

TEST_F(CardCheck, GrantedCountRewritesOnlyCreditAndCount)
{
    auto r = cliente("ROSSI MARIO", kCarta, "5", "41", "1");
    // Bytes the entry form never writes must survive the rewrite as they were read.
    QByteArray raw = r.bytes();
    raw[90] = '\x01';
    raw[fields::Citta.offset + 23] = '\xE8';
    scriviRegistro(folder, {cliente("ALTRO", "999999999999", "3"), registry::Record(raw)});

    const auto res = check();
    ASSERT_TRUE(res.controllata());
    EXPECT_TRUE(res.guasti().isEmpty());
    EXPECT_EQ(stato.CodiceEsito, "A");
    EXPECT_EQ(stato.PortaCliente, "1");
    EXPECT_EQ(stato.UltimaCarta, kCarta);
    EXPECT_EQ(stato.OraUltimoAccesso, fakeClock.elapsedMs());

    QByteArray expected = raw;
    expected.replace(fields::Accessi.offset, 15, QByteArray("4").leftJustified(15, ' '));
    expected.replace(fields::AccessiEffettuati.offset, 30, QByteArray("42").leftJustified(30, ' '));
    EXPECT_EQ(recordDi(folder, 2), expected);
    EXPECT_EQ(recordDi(folder, 1), cliente("ALTRO", "999999999999", "3").bytes());

    const Etichette e = etichette(res);
    EXPECT_EQ(e.Label1, "ROSSI MARIO");
    EXPECT_EQ(e.Label2, "0002");
    EXPECT_EQ(e.Label3, kCarta);
    EXPECT_EQ(e.Label6, "1");
    EXPECT_EQ(e.Label4, "Autorizzato");
    EXPECT_EQ(e.Label8, "4");
    EXPECT_EQ(e.Label7, "42");
    EXPECT_EQ(e.Label5, 0xC000u);
    EXPECT_EQ(mov(), QByteArray("\"0002\",\"ROSSI MARIO\",\"123456789012\",\"1\",\"07/03/2026\",\"09:05:03\",\"Autorizzato\"\r\n"));
}

struct Case {
    const char *name;
    QByteArray accessi;
    QByteArray effettuati;
    QByteArray esito;       // CodiceEsito
    QByteArray label4;
    QByteArray label8;
    QByteArray label7;
    unsigned colour;
    QByteArray movEsito;
    QByteArray storedCredit; // after the check; empty: unchanged
    QByteArray storedCount;  // after the check; empty: unchanged
};

class Outcomes : public CardCheck, public ::testing::WithParamInterface<Case> {};

TEST_P(Outcomes, Table)
{
    const Case &c = GetParam();
    const auto before = cliente("BIANCHI ANNA", kCarta, c.accessi, c.effettuati, "2");
    scriviRegistro(folder, {before});
    const auto res = check();
    ASSERT_TRUE(res.controllata());
    EXPECT_EQ(stato.CodiceEsito, c.esito);
    EXPECT_EQ(etichette(res).Label4, c.label4);
    EXPECT_EQ(etichette(res).Label8, c.label8);
    EXPECT_EQ(etichette(res).Label7, c.label7);
    EXPECT_EQ(etichette(res).Label5, c.colour);
    EXPECT_FALSE(res.rifiutata());
    EXPECT_TRUE(mov().endsWith(",\"" + c.movEsito + "\"\r\n")) << mov().constData();
    EXPECT_TRUE(mov().startsWith("\"0001\",\"BIANCHI ANNA\",\"123456789012\",\"2\",")) << mov().constData();

    const registry::Record after(recordDi(folder, 1));
    if (c.storedCredit.isEmpty() && c.storedCount.isEmpty()) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(after.trimmed(fields::Accessi), c.storedCredit);
        EXPECT_EQ(after.trimmed(fields::AccessiEffettuati), c.storedCount);
        // Every other byte is the one read.
        QByteArray expected = before.bytes();
        expected.replace(fields::Accessi.offset, fields::Accessi.width,
                         c.storedCredit.leftJustified(fields::Accessi.width, ' '));
        expected.replace(fields::AccessiEffettuati.offset, fields::AccessiEffettuati.width,
                         c.storedCount.leftJustified(fields::AccessiEffettuati.width, ' '));
        EXPECT_EQ(after.bytes(), expected);
    }
    if (c.esito == "A")
        EXPECT_EQ(stato.UltimaCarta, kCarta);
    else
        EXPECT_TRUE(stato.UltimaCarta.isEmpty());
}

// Today is 07-03-2026 on the fake clock.
INSTANTIATE_TEST_SUITE_P(
    CardCheck, Outcomes,
    ::testing::Values(
        Case{"PassExpiringToday", "D07-03-2026", "3", "A", "Autorizzato", "D07-03-2026", "4", 0xC000, "Autorizzato",
             "D07-03-2026", "4"},
        Case{"PassExpiredYesterday", "D06-03-2026", "3", "S", "Carta Scaduta", "D06-03-2026", "3", 0xFFFF,
             "Carta Scaduta", "", ""},
        Case{"PassWithoutADate", "D31-02-2026", "3", "S", "Carta Scaduta", "D31-02-2026", "3", 0xFFFF,
             "Carta Scaduta", "", ""},
        Case{"PassWithGarbage", "DXX", "", "S", "Carta Scaduta", "DXX", "0", 0xFFFF, "Carta Scaduta", "", ""},
        Case{"LastCredit", "1", "9", "A", "Autorizzato", "0", "10", 0xC000, "Autorizzato", "0", "10"},
        Case{"NoCreditLeft", "0", "10", "E", "Credito Esaurito", "0", "10", 0xFFFF, "Esaurito", "", ""},
        Case{"BlankCreditBlankCount", "", "", "E", "Credito Esaurito", "", "0", 0xFFFF, "Esaurito", "", ""},
        Case{"BlankCountGranted", "7", "", "A", "Autorizzato", "6", "1", 0xC000, "Autorizzato", "6", "1"},
        Case{"NegativeCredit", "-2", "1", "E", "Credito Esaurito", "-2", "1", 0xFFFF, "Esaurito", "", ""},
        // Exponents past a double's range count as any too large or too small number does.
        Case{"CountWithAHugeExponent", "7", "1e9223372036854775807", "A", "Autorizzato", "6", "inf", 0xC000,
             "Autorizzato", "6", "inf"},
        Case{"CountWithATinyExponent", "7", "0.01e-9223372036854775808", "A", "Autorizzato", "6", "1", 0xC000,
             "Autorizzato", "6", "1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The decision and what the check wrote, read from its result alone.
struct Decision {
    const char *name;
    QByteArray code;
    RisultatoControllo::Esito esito;
    QByteArray codice; // CodiceEsito
    int cliente;       // 0: none found
    QByteArray nome, porta, credito, effettuati;
    QByteArray movEsito;
};

class Decisions : public CardCheck, public ::testing::WithParamInterface<Decision> {};

TEST_P(Decisions, Table)
{
    const Decision &c = GetParam();
    const QList<registry::Record> before = {
        cliente("CONTATO", "CCCCCCCCCCCC", "5", "41", "1"),
        registry::Record::deleted(),
        cliente("DOPPIO PRIMO", "DDDDDDDDDDDD", "0", "2", "2"),
        cliente("DOPPIO SECONDO", "DDDDDDDDDDDD", "9", "0", "1"),
        cliente("PASS OGGI", "PPPPPPPPPPPP", "D07-03-2026", "", "2"),
        cliente("PASS IERI", "SSSSSSSSSSSS", "D06-03-2026", "7", "1"),
        cliente("PASS LUNGO", "LLLLLLLLLLLL", "D31-12-2099", "1", "3"),
    };
    scriviRegistro(folder, before);
    const auto res = check(c.code);

    EXPECT_EQ(res.esito, c.esito);
    EXPECT_EQ(res.codice, c.codice);
    EXPECT_EQ(stato.CodiceEsito, c.codice);
    EXPECT_EQ(res.carta, c.code);
    EXPECT_EQ(res.cliente, c.cliente);
    EXPECT_EQ(res.numero, c.cliente ? text::zeroPadded(c.cliente).toLatin1() : QByteArray());
    EXPECT_EQ(res.nome, c.nome);
    EXPECT_EQ(res.porta, c.porta);
    EXPECT_EQ(res.credito, c.credito);
    EXPECT_EQ(res.effettuati, c.effettuati);
    EXPECT_TRUE(res.guasti().isEmpty());
    EXPECT_TRUE(res.erroreRiga.isEmpty());

    // The record written is the one on file, and only a grant writes one.
    const bool granted = c.esito == RisultatoControllo::Esito::Autorizzato;
    ASSERT_EQ(res.scritto.has_value(), granted);
    for (int i = 1; i <= before.size(); ++i) {
        if (granted && i == c.cliente)
            EXPECT_EQ(recordDi(folder, i), res.scritto->bytes());
        else
            EXPECT_EQ(recordDi(folder, i), before[i - 1].bytes()) << i;
    }

    // The line in the result is the line in mov.txt.
    ASSERT_TRUE(res.riga);
    EXPECT_EQ(mov(), res.riga->testo());
    items::Reader reader(mov());
    EXPECT_EQ(RigaMovimento::leggi(reader), res.riga);
    EXPECT_EQ(res.riga->Cliente, c.cliente ? res.numero : QByteArray("######"));
    EXPECT_EQ(res.riga->Nome, c.cliente ? c.nome : QByteArray("Sconosciuto"));
    EXPECT_EQ(res.riga->Porta, c.cliente ? c.porta : QByteArray("0"));
    EXPECT_EQ(res.riga->Esito, c.movEsito);
    EXPECT_EQ(res.riga->Data, "07/03/2026");
    EXPECT_EQ(res.riga->Ora, "09:05:03");
}

using E = RisultatoControllo::Esito;
INSTANTIATE_TEST_SUITE_P(
    CardCheck, Decisions,
    ::testing::Values(
        Decision{"Unknown", "XXXXXXXXXXXX", E::Sconosciuta, "", 0, "", "", "", "", "Non autorizzato"},
        Decision{"GrantedNumeric", "CCCCCCCCCCCC", E::Autorizzato, "A", 1, "CONTATO", "1", "4", "42", "Autorizzato"},
        Decision{"DuplicateCardTheLowerNumberDecides", "DDDDDDDDDDDD", E::Esaurito, "E", 3, "DOPPIO PRIMO", "2", "0",
                 "2", "Esaurito"},
        Decision{"PassExpiringToday", "PPPPPPPPPPPP", E::Autorizzato, "A", 5, "PASS OGGI", "2", "D07-03-2026", "1",
                 "Autorizzato"},
        Decision{"PassExpiredYesterday", "SSSSSSSSSSSS", E::Scaduta, "S", 6, "PASS IERI", "1", "D06-03-2026", "7",
                 "Carta Scaduta"},
        Decision{"GrantedDateOtherDoor", "LLLLLLLLLLLL", E::Autorizzato, "A", 7, "PASS LUNGO", "3", "D31-12-2099", "2",
                 "Autorizzato"},
        // The deleted record's card field is all '*'.
        Decision{"DeletedRecordMatchesNothing", "************", E::Sconosciuta, "", 0, "", "", "", "",
                 "Non autorizzato"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CardCheck, GrantThatCannotBeCountedSaysWhyInTheResult)
{
    scriviRegistroPieno(folder, cliente("ROSSI MARIO", kCarta, "5", "41", "2"));
    const auto res = check();
    EXPECT_EQ(res.esito, RisultatoControllo::Esito::NonContato);
    EXPECT_TRUE(res.codice.isEmpty());
    EXPECT_EQ(res.cliente, 10000);
    EXPECT_EQ(res.porta, "2");
    EXPECT_FALSE(res.erroreRegistro.isEmpty());
    EXPECT_FALSE(res.scritto);
    ASSERT_TRUE(res.riga);
    EXPECT_EQ(res.riga->Esito, "Non autorizzato");
    EXPECT_EQ(mov(), res.riga->testo());
}

TEST_F(CardCheck, LineThatCannotBeWrittenIsInTheResultWithItsError)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "41")});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("mov.txt")));
    const auto res = check();
    EXPECT_EQ(res.esito, RisultatoControllo::Esito::Autorizzato);
    ASSERT_TRUE(res.riga);
    EXPECT_EQ(res.riga->Nome, "ROSSI MARIO");
    EXPECT_FALSE(res.erroreRiga.isEmpty());
    ASSERT_TRUE(res.scritto);
    EXPECT_EQ(recordDi(folder, 1), res.scritto->bytes());
}

// A credit edited by hand with a fraction: each grant takes one whole access off, so a
// credit grants as many times as the next whole number up, and what is written back fits
// the field without being cut (cut, 1.00000000001 came back as 1.0000000827403 and
// granted again and again).
TEST_F(CardCheck, CreditWithAFractionGrantsNoExtraAccess)
{
    const struct {
        QByteArray credit;
        QByteArray stored; // after the first grant
        int grants;        // before the credit is exhausted
    } cases[] = {
        {"1.00000000001", ".00000000001", 2},
        {"1.0000000000001", ".0000000000001", 2},
        {"2.00001", "1.00001", 3},
        {"2.5", "1.5", 3},
        {"1.5", ".5", 2},
        {".5", "-.5", 1},
        {"0.0000000000001", "-.9999999999999", 1},
        {"3", "2", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.credit.constData());
        auto r = cliente("FRAZIONE", kCarta, "", "0");
        r.setRaw(fields::Accessi, text::padRight(c.credit, fields::Accessi.width));
        scriviRegistro(folder, {r});
        int grants = 0;
        for (int presented = 0; presented < 10; ++presented) {
            const auto res = check();
            if (res.esito != RisultatoControllo::Esito::Autorizzato)
                break;
            if (grants++ == 0) {
                EXPECT_EQ(registry::Record(recordDi(folder, 1)).trimmed(fields::Accessi), c.stored);
                EXPECT_EQ(res.credito, c.stored);
            }
        }
        EXPECT_EQ(grants, c.grants);
    }
}

TEST(CreditoMenoUno, NeverMoreThanTheCreditLessOneAndAlwaysWithinTheField)
{
    const struct {
        QByteArray credit;
        QByteArray after;
    } cases[] = {
        {"5", "4"},
        {"1", "0"},
        {"10.30", "9.3"},
        {"+3", "2"},
        {"3XYZ", "2"},
        {"1 0", "9"}, // blanks inside a number are passed over, as it is read
        {"1E3", "999"},
        {"1D2", "99"},
        {"999999999999999", "999999999999998"},
        {"1.00000000001", ".00000000001"},
        {"0.00000000000001", "-1"},                    // -.99999999999999 has no room: down to -1
        {"1.99999999999999999", ".99999999999999"},    // cut, which is down for a positive value
        {"12345678901234.5", "12345678901233"},
        {"1E20", "9.999999999E+19"},
        {"1e999", "inf"}, // no double holds it: infinite, as the check read it
    };
    for (const auto &c : cases) {
        const QByteArray after = creditoMenoUno(c.credit, 15);
        EXPECT_EQ(after, c.after) << c.credit.constData();
        EXPECT_LE(after.size(), 15) << c.credit.constData();
        EXPECT_LE(numbers::leadingNumber(after), numbers::leadingNumber(c.credit) - 1) << c.credit.constData();
    }
}

TEST_F(CardCheck, OnlyAnUpperCaseDMakesAPass)
{
    // A lower-case "d" the entry form would have upper-cased: no pass, and no number.
    auto r = cliente("NERI PAOLO", kCarta, "", "3");
    r.setRaw(fields::Accessi, "d31-12-2099");
    scriviRegistro(folder, {r});
    const auto res = check();
    EXPECT_EQ(stato.CodiceEsito, "E");
    EXPECT_EQ(etichette(res).Label4, "Credito Esaurito");
    EXPECT_EQ(etichette(res).Label8, "d31-12-2099");
    EXPECT_EQ(recordDi(folder, 1), r.bytes());
    EXPECT_TRUE(stato.UltimaCarta.isEmpty());
}

TEST_F(CardCheck, CreditOneThenZero)
{
    scriviRegistro(folder, {cliente("VERDI LUCA", kCarta, "1", "0")});
    check();
    EXPECT_EQ(stato.CodiceEsito, "A");
    const auto second = check();
    EXPECT_EQ(stato.CodiceEsito, "E");
    EXPECT_EQ(etichette(second).Label4, "Credito Esaurito");
    EXPECT_EQ(etichette(second).Label8, "0");
    const QList<QByteArray> lines = mov().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    EXPECT_TRUE(lines[0].endsWith("\"Autorizzato\"\r"));
    EXPECT_TRUE(lines[1].endsWith("\"Esaurito\"\r"));
}

TEST_F(CardCheck, UnregisteredCard)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", "111111111111", "5")});
    stato.PortaCliente = "1";
    stato.CodiceEsito = "A";
    const auto res = check();
    ASSERT_TRUE(res.controllata());
    EXPECT_TRUE(res.rifiutata());
    EXPECT_TRUE(stato.CodiceEsito.isEmpty());
    EXPECT_TRUE(stato.PortaCliente.isEmpty());
    EXPECT_EQ(etichette(res).Label1, "Sconosciuto");
    EXPECT_EQ(etichette(res).Label3, kCarta);
    EXPECT_EQ(etichette(res).Label4, "Non autorizzato");
    EXPECT_TRUE(etichette(res).Label2.isEmpty());
    EXPECT_TRUE(etichette(res).Label6.isEmpty());
    EXPECT_TRUE(etichette(res).Label7.isEmpty());
    EXPECT_TRUE(etichette(res).Label8.isEmpty());
    EXPECT_EQ(etichette(res).Label5, 0xFFu);
    EXPECT_EQ(mov(), QByteArray("\"######\",\"Sconosciuto\",\"123456789012\",\"0\",\"07/03/2026\",\"09:05:03\",\"Non autorizzato\"\r\n"));
}

TEST_F(CardCheck, TwoRecordsWithOneCardUseTheLowerNumber)
{
    const auto second = cliente("SECONDO", kCarta, "5", "0");
    scriviRegistro(folder, {cliente("PRIMO", kCarta, "5", "0"), second});
    const auto res = check();
    EXPECT_EQ(etichette(res).Label1, "PRIMO");
    EXPECT_EQ(registry::Record(recordDi(folder, 1)).trimmed(fields::Accessi), "4");
    EXPECT_EQ(recordDi(folder, 2), second.bytes());
}

TEST_F(CardCheck, DeletedRecordIsSkipped)
{
    // A deleted record is all '*'; the card "************" would match its card field.
    scriviRegistro(folder, {registry::Record::deleted(), cliente("VIVO", "************", "5")});
    const auto res = check("************");
    EXPECT_EQ(etichette(res).Label2, "0002");
    EXPECT_EQ(recordDi(folder, 1), registry::Record::deleted().bytes());
}

TEST_F(CardCheck, CardComparisonIsExact)
{
    scriviRegistro(folder, {cliente("ROSSI", "12345678901", "5"), cliente("BIANCHI", "abcdefghijkl", "5")});
    EXPECT_TRUE(check("123456789012").rifiutata());
    // The stored card is upper-cased by the entry form; a lower-case code never matches.
    EXPECT_TRUE(check("abcdefghijkl").rifiutata());
    EXPECT_FALSE(check("ABCDEFGHIJKL").rifiutata());
}

TEST_F(CardCheck, EmptyOrMissingRegistry)
{
    for (const bool missing : {true, false}) {
        if (!missing)
            folder.write(QStringLiteral("CLIENTI.DAT"), QByteArray(245, 'x'));
        const auto res = check();
        EXPECT_TRUE(res.registroVuoto());
        EXPECT_FALSE(res.controllata());
        EXPECT_TRUE(stato.CodiceEsito.isEmpty());
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("CLIENTI.DAT"))));
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("mov.txt"))));
    }
}

TEST_F(CardCheck, MissingRegistryIsCreatedEmpty)
{
    check();
    EXPECT_EQ(QFile(folder.file(QStringLiteral("CLIENTI.DAT"))).size(), 0);
}

TEST_F(CardCheck, TrailingPartialRecordIsNotRead)
{
    QByteArray data = registro({cliente("ROSSI", "111111111111", "5")});
    data += cliente("PARZIALE", kCarta, "5").bytes().left(200);
    folder.write(QStringLiteral("CLIENTI.DAT"), data);
    EXPECT_TRUE(check().rifiutata());
}

TEST_F(CardCheck, QuotesAndControlCharactersNeverBreakTheLine)
{
    // A name typed with a quote and a garbled code from the reader.
    auto r = cliente("D\"ANGELO", kCarta, "5");
    scriviRegistro(folder, {r});
    check();
    const QByteArray garbled("12\"4\x01" "6789012");
    check(garbled);
    const auto items = items::readAll(mov());
    ASSERT_EQ(items.size(), 14);
    EXPECT_EQ(items[1], "D'ANGELO");
    EXPECT_EQ(items[9], "12'4 6789012");
    EXPECT_EQ(items[13], "Non autorizzato");
}

TEST_F(CardCheck, GrantThatCannotBeCountedIsRefused)
{
    // Customer 10000 is beyond what the registry can hold: its record is never written.
    const auto before = cliente("ROSSI MARIO", kCarta, "5", "41");
    scriviRegistroPieno(folder, before);
    const auto res = check();
    EXPECT_TRUE(res.rifiutata());
    EXPECT_TRUE(stato.CodiceEsito.isEmpty());
    EXPECT_TRUE(stato.PortaCliente.isEmpty());
    EXPECT_TRUE(stato.UltimaCarta.isEmpty());
    ASSERT_EQ(res.guasti().size(), 1);
    EXPECT_TRUE(res.guasti()[0].contains(QStringLiteral("CLIENTI.DAT non aggiornato"))) << res.guasti()[0].toStdString();
    EXPECT_EQ(etichette(res).Label4, "Non autorizzato");
    EXPECT_EQ(etichette(res).Label5, 0xFFu);
    EXPECT_EQ(etichette(res).Label8, "5");
    EXPECT_EQ(etichette(res).Label7, "41");
    EXPECT_EQ(recordDi(folder, 10000), before.bytes());
    EXPECT_EQ(mov().left(31), QByteArray("\"10000\",\"ROSSI MARIO\",\"12345678"));
    EXPECT_TRUE(mov().endsWith(",\"Non autorizzato\"\r\n"));
}

TEST_F(CardCheck, LineThatCannotBeWrittenIsReportedAndTheGrantStands)
{
    scriviRegistro(folder, {cliente("ROSSI MARIO", kCarta, "5", "41")});
    // mov.txt is a folder: no line can be appended.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("mov.txt")));
    const auto res = check();
    EXPECT_EQ(stato.CodiceEsito, "A");
    ASSERT_EQ(res.guasti().size(), 1);
    EXPECT_TRUE(res.guasti()[0].contains(QStringLiteral("mov.txt non scritto")));
    EXPECT_TRUE(res.guasti()[0].contains(QStringLiteral("ROSSI MARIO")));
    EXPECT_EQ(registry::Record(recordDi(folder, 1)).trimmed(fields::Accessi), "4");
}

TEST_F(CardCheck, UnreadableRegistryIsReported)
{
    // A folder where the registry should be: it exists but cannot be read.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("CLIENTI.DAT")));
    const auto res = check();
    EXPECT_FALSE(res.registroVuoto());
    EXPECT_FALSE(res.controllata());
    ASSERT_EQ(res.guasti().size(), 1);
    EXPECT_TRUE(res.guasti()[0].contains(QStringLiteral("CLIENTI.DAT non leggibile")));
    EXPECT_TRUE(stato.CodiceEsito.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("mov.txt"))));
}

TEST(DataScadenza, Forms)
{
    EXPECT_EQ(dataScadenza("D31-12-2015"), QDate(2015, 12, 31));
    EXPECT_EQ(dataScadenza("D1-2-2030"), QDate(2030, 2, 1));
    EXPECT_FALSE(dataScadenza("D29-02-2027"));
    EXPECT_FALSE(dataScadenza("D"));
    EXPECT_FALSE(dataScadenza("D2015-12-31"));
}

TEST(DataScadenza, ReadsEveryPassTheEntryFormTakesAsTheSameDate)
{
    // The form is strict, the reading lenient: what one takes, the other reads.
    struct Case {
        const char *typed;
        QDate date;
    };
    const Case taken[] = {
        {"D31-12-2015", QDate(2015, 12, 31)},
        {"d01-02-2030", QDate(2030, 2, 1)},
        {"D29-02-2024", QDate(2024, 2, 29)},
    };
    for (const Case &c : taken) {
        ASSERT_TRUE(registry::creditAccepted(QString::fromLatin1(c.typed))) << c.typed;
        registry::CustomerInput in;
        in.accessi = c.typed;
        const QByteArray stored = registry::Record::compose(in).trimmed(fields::Accessi);
        EXPECT_EQ(dataScadenza(stored), c.date) << c.typed;
    }
    // Forms the form refuses but a pass on file may hold.
    for (const char *onFile : {"D1-2-2030", "D01/02/2030", "D1.2.2030", "D 01-02-2030"}) {
        EXPECT_FALSE(registry::creditAccepted(QString::fromLatin1(onFile))) << onFile;
        EXPECT_EQ(dataScadenza(onFile), QDate(2030, 2, 1)) << onFile;
    }
}

// porta.cfg

TEST(PortaCfg, ReadsTheFiveItems)
{
    TempFolder folder;
    folder.write(QStringLiteral("porta.cfg"), "3,19200\r\n2.5,30,\"A\"\r\n");
    QString error;
    const auto cfg = leggiconf(folder.path(), &error);
    ASSERT_TRUE(cfg) << error.toStdString();
    EXPECT_EQ(cfg->commPort(), 3);
    EXPECT_EQ(cfg->settings(), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(cfg->lockOutMs(), 2500);
    EXPECT_EQ(cfg->TempoRele, 30);
    EXPECT_TRUE(cfg->audio());
}

TEST(PortaCfg, AudioFlagIsCaseSensitive)
{
    TempFolder folder;
    folder.write(QStringLiteral("porta.cfg"), portaCfg("5", "30", "a"));
    const auto cfg = leggiconf(folder.path(), nullptr);
    ASSERT_TRUE(cfg);
    EXPECT_FALSE(cfg->audio());
}

TEST(PortaCfg, MissingShortOrOutOfRangeNamesTheFileAndItsItems)
{
    const QList<QByteArray> bad = {QByteArray(), "1,9600\r\n5,30\r\n", "1,9600\r\n5,256,\"A\"\r\n",
                                   "0,9600\r\n5,30,\"A\"\r\n"};
    for (int i = -1; i < bad.size(); ++i) {
        TempFolder folder;
        if (i >= 0)
            folder.write(QStringLiteral("porta.cfg"), bad[i]);
        QString error;
        EXPECT_FALSE(leggiconf(folder.path(), &error)) << i;
        EXPECT_TRUE(error.contains(QStringLiteral("porta.cfg"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("cinque voci"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("tempo relè"))) << error.toStdString();
    }
}

// Values the station cannot use are refused at start with the porta.cfg message, naming
// the item: no conversion may overflow into a wrong value (a lock-out of 1e16 s turned into
// none).
TEST(PortaCfg, NumbersOutOfRangeAreRefusedNamingTheItem)
{
    const struct {
        QByteArray porta, velocita, ritardo, tempo;
        const char *names;
    } cases[] = {
        {"1e99", "9600", "5", "30", "porta COM"},
        {"-1e99", "9600", "5", "30", "porta COM"},
        {"99999999999999999999", "9600", "5", "30", "porta COM"},
        {"257", "9600", "5", "30", "porta COM"},
        {"nan", "9600", "5", "30", "porta COM"},
        {"1", "1e99", "5", "30", "velocità"},
        {"1", "99999999999999999999", "5", "30", "velocità"},
        {"1", "9600.5", "5", "30", "velocità"},
        {"1", "inf", "5", "30", "velocità"},
        {"1", "9600", "1e16", "30", "blocco ripetizione"},
        {"1", "9600", "1e99", "30", "blocco ripetizione"},
        {"1", "9600", "1e9223372036854775807", "30", "blocco ripetizione"},
        {"1", "9600", "99999999999999999999", "30", "blocco ripetizione"},
        {"1", "9600", "-1e99", "30", "blocco ripetizione"},
        {"1", "9600", "-5", "30", "blocco ripetizione"},
        {"1", "9600", "5", "1e99", "tempo relè"},
        {"1", "9600", "5", "-1e99", "tempo relè"},
        {"1", "9600", "5", "99999999999999999999", "tempo relè"},
    };
    for (const auto &c : cases) {
        TempFolder folder;
        folder.write(QStringLiteral("porta.cfg"), c.porta + "," + c.velocita + "\r\n" + c.ritardo + "," + c.tempo + ",\"A\"\r\n");
        QString error;
        EXPECT_FALSE(leggiconf(folder.path(), &error)) << c.porta.constData() << " " << c.velocita.constData() << " "
                                                       << c.ritardo.constData() << " " << c.tempo.constData();
        const QString first = error.section(u'\n', 0, 0);
        EXPECT_TRUE(first.startsWith(QStringLiteral("porta.cfg"))) << error.toStdString();
        EXPECT_TRUE(first.contains(QString::fromUtf8(c.names))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("cinque voci"))) << error.toStdString();
    }
}

TEST(PortaCfg, LargestValuesInRangeAreKept)
{
    TempFolder folder;
    folder.write(QStringLiteral("porta.cfg"), "256,115200\r\n1e15,255,\"A\"\r\n");
    const auto cfg = leggiconf(folder.path(), nullptr);
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->commPort(), 256);
    EXPECT_EQ(cfg->lockOutMs(), qint64(1e18));
    EXPECT_EQ(cfg->TempoRele, 255);
    // Texts without a number read as 0: no lock-out, relay time 0.
    folder.write(QStringLiteral("porta.cfg"), "1,9600\r\nnan,inf,\"A\"\r\n");
    const auto none = leggiconf(folder.path(), nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->lockOutMs(), 0);
    EXPECT_EQ(none->TempoRele, 0);
}

TEST(PortaCfg, TimeByte)
{
    EXPECT_EQ(byteTempo(""), 0);
    EXPECT_EQ(byteTempo("30"), 30);
    EXPECT_EQ(byteTempo("2.5"), 2);
    EXPECT_EQ(byteTempo("255"), 255);
    EXPECT_FALSE(byteTempo("256"));
    EXPECT_FALSE(byteTempo("-1"));
}

} // namespace
