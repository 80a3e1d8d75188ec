#pragma once
// The signed list of packs the content server offers ("catalog.json" with its
// 64-byte signature "catalog.json.sig"). A catalog is accepted or refused as a
// whole: one bad entry refuses everything.

#include "content/content_json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

class CatalogException : public std::runtime_error {
public:
    explicit CatalogException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct CatalogPack {
    QString id;
    QString version;
    QString minAppVersion;
    LanguageTexts name; // always holds "ar"
    QStringList provides;
    QString file; // the pack file's name in the server folder "packs"
    qint64 bytes = 0;
    QString sha256; // of the whole pack file

    static CatalogPack fromJson(const Json& value);
    Json toJson() const;
    // The name in that language, else the Arabic name, else the id.
    QString nameFor(const QString& languageCode) const;
    bool operator==(const CatalogPack&) const = default;
};

class ContentCatalog {
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    ContentCatalog() = default;
    explicit ContentCatalog(QList<CatalogPack> packs) : m_packs(std::move(packs)) {}

    // Verifies the signature with the verification key, then parses.
    static ContentCatalog verify(const QByteArray& catalog, const QByteArray& signature, const QString& verificationKey);
    // Parses and validates without looking at any signature.
    static ContentCatalog parse(const QByteArray& catalog);

    const QList<CatalogPack>& packs() const { return m_packs; }
    std::optional<CatalogPack> packById(const QString& id) const;

    bool operator==(const ContentCatalog&) const = default;

private:
    QList<CatalogPack> m_packs;
};

} // namespace zorva
