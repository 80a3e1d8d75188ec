#pragma once
// Teaching content of the library: named lists of sections, each with its items,
// read from "library/<name>_seed.json" and, for a language other than Arabic,
// with the items' texts taken from that language's overlay, then from English.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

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

class TeachingContentService {
public:
    static TeachingContentService& instance();

    // The sections by their order. A missing seed gives none (and is kept as
    // such); a seed or overlay that is not JSON throws JsonDecodeError.
    QCoro::Task<QList<ContentSection>> load(const ContentRoot& root, QString name, QString languageCode);
    // Forgets every list read so far.
    void clear();

private:
    QHash<QString, QList<ContentSection>> m_seeds;            // by name
    QHash<QString, QList<ContentSection>> m_withOverlays;     // by name + "." + language
};

} // namespace zorva
