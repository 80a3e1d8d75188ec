#pragma once
// The ".zorvapack" container: a 16-byte header ("ZORVAPK", a container version
// byte, the manifest and signature lengths as little-endian 32-bit numbers), the
// UTF-8 JSON manifest, a signature over the manifest bytes only, then the
// contents of the pack's files back to back in manifest order. The file bytes
// are protected by the SHA-256 values of the signed manifest and by the exact
// total length it implies.

#include "content/pack_manifest.h"

#include <QCoroTask>
#include <QString>

class QIODevice;

namespace zorva {

struct PackHeader {
    PackManifest manifest;
    qint64 dataOffset = 0; // where the first file's bytes begin
};

class PackFormat {
public:
    PackFormat() = delete;

    static constexpr int kHeaderLength = 16;
    static constexpr quint32 kMaxManifestLength = 64u * 1024 * 1024;
    static constexpr quint32 kMaxSignatureLength = 1024;
    static constexpr int kContainerVersion = 1;

    // Checks magic, lengths, the manifest signature under the verification key,
    // the manifest and the exact file length. Throws PackManifestException for
    // every refusal, FileSystemError when the file cannot be opened or read.
    static QCoro::Task<PackHeader> readHeader(QString file, QString verificationKey);

    // The same checks over an open device whose total length is given.
    static PackHeader readHeader(QIODevice& device, qint64 length, const QString& verificationKey);

    // The signed manifest at the start of a pack file that may still be
    // incomplete (a partial download): every check of readHeader but the
    // file's total length.
    static PackHeader readSignedStart(QIODevice& device, qint64 length, const QString& verificationKey);
};

} // namespace zorva
