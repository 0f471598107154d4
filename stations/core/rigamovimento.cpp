#include "stations/core/rigamovimento.h"

#include "platform/items.h"

#include <QString>

namespace zorv::stations {

RigaMovimento RigaMovimento::di(QByteArray cliente, QByteArray nome, QByteArray carta, QByteArray porta,
                                const QDateTime &quando, QByteArray esito)
{
    return RigaMovimento{std::move(cliente),
                         std::move(nome),
                         std::move(carta),
                         std::move(porta),
                         quando.date().toString(QStringLiteral("dd/MM/yyyy")).toLatin1(),
                         quando.time().toString(QStringLiteral("HH:mm:ss")).toLatin1(),
                         std::move(esito)};
}

QByteArray RigaMovimento::testo() const
{
    items::Writer w;
    for (const QByteArray *item : {&Cliente, &Nome, &Carta, &Porta, &Data, &Ora, &Esito})
        w.text(QByteArrayView(*item));
    w.endLine();
    return w.data();
}

std::optional<RigaMovimento::Voci> RigaMovimento::leggiVoci(items::Reader &reader)
{
    Voci voci;
    for (QByteArrayView &v : voci) {
        const auto item = reader.nextView();
        if (!item)
            return std::nullopt;
        v = *item;
    }
    return voci;
}

std::optional<RigaMovimento> RigaMovimento::leggi(items::Reader &reader)
{
    const auto v = leggiVoci(reader);
    if (!v)
        return std::nullopt;
    return RigaMovimento{(*v)[0].toByteArray(), (*v)[1].toByteArray(), (*v)[2].toByteArray(),
                         (*v)[3].toByteArray(), (*v)[4].toByteArray(), (*v)[5].toByteArray(),
                         (*v)[6].toByteArray()};
}

} // namespace zorv::stations
