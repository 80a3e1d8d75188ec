#pragma once
// The JSON manifest every content pack carries: id, version, the lowest app
// version that may install it, display names, the content prefixes it supplies
// and every file with its size and SHA-256. An installed pack keeps it as
// ".manifest.json".

#include "content/content_json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zorva {

class PackManifestException : public std::runtime_error {
public:
    explicit PackManifestException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct PackFile {
    QString path; // content id; also the file's place in the pack folder
    qint64 bytes = 0;
    QString sha256; // 64 lowercase hex digits

    static PackFile fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const PackFile&) const = default;
};

struct PackManifest {
    static constexpr int kFormatVersion = 1;

    int formatVersion = kFormatVersion;
    QString id;
    QString version;
    QString minAppVersion;
    LanguageTexts name;
    QStringList provides;
    QList<PackFile> files;

    // The sum of the sizes of all files (saturating, so a hostile list cannot wrap).
    qint64 totalBytes() const;

    static PackManifest fromBytes(const QByteArray& bytes);
    Json toJson() const;
    QByteArray toBytes() const;

    // The name in that language, else the Arabic name, else the pack id.
    QString nameFor(const QString& languageCode) const;

    // 1 to 64 characters: a lowercase letter or digit, then lowercase letters,
    // digits, ".", "_" or "-". Pack ids name installed and staging folders.
    static bool isValidId(const QString& id);

    bool operator==(const PackManifest&) const = default;
};

} // namespace zorva
