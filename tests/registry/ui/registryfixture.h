#pragma once

#include "registry/core/record.h"
#include "registry/core/registryfile.h"
#include "registry/ui/dbstate.h"

#include "platform/service.h"
#include "tests/fakes/fakelauncher.h"
#include "tests/fakes/fakemessageboxes.h"
#include "tests/support/testsupport.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

namespace zorv::test {

// A fresh data folder as the current folder, with fake boxes and program starts.
class RegistryFixture : public ::testing::Test {
protected:
    RegistryFixture()
        : m_boxes(&boxes), m_launcher(&programs), m_previousDir(QDir::currentPath())
    {
        QDir::setCurrent(folder.path());
        state.Percorso = folder.path() + u'/';
        state.FileClienti = folder.file(QStringLiteral("CLIENTI.DAT"));
    }
    ~RegistryFixture() override { QDir::setCurrent(m_previousDir); }

    registry::RegistryFile file() const { return registry::RegistryFile(state.FileClienti); }

    static registry::Record customer(const QByteArray &nome, const QByteArray &citta = "ROMA")
    {
        registry::CustomerInput in;
        in.nome = nome;
        in.citta = citta;
        in.indirizzo = "VIA " + nome;
        in.accessi = "10";
        in.relay = "1";
        return registry::Record::compose(in);
    }

    // Customers CLIENTE 1 .. CLIENTE n.
    void fill(int n) const
    {
        QByteArray data;
        for (int i = 1; i <= n; ++i)
            data += customer("CLIENTE " + QByteArray::number(i)).bytes();
        folder.write(QStringLiteral("CLIENTI.DAT"), data);
    }
    QByteArray stored() const { return folder.read(QStringLiteral("CLIENTI.DAT")); }

    TempFolder folder;
    registry::DbState state; // what the main window would hand to the window under test
    FakeMessageBoxes boxes;
    FakeLauncher programs;

private:
    ScopedService<MessageBoxes> m_boxes;
    ScopedService<ProgramLauncher> m_launcher;
    QString m_previousDir;
};

} // namespace zorv::test
