/*
 * Describes the extra printed editions and finds them by id. Each edition is a static object built
 * on first use, so the references and pointers handed out stay valid until the program ends.
 * Titles and descriptions are not stored: an edition keeps a function pointer that looks them up
 * through AppLocalizations on each texts() call, so they follow a change of language.
 */
#include "features/mushaf/mushaf_edition.h"

#include "l10n/app_localizations.h"

namespace zorva {

namespace {

// Holds pointers to the getters instead of finished strings, which lets one function build the
// texts of any edition in either language.
struct EditionTextNames {
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*description)() const;
    QString (AppLocalizations::*khatmah)() const;
};

MushafStrings editionTexts(bool english, const EditionTextNames& names)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    const QString title = (l10n.*names.title)();
    // The values are matched to MushafStrings by position and all are QString, so a swapped pair
    // would still compile. The order is title, download label, description, khatmah title.
    return {title, fillIn(l10n.mushafEditionDownload(), {{u"title", title}}), (l10n.*names.description)(),
            (l10n.*names.khatmah)()};
}

MushafStrings warshTexts(bool english)
{
    return editionTexts(english, {&AppLocalizations::mushafEditionWarsh, &AppLocalizations::mushafEditionWarshDescription,
                                  &AppLocalizations::mushafEditionWarshKhatmah});
}

MushafStrings qaloonTexts(bool english)
{
    return editionTexts(english, {&AppLocalizations::mushafEditionQaloon, &AppLocalizations::mushafEditionQaloonDescription,
                                  &AppLocalizations::mushafEditionQaloonKhatmah});
}

MushafStrings indopakTexts(bool english)
{
    return editionTexts(english, {&AppLocalizations::mushafEditionIndopak, &AppLocalizations::mushafEditionIndopakDescription,
                                  &AppLocalizations::mushafEditionIndopakKhatmah});
}

MushafStrings shamarlyTexts(bool english)
{
    return editionTexts(english, {&AppLocalizations::mushafEditionShamarly, &AppLocalizations::mushafEditionShamarlyDescription,
                                  &AppLocalizations::mushafEditionShamarlyKhatmah});
}

// Sets what differs between the editions; reciters, creditUrl and quarterPages keep their empty
// defaults. The pack id follows from the id: "warsh" gives "mushaf.warsh".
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

QUrl RiwayahReciter::surahUrl(int surah) const
{
    // The number is padded with zeros to three digits: surah 7 gives 007.mp3 and 114 gives
    // 114.mp3. Nothing is put between the base and the number, so baseUrl must bring its own
    // slash.
    return QUrl(baseUrl + QStringLiteral("%1.mp3").arg(surah, 3, 10, QLatin1Char('0')));
}

QString RiwayahReciter::timingAsset() const
{
    return QStringLiteral("assets/riwayah_audio/") + id + QStringLiteral(".json");
}

QString MushafEdition::fileId(const QString& name) const
{
    return contentFeaturePrefix(feature) + u'/' + name;
}

MushafStrings MushafEdition::texts() const
{
    // The pointer is null by default and must be set before this call, as makeEdition() does.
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

// Having no font family is what makes isImage() true for this edition; the other three name one.
const MushafEdition& shamarlyEdition()
{
    // Opens at page 2: no quarter begins on page 1.
    static const MushafEdition edition =
        makeEdition("shamarly", ContentFeature::mushafShamarly, 522, 2, std::nullopt, &shamarlyTexts);
    return edition;
}

const QList<const MushafEdition*>& otherEditions()
{
    // The list points at the static editions themselves, so the first call here builds all four.
    static const QList<const MushafEdition*> editions{&warshEdition(), &qaloonEdition(), &indopakEdition(),
                                                      &shamarlyEdition()};
    return editions;
}

const MushafEdition* editionById(const QString& id)
{
    // The match is exact, including case. An unknown id gives null, and so does the main mushaf,
    // which is not in this list, so callers must check the result.
    for (const MushafEdition* edition : otherEditions())
        if (edition->id == id)
            return edition;
    return nullptr;
}

} // namespace zorva
