#pragma once
// Builds signed content packs, catalogs and manifests for tests, with a fresh
// key pair per test that stands in for the makers' signing key.

#include "utils/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zorva::test {

struct TestKeyPair {
    QString privateHex;
    QString publicHex;

    // A new random key pair.
    static TestKeyPair generate();
};

struct TestPackFile {
    QString path;
    QByteArray bytes;
};

QString sha256Hex(const QByteArray& bytes);

// A valid manifest over the given files.
Json manifestJson(const QString& id, const QString& version, const QStringList& provides,
                  const QList<TestPackFile>& files, const QString& minAppVersion = QStringLiteral("1.0.0"));

// "ZORVAPK", container version, lengths, manifest, signature and file bytes.
QByteArray packBytes(const QByteArray& manifest, const QByteArray& signature, const QList<TestPackFile>& files,
                     quint8 container = 1);

// A pack signed with the key.
QByteArray signedPack(const TestKeyPair& key, const Json& manifest, const QList<TestPackFile>& files);

// A catalog entry for a pack file.
Json catalogEntry(const QString& id, const QString& version, const QString& file, const QByteArray& packFile,
                  const QStringList& provides = {QStringLiteral("quran")});

} // namespace zorva::test
