#include "stations/core/rigamovimento.h"

#include "platform/items.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zorv;
using namespace zorv::stations;

namespace {

QByteArray testo(QByteArray cliente, QByteArray nome, QByteArray carta, QByteArray porta, QDateTime quando,
                 QByteArray esito)
{
    return RigaMovimento::di(cliente, nome, carta, porta, quando, esito).testo();
}

TEST(RigaMovimento, FormatAtMidnight)
{
    EXPECT_EQ(testo("0007", "A B", "C", "2", QDateTime(QDate(2027, 12, 31), QTime(0, 0, 9)), "Esaurito"),
              QByteArray("\"0007\",\"A B\",\"C\",\"2\",\"31/12/2027\",\"00:00:09\",\"Esaurito\"\r\n"));
}

TEST(RigaMovimento, DateAndTimeTwoDigitsEach)
{
    const auto r = RigaMovimento::di("0012", "N", "C", "1", QDateTime(QDate(2026, 1, 9), QTime(23, 4, 5)), "X");
    EXPECT_EQ(r.Data, "09/01/2026");
    EXPECT_EQ(r.Ora, "23:04:05");
}

// What is written reads back as the same seven items; what the writer cannot keep (a
// double quote, a control character) reads back as it was replaced.
TEST(RigaMovimento, WrittenThenReadBack)
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3));
    const struct {
        const char *what;
        QByteArray nome;
        QByteArray carta;
        QByteArray nomeLetto;
        QByteArray cartaLetta;
    } cases[] = {
        {"plain", "ROSSI MARIO", "123456789012", "ROSSI MARIO", "123456789012"},
        {"comma in the name", "ROSSI, MARIO", "123456789012", "ROSSI, MARIO", "123456789012"},
        {"commas only", ",,,", ",,,,,,,,,,,,", ",,,", ",,,,,,,,,,,,"},
        {"double quote", "D\"ANGELO", "12\"456789012", "D'ANGELO", "12'456789012"},
        {"single quote", "D'ANGELO", "123456789012", "D'ANGELO", "123456789012"},
        {"control characters", QByteArray("A\rB\nC\tD\x7F"), QByteArray("1\x01" "3456789012"), "A B C D ",
         "1 3456789012"},
        {"Windows-1252 letters", "CITT\xC0 \xC8", "123456789012", "CITT\xC0 \xC8", "123456789012"},
        {"empty", "", "", "", ""},
        {"spaces kept inside quotes", "  ROSSI  ", "123456789012", "  ROSSI  ", "123456789012"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = RigaMovimento::di("0001", c.nome, c.carta, "1", when, "Autorizzato");
        const QByteArray line = written.testo();
        EXPECT_TRUE(line.endsWith("\r\n"));
        EXPECT_EQ(line.count('\r'), 1);
        EXPECT_EQ(line.count('\n'), 1);
        items::Reader reader(line + line);
        for (int twice = 0; twice < 2; ++twice) {
            const auto read = RigaMovimento::leggi(reader);
            ASSERT_TRUE(read);
            RigaMovimento expected = written;
            expected.Nome = c.nomeLetto;
            expected.Carta = c.cartaLetta;
            EXPECT_EQ(*read, expected);
        }
        EXPECT_TRUE(reader.atEnd());
    }
}

// movimenti reads as comma-separated input does: unquoted items, spaces around them, a
// line that runs short continuing on the next, a line ended by LF alone.
TEST(RigaMovimento, ReadingIsTolerant)
{
    items::Reader reader("0003, \"VERDI\" ,CARD,2,01/02/2026,10:00:00,Esaurito\n"
                         "\"0004\",\"SHORT\",\"C\"\r\n\"1\",\"01/02/2026\",\"10:00:01\",\"Autorizzato\"\r\n"
                         "\"0005\",\"CUT\"\r\n");
    const auto a = RigaMovimento::leggi(reader);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, (RigaMovimento{"0003", "VERDI", "CARD", "2", "01/02/2026", "10:00:00", "Esaurito"}));
    const auto b = RigaMovimento::leggi(reader);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (RigaMovimento{"0004", "SHORT", "C", "1", "01/02/2026", "10:00:01", "Autorizzato"}));
    EXPECT_FALSE(RigaMovimento::leggi(reader));
}

TEST(RigaMovimento, ViewsAreTheSameItems)
{
    const QByteArray line = testo("######", "Sconosciuto", "FFFF00001234", "0",
                                  QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)), "Non autorizzato");
    items::Reader reader(line);
    const auto v = RigaMovimento::leggiVoci(reader);
    ASSERT_TRUE(v);
    const QList<QByteArray> expected = {"######", "Sconosciuto", "FFFF00001234", "0", "07/03/2026", "09:05:03",
                                        "Non autorizzato"};
    for (int i = 0; i < RigaMovimento::kVoci; ++i)
        EXPECT_EQ((*v)[i].toByteArray(), expected[i]) << i;
}

} // namespace
