#pragma once
// Hadith collection files in the content format, with neutral placeholder texts
// (no hadith is ever written here): numbered entries, chapters every so many
// entries, and a few words every entry shares, for tests, flows and benchmarks.

#include "utils/json.h"

#include <QByteArray>
#include <QString>

namespace zorva::test {

struct PlaceholderCollection {
    // "velkor" or "muslim": it names the file and begins every placeholder text.
    QString id;
    int count = 40;
    // Hadiths 1 to chapterSize are chapter 1, the next chapterSize chapter 2, and so on.
    int chapterSize = 10;
    // Words added to every entry's texts to reach a realistic length (0: none).
    int fillerWords = 0;
};

// The collection's JSON. Entry n reads "Placeholder <id> entry n" in both
// languages, with "common" in every entry and "mark<n>" in entry n alone; the
// Arabic text carries Arabic letters without meaning so the Arabic key is not empty.
inline Json placeholderCollectionJson(const PlaceholderCollection& spec)
{
    Json hadiths = Json::array();
    QString filler;
    for (int w = 0; w < spec.fillerWords; ++w)
        filler += QStringLiteral(" filler") + QString::number(w % 97);
    for (int n = 1; n <= spec.count; ++n) {
        const QString tag = spec.id + QStringLiteral(" entry ") + QString::number(n);
        // Letters only, in no word of any language, so no text is made up.
        const QString arabic = QStringLiteral(u"ببب تتت ") + tag + QStringLiteral(" common mark") + QString::number(n) + filler;
        Json entry = {
            {"idInBook", n},
            {"arabic", toStd(arabic)},
            {"english", {{"narrator", toStd(QStringLiteral("Placeholder narrator ") + QString::number(n))},
                         {"text", toStd(QStringLiteral("Placeholder ") + tag + QStringLiteral(" common mark") +
                                        QString::number(n) + filler)}}},
        };
        if (spec.chapterSize > 0)
            entry["chapterId"] = (n - 1) / spec.chapterSize + 1;
        hadiths.push_back(std::move(entry));
    }
    Json chapters = Json::array();
    if (spec.chapterSize > 0) {
        for (int c = 1; c <= (spec.count + spec.chapterSize - 1) / spec.chapterSize; ++c)
            chapters.push_back({{"id", c},
                                {"arabic", toStd(QStringLiteral(u"باب ") + QString::number(c))},
                                {"english", toStd(QStringLiteral("Placeholder chapter ") + QString::number(c))}});
    }
    return Json{{"hadiths", std::move(hadiths)}, {"chapters", std::move(chapters)}};
}

inline QByteArray placeholderCollection(const PlaceholderCollection& spec)
{
    return jsonBytes(placeholderCollectionJson(spec));
}

// The content id of a collection's file.
inline QString hadithFileId(const QString& id)
{
    return QStringLiteral("hadith/") + id + QStringLiteral(".json");
}

} // namespace zorva::test
