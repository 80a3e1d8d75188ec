#include "features/mushaf/mushaf_edition.h"

#include "l10n/app_localizations.h"

namespace zorva {

namespace {

MushafStrings editionTexts(bool english, const char* titleEn, const char* titleAr, const char* descriptionEn,
                           const char* descriptionAr, const char* khatmahEn, const char* khatmahAr)
{
    const QString title = QString::fromUtf8(english ? titleEn : titleAr);
    return {title, (english ? QStringLiteral("Download ") : QStringLiteral("تحميل ")) + title,
            QString::fromUtf8(english ? descriptionEn : descriptionAr),
            QString::fromUtf8(english ? khatmahEn : khatmahAr)};
}

MushafStrings warshTexts(bool english)
{
    return editionTexts(english, "Warsh Mushaf (Maghribi script)", "مصحف ورش الخط المغربي",
                        "The riwayah of Warsh from Nafi', in the text and font of the Quran printing complex that "
                        "publishes it — one-time download (under 1 MB)",
                        "رواية ورش عن نافع، بنص وخط مجمع طباعة المصحف الذي يصدره — تحميل لمرة واحدة (أقل من ميجابايت)",
                        "Warsh Khatmah", "ختمة ورش");
}

MushafStrings qaloonTexts(bool english)
{
    return editionTexts(english, "Qaloon Mushaf", "مصحف قالون",
                        "The riwayah of Qaloon from Nafi', in the text and font of the Quran printing complex that "
                        "publishes it — one-time download (under 1 MB)",
                        "رواية قالون عن نافع، بنص وخط مجمع طباعة المصحف الذي يصدره — تحميل لمرة واحدة (أقل من ميجابايت)",
                        "Qaloon Khatmah", "ختمة قالون");
}

MushafStrings indopakTexts(bool english)
{
    return editionTexts(english, "Indo-Pak Mushaf", "مصحف نستعليق",
                        "The 15-line Indo-Pak layout of its South Asian publisher, line for line — one-time download "
                        "(under 1 MB)",
                        "المصحف بخط النستعليق (١٥ سطرًا) سطرًا بسطر — تحميل لمرة واحدة (أقل من ميجابايت)",
                        "Indo-Pak Khatmah", "ختمة مصحف نستعليق");
}

MushafStrings shamarlyTexts(bool english)
{
    return editionTexts(english, "Shamarly Mushaf", "مصحف الشمرلي",
                        "The riwayah of Hafs from 'Asim, as in the main mushaf, in this print — one-time download "
                        "(under 140 MB)",
                        "رواية حفص عن عاصم كالمصحف الرئيس، في هذه الطبعة — تحميل لمرة واحدة (أقل من ١٤٠ ميجابايت)",
                        "Shamarly Khatmah", "ختمة مصحف الشمرلي");
}

MushafEdition makeEdition(const char* id, ContentFeature feature, int pageCount, int firstPage,
                          std::optional<QString> fontFamily, MushafStrings (*strings)(bool))
{
    MushafEdition edition;
    edition.id = QString::fromLatin1(id);
    edition.packId = QStringLiteral("mushaf.") + edition.id;
    edition.feature = feature;
    edition.pageCount = pageCount;
    edition.firstPage = firstPage;
    edition.fontFamily = std::move(fontFamily);
    edition.strings = strings;
    return edition;
}

} // namespace

QString MushafEdition::fileId(const QString& name) const
{
    return contentFeaturePrefix(feature) + u'/' + name;
}

MushafStrings MushafEdition::texts() const
{
    return strings(AppLocalizations::of().isEnglish());
}

const MushafEdition& warshEdition()
{
    static const MushafEdition edition =
        makeEdition("warsh", ContentFeature::mushafWarsh, 604, 1, QStringLiteral("MushafWarsh"), &warshTexts);
    return edition;
}

const MushafEdition& qaloonEdition()
{
    static const MushafEdition edition =
        makeEdition("qaloon", ContentFeature::mushafQaloon, 604, 1, QStringLiteral("MushafQaloon"), &qaloonTexts);
    return edition;
}

const MushafEdition& indopakEdition()
{
    static const MushafEdition edition =
        makeEdition("indopak", ContentFeature::mushafIndopak, 610, 1, QStringLiteral("MushafIndopak"), &indopakTexts);
    return edition;
}

const MushafEdition& shamarlyEdition()
{
    // Opens at page 2: no quarter begins on page 1.
    static const MushafEdition edition =
        makeEdition("shamarly", ContentFeature::mushafShamarly, 522, 2, std::nullopt, &shamarlyTexts);
    return edition;
}

const QList<const MushafEdition*>& otherEditions()
{
    static const QList<const MushafEdition*> editions{&warshEdition(), &qaloonEdition(), &indopakEdition(),
                                                      &shamarlyEdition()};
    return editions;
}

const MushafEdition* editionById(const QString& id)
{
    for (const MushafEdition* edition : otherEditions())
        if (edition->id == id)
            return edition;
    return nullptr;
}

} // namespace zorva
