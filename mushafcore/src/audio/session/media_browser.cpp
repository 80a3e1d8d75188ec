/*
 * Turns slash-separated ids into a tree of folders and playable items, and into requests to play.
 * The root holds an optional resume entry, the ayah-by-ayah folder, and either reciter folders or,
 * with a single reciter, the surahs themselves. Folder ids are expanded by children(), leaf ids
 * are described by item() and started through playRequest(), and the leaves of both kinds share
 * one parser and one builder. Malformed numbers get defaults, while an id of the wrong shape gives
 * nothing.
 */
#include "mushafcore/media_browser.h"

#include "mushafcore/car_strings.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_names.h"

#include <algorithm>

namespace mushafcore {

namespace {

// None of these begins with another, so the order in which prefixes are tested does not matter.
const QString kSurahPrefix = QStringLiteral("surah/");
const QString kAyahSurahPrefix = QStringLiteral("ayahsurah/");
const QString kReciterPrefix = QStringLiteral("reciter/");
const QString kAyahReciterPrefix = QStringLiteral("ayahreciter/");

// The fallback covers empty text, text that is not a number and values too large for an int.
int numberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

MediaBrowser::MediaBrowser(const std::vector<SurahModel>& surahs, QList<ReaderInfo> surahReciters, QString language,
                           std::optional<QUrl> cachedArt, MediaBrowserResume resume)
    : m_surahs(surahs), m_reciters(std::move(surahReciters)), m_language(std::move(language)),
      m_cachedArt(std::move(cachedArt)), m_resume(std::move(resume))
{
}

// Needs exactly two parts after the prefix: "surah/1/2/3" and "surah/1" give nothing. A bad part
// takes its default, reciter 0 or surah 1, so "surah/x/5" gives {0, 5}. Ranges are not checked
// here.
std::optional<std::pair<int, int>> MediaBrowser::reciterAndSurah(const QString& id, const QString& prefix)
{
    if (!id.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = id.mid(prefix.size()).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair{numberOr(parts.at(0), 0), numberOr(parts.at(1), 1)};
}

// Only the surah is brought into 1 to 114, so "surah/2/200" asks for surah 114; the reciter number
// is passed on as read. Folder ids start nothing.
std::optional<MediaBrowserPlay> MediaBrowser::playRequest(const QString& id)
{
    if (id == QLatin1String(kResume))
        return PlayResume{};
    if (const auto parts = reciterAndSurah(id, kAyahSurahPrefix))
        return PlayAyahSurah{parts->first, std::clamp(parts->second, 1, 114)};
    if (const auto parts = reciterAndSurah(id, kSurahPrefix))
        return PlaySurah{parts->first, std::clamp(parts->second, 1, 114)};
    return std::nullopt;
}

// An unknown number gets the first surah, so null is returned for an empty list alone. The pointer
// leads into m_surahs and must not outlive it.
const SurahModel* MediaBrowser::surahRecord(int surah) const
{
    if (m_surahs.empty())
        return nullptr;
    const auto found =
        std::find_if(m_surahs.begin(), m_surahs.end(), [surah](const SurahModel& s) { return s.number == surah; });
    return found != m_surahs.end() ? &*found : &m_surahs.front();
}

// The number is a position in the list, while reciterEntry writes ReaderInfo::index into ids; the
// two must agree for a folder to lead to its own reciter.
std::optional<ReaderInfo> MediaBrowser::reciterAt(int reciter) const
{
    if (reciter < 0 || reciter >= m_reciters.size())
        return std::nullopt;
    return m_reciters.at(reciter);
}

// A picture of the reciter's own wins over the cached art, which may itself be absent.
std::optional<QUrl> MediaBrowser::reciterArt(const QString& name) const
{
    if (std::optional<QUrl> art = ReciterArtwork::uriFor(name))
        return art;
    return m_cachedArt;
}

// The id is kept as given even when the labels fall back: surah 200 keeps its id but shows the
// first surah's names. A reciter outside the list leaves the artist unset.
MediaItem MediaBrowser::leaf(const QString& id, int reciter, int surah) const
{
    MediaItem item;
    item.id = id;
    if (const SurahModel* record = surahRecord(surah)) {
        item.title = CarStrings::surahPrimary(m_language, record->name, record->englishName);
        item.album = CarStrings::surahSecondary(m_language, record->name, record->englishName);
    }
    const std::optional<ReaderInfo> info = reciterAt(reciter);
    const QString name = info ? info->name : QString();
    // No language yet means Arabic, in step with CarStrings::leadsWithArabic.
    if (info)
        item.artist = ReciterNames::display(name, m_language.isEmpty() ? QStringLiteral("ar") : m_language);
    item.artUri = reciterArt(name);
    item.playable = true;
    return item;
}

MediaItem MediaBrowser::surahItem(int reciter, int surah) const
{
    return leaf(kSurahPrefix + QString::number(reciter) + QLatin1Char('/') + QString::number(surah), reciter, surah);
}

MediaItem MediaBrowser::ayahSurahItem(int reciter, int surah) const
{
    return leaf(kAyahSurahPrefix + QString::number(reciter) + QLatin1Char('/') + QString::number(surah), reciter,
                surah);
}

MediaItem MediaBrowser::reciterEntry(const QString& prefix, const ReaderInfo& reciter) const
{
    MediaItem item;
    item.id = prefix + QString::number(reciter.index);
    item.title = ReciterNames::display(reciter.name, m_language.isEmpty() ? QStringLiteral("ar") : m_language);
    item.artUri = reciterArt(reciter.name);
    item.playable = false;
    return item;
}

// The reciter is not checked against the list: an unknown one still gets every surah, with no
// artist.
QList<MediaItem> MediaBrowser::surahItemsOf(int reciter, bool ayahByAyah) const
{
    QList<MediaItem> items;
    items.reserve(qsizetype(m_surahs.size()));
    for (const SurahModel& surah : m_surahs)
        items.append(ayahByAyah ? ayahSurahItem(reciter, surah.number) : surahItem(reciter, surah.number));
    return items;
}

// Surah ids are rebuilt from the parsed numbers, so asking for "surah/x/3" returns an item whose
// id is "surah/0/3". Folders are not described here; they come from children().
std::optional<MediaItem> MediaBrowser::item(const QString& id) const
{
    if (id == QLatin1String(kResume)) {
        if (!m_resume.available)
            return std::nullopt;
        MediaItem item;
        item.id = id;
        item.title = CarStrings::resume(m_language);
        item.album = m_resume.surahName;
        item.artUri = m_cachedArt;
        item.playable = true;
        return item;
    }
    if (const auto parts = reciterAndSurah(id, kAyahSurahPrefix))
        return ayahSurahItem(parts->first, parts->second);
    if (const auto parts = reciterAndSurah(id, kSurahPrefix))
        return surahItem(parts->first, parts->second);
    return std::nullopt;
}

QList<MediaItem> MediaBrowser::children(const QString& parentId) const
{
    // With one reciter a folder level would hold a single entry, so the surahs move up in its
    // place, under reciter 0.
    const bool oneReciter = m_reciters.size() == 1;
    if (parentId == QLatin1String(kRoot)) {
        QList<MediaItem> items;
        // Absent when there is nothing to resume; the ayah folder then comes first.
        if (std::optional<MediaItem> resume = item(QString::fromLatin1(kResume)))
            items.append(*resume);
        MediaItem ayahRoot;
        ayahRoot.id = QString::fromLatin1(kAyahRoot);
        ayahRoot.title = CarStrings::ayahByAyah(m_language);
        ayahRoot.artUri = m_cachedArt;
        ayahRoot.playable = false;
        items.append(ayahRoot);
        if (oneReciter)
            items.append(surahItemsOf(0, false));
        else
            for (const ReaderInfo& reciter : m_reciters)
                items.append(reciterEntry(kReciterPrefix, reciter));
        return items;
    }
    if (parentId == QLatin1String(kAyahRoot)) {
        if (oneReciter)
            return surahItemsOf(0, true);
        QList<MediaItem> items;
        for (const ReaderInfo& reciter : m_reciters)
            items.append(reciterEntry(kAyahReciterPrefix, reciter));
        return items;
    }
    if (parentId.startsWith(kAyahReciterPrefix))
        return surahItemsOf(numberOr(parentId.mid(kAyahReciterPrefix.size()), 0), true);
    if (parentId.startsWith(kReciterPrefix))
        return surahItemsOf(numberOr(parentId.mid(kReciterPrefix.size()), 0), false);
    // Leaves, the resume entry and unknown ids have no children.
    return {};
}

} // namespace mushafcore
