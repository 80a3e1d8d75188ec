/*
 * Assembles packs in memory, from file list to finished bytes. The manifest records path, size and
 * SHA-256 for each file, signedPack signs the serialized manifest, and packBytes joins header,
 * manifest, signature and contents. Nothing here compares manifest with files, so manifestJson and
 * signedPack need the same list in the same order for the pack to agree with itself.
 */
#include "support/pack_builder.h"

#include "content/pack_signature.h"
#include "utils/crypto.h"

#include <QtEndian>

namespace zorva::test {

TestKeyPair TestKeyPair::generate()
{
    // Only std::invalid_argument leads to another draw; any other exception leaves the loop and
    // reaches the caller.
    for (;;) {
        const QString privateHex = QString::fromLatin1(crypto::randomBytes(32).toHex());
        try {
            return TestKeyPair{privateHex, PackSignature::publicKeyHexFor(privateHex)};
        } catch (const std::invalid_argument&) {
            // Outside the group order: astronomically rare, draw again.
        }
    }
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(crypto::sha256(bytes).toHex());
}

Json manifestJson(const QString& id, const QString& version, const QStringList& provides,
                  const QList<TestPackFile>& files, const QString& minAppVersion)
{
    Json manifest = Json::object();
    manifest["formatVersion"] = 1;
    manifest["id"] = id.toStdString();
    manifest["version"] = version.toStdString();
    manifest["minAppVersion"] = minAppVersion.toStdString();
    manifest["name"] = Json{{"ar", "حزمة " + id.toStdString()}, {"en", "Pack " + id.toStdString()}};
    Json providesJson = Json::array();
    for (const QString& prefix : provides)
        providesJson.push_back(prefix.toStdString());
    manifest["provides"] = providesJson;
    Json filesJson = Json::array();
    for (const TestPackFile& file : files)
        filesJson.push_back(
            Json{{"path", file.path.toStdString()}, {"bytes", file.bytes.size()}, {"sha256", sha256Hex(file.bytes).toStdString()}});
    manifest["files"] = filesJson;
    return manifest;
}

QByteArray packBytes(const QByteArray& manifest, const QByteArray& signature, const QList<TestPackFile>& files,
                     quint8 container)
{
    QByteArray out("ZORVAPK");
    out.append(char(container));
    // The header is 16 bytes: 7 of magic, 1 of container version and two 4-byte lengths. A
    // 300-byte manifest gives 2C 01 00 00. The explicit count in append matters, since the buffer
    // has no terminator and may hold zeros.
    char length[4];
    qToLittleEndian<quint32>(quint32(manifest.size()), length);
    out.append(length, 4);
    qToLittleEndian<quint32>(quint32(signature.size()), length);
    out.append(length, 4);
    out += manifest;
    out += signature;
    // Contents follow each other without separators or paths, so only the manifest's order and
    // sizes tell them apart: after a 3-byte file, the next starts at offset 3.
    for (const TestPackFile& file : files)
        out += file.bytes;
    return out;
}

QByteArray signedPack(const TestKeyPair& key, const Json& manifest, const QList<TestPackFile>& files)
{
    // Serialized once, so the signature covers exactly the bytes stored in the pack.
    const QByteArray manifestBytes = jsonBytes(manifest);
    return packBytes(manifestBytes, PackSignature::sign(manifestBytes, key.privateHex), files);
}

Json catalogEntry(const QString& id, const QString& version, const QString& file, const QByteArray& packFile,
                  const QStringList& provides)
{
    Json providesJson = Json::array();
    for (const QString& prefix : provides)
        providesJson.push_back(prefix.toStdString());
    // Size and hash cover the whole pack, header and signature included, so build the entry from
    // the final bytes.
    return Json{{"id", id.toStdString()},
                {"version", version.toStdString()},
                {"minAppVersion", "1.0.0"},
                {"name", Json{{"ar", "حزمة"}, {"en", "Pack"}}},
                {"provides", providesJson},
                {"file", file.toStdString()},
                {"bytes", packFile.size()},
                {"sha256", sha256Hex(packFile).toStdString()}};
}

} // namespace zorva::test
