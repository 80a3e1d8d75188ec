#pragma once
// Teaching content of the library: named lists of sections, each with its items,
// read from "library/<name>_seed.json" and, for a language other than Arabic,
// with the items' texts taken from that language's overlay, then from English.

#include "utils/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

struct ContentItem {
    QString id;
    QString arabicText;
    QString translation;
    QString note;
    QString source;
    int surah = 0; // 0: none
    int ayah = 0;

    // The translation outside Arabic when it is not blank, else the Arabic text.
    QString body(const QString& languageCode) const;
    bool operator==(const ContentItem&) const = default;
};

struct ContentSection {
    QString id;
    int order = 0;
    QString arabicTitle;
    QString englishTitle;
    QString track;
    QList<ContentItem> items;

    // Arabic for "ar", else English; each falls back to the other when empty.
    QString title(const QString& languageCode) const;
    bool operator==(const ContentSection&) const = default;
};

// A seed that decodes to another shape than a list of section objects.
class TeachingContentFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TeachingContentService {
public:
    static TeachingContentService& instance();

    // The sections by their order. A missing seed gives none (and is kept as
    // such); a seed that is not JSON throws JsonDecodeError, one of another shape
    // TeachingContentFormatError, and either is read again next time. An overlay
    // that is missing, not JSON or without an items object is left out (and kept
    // as such).
    QCoro::Task<QList<ContentSection>> load(const ContentRoot& root, QString name, QString languageCode);
    // Forgets every list read so far.
    void clear();

private:
    QCoro::Task<std::optional<Json>> overlayItems(const ContentRoot& root, QString name, QString languageCode);

    QHash<QString, QList<ContentSection>> m_seeds;     // by name
    QHash<QString, std::optional<Json>> m_overlays;   // by name + "." + language; nothing: a remembered absence
};

} // namespace zorva
