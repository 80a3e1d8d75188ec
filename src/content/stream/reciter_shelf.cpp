/*
 * Turns a reciter and a surah or ayah into download addresses. The constructor joins the library's
 * reader lists and the table below with the given hosts, filling two lists, each with an index
 * from id to position. Lookups go through those indexes, and nothing changes lists or indexes
 * afterwards. The variant held in an entry's source then decides the address: SurahFolder builds
 * its own, while ayahClipUrl handles the per-ayah kinds.
 */
#include "content/stream/reciter_shelf.h"

#include "utils/argument_error.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/surah_ayah_counts.h"

#include <QUrl>

namespace zorva {

namespace {

// Shelf data of the stand-in catalogue's ayah reciters (see the catalogue data):
// the archive folder of each, or the CDN edition for the few served from there.
struct AyahShelfRow {
    const char* id;
    const char* everyAyahFolder; // empty: not on the per-ayah archive
    const char* cdnEdition;      // empty: not on the CDN
};

// The order here becomes the order of the ayah shelf. Each id has to equal a reader's folder path
// exactly, hyphens and underscores included, because the constructor finds the Arabic name by that
// comparison.
constexpr AyahShelfRow kAyahShelfRows[] = {
    {"salim_nasiri_128kbps", "Salim_Nasiri_128kbps", ""},
    {"yasir_khatib_64kbps", "Yasir_Khatib_64kbps", ""},
    {"khalid_halabi_128kbps", "Khalid_Halabi_128kbps", ""},
    {"majid_shami_192kbps", "", "192/ar.majidshami"},
    {"abdurrahim_zain_128kbps", "Abdurrahim_Zain_128kbps", ""},
    {"abdulkarim_haddad_64kbps", "Abdulkarim_Haddad_64kbps", ""},
    {"yusuf-kinani-128kbps", "Yusuf_Kinani_128kbps", ""},
    {"hasan_madani_128kbps", "Hasan_Madani_128kbps", ""},
    {"ibrahim_attar_64kbps", "Ibrahim_Attar_64kbps", ""},
    {"mansur_rifai_128kbps", "", "128/ar.mansurrifai"},
    {"umar_basri_192kbps", "Umar_Basri_192kbps", ""},
    {"khalid_halabi_mujawwad_128kbps", "Khalid_Halabi_Mujawwad_128kbps", ""},
    {"nabil_ansari_64kbps", "Nabil_Ansari_64kbps", ""},
    {"tariq_nasiri_128kbps", "Tariq_Nasiri_128kbps", ""},
    {"abdullah_khatib_128kbps", "", "128/ar.abdullahkhatib"},
    {"salim_madani_64kbps", "Salim_Madani_64kbps", ""},
    {"yasir_attar_128kbps", "Yasir_Attar_128kbps", ""},
    {"khalid_rifai_128kbps", "Khalid_Rifai_128kbps", ""},
    {"majid_basri_64kbps", "Majid_Basri_64kbps", ""},
    {"meanings_english_narrator_64kbps", "English/Meanings_Narrator_64kbps", ""},
    // The paired recitation: the default Arabic reciter's clip, then the translation's.
    {"meanings_english_with_reciter_64kbps", "", ""},
};

// The archive column is tested first, so it would win if a row filled both. A row with neither
// counts as the paired recitation, so a new single reciter needs one of the two columns.
ShelfSource ayahSourceOf(const AyahShelfRow& row)
{
    // Looks at the first character, which is the terminating zero for an empty text; unused
    // columns must therefore be "" and not null.
    if (*row.everyAyahFolder)
        return EveryAyah{QString::fromLatin1(row.everyAyahFolder)};
    if (*row.cdnEdition)
        return IslamicNetworkAyah{QString::fromLatin1(row.cdnEdition)};
    return PairedAyah{};
}

} // namespace

QString SurahFolder::urlFor(int surah) const
{
    // A surah's own name goes before any numbering rule and has to bring its extension, since
    // nothing is added to it. A slash in it would become %2F and so not open a further folder.
    if (const auto name = names.constFind(surah); name != names.cend())
        // Encoded as a URI component is: everything but letters, digits and -_.!~*'().
        return baseAddress + QString::fromLatin1(QUrl::toPercentEncoding(*name, "!~*'()"));
    // With pad true and 7 among the exceptions, surah 8 gives 008.mp3 and surah 7 gives 7.mp3;
    // with pad false the same set makes 7 the padded one.
    const bool threeDigits = exceptions.contains(surah) ? !pad : pad;
    const QString number = threeDigits ? QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0')) : QString::number(surah);
    return baseAddress + number + QStringLiteral(".mp3");
}

QString ayahClipName(int surah, int ayah)
{
    // Three is a minimum width with no separator between the parts, so the name can be split again
    // only while both numbers stay within 1 to 999.
    return QStringLiteral("%1%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
}

const QString& ReciterShelf::pairedArabicFolder()
{
    static const QString folder = QStringLiteral("Khalid_Halabi_128kbps");
    return folder;
}

const QString& ReciterShelf::pairedTranslationFolder()
{
    static const QString folder = QStringLiteral("English/Meanings_Narrator_64kbps");
    return folder;
}

// The addresses are built from m_hosts, because the parameter has already been moved from when the
// body runs.
ReciterShelf::ReciterShelf(StreamHosts hosts, const QHash<QString, QSet<int>>& misfiled) : m_hosts(std::move(hosts))
{
    using mushafcore::ReciterNames;
    for (const mushafcore::ReaderInfo& reader : mushafcore::ReadersConstants::builtInSurahReaders()) {
        // The size before the append is the position the new entry will get; inserting after the
        // append would point every id one place too far.
        m_surahById.insert(reader.readerNamePath, int(m_surah.size()));
        m_surah.append(ShelfReciter{ShelfKind::surah, reader.readerNamePath, reader.name,
                                    ReciterNames::display(reader.name, QStringLiteral("en")),
                                    SurahFolder{m_hosts.surahArchive + reader.readerNamePath + QLatin1Char('/'), true, {}, {}},
                                    ShelfReciter::kVersion, misfiled.value(reader.readerNamePath)});
    }
    for (const AyahShelfRow& row : kAyahShelfRows) {
        const QString id = QString::fromLatin1(row.id);
        QString arabicName;
        // Several readers may share a folder path; the first one's name is taken. If none matched,
        // the Arabic name would stay empty.
        for (const mushafcore::ReaderInfo& reader : mushafcore::ReadersConstants::builtInAyahReaders()) {
            if (reader.readerNamePath == id) {
                arabicName = reader.name;
                break;
            }
        }
        m_ayahById.insert(id, int(m_ayah.size()));
        m_ayah.append(ShelfReciter{ShelfKind::ayah, id, arabicName, ReciterNames::display(arabicName, QStringLiteral("en")),
                                   ayahSourceOf(row), ShelfReciter::kVersion, {}});
    }
}

const ReciterShelf& ReciterShelf::builtIn()
{
    // No surah file of the built-in reciters is known to be wrong.
    static const ReciterShelf shelf(StreamHosts::fromBuild(), {});
    return shelf;
}

const ShelfReciter* ReciterShelf::surahById(const QString& id) const
{
    // The pointer leads into the shelf's own list, so it must not be used after the shelf is gone.
    // An unknown id gives null.
    const auto found = m_surahById.constFind(id);
    return found == m_surahById.cend() ? nullptr : &m_surah.at(*found);
}

const ShelfReciter* ReciterShelf::ayahById(const QString& id) const
{
    const auto found = m_ayahById.constFind(id);
    return found == m_ayahById.cend() ? nullptr : &m_ayah.at(*found);
}

QSet<int> ReciterShelf::misfiledSurahsOf(const QString& id) const
{
    const ShelfReciter* reciter = surahById(id);
    return reciter ? reciter->misfiledSurahs : QSet<int>();
}

// The reciter need not come from this shelf: just its source, and its id for the error text, are
// read. The hosts are always this shelf's.
QStringList ReciterShelf::ayahClipUrl(const ShelfReciter& reciter, int surah, int ayah) const
{
    const QString clip = ayahClipName(surah, ayah);
    if (std::holds_alternative<SurahFolder>(reciter.source))
        throw ArgumentError(QStringLiteral("reciter"), reciter.id + QStringLiteral(" is a surah set"), reciter.id);
    if (std::holds_alternative<PairedAyah>(reciter.source))
        return {m_hosts.ayahArchive + pairedArabicFolder() + QLatin1Char('/') + clip,
                m_hosts.ayahArchive + pairedTranslationFolder() + QLatin1Char('/') + clip};
    // The CDN numbers ayahs through the whole Quran, so the shared clip name does not apply: 2:255
    // follows the 7 ayahs of surah 1 and becomes 262.mp3.
    if (const auto* cdn = std::get_if<IslamicNetworkAyah>(&reciter.source))
        return {m_hosts.ayahCdn + cdn->editionPath + QLatin1Char('/')
                + QString::number(mushafcore::absoluteAyahNumber(surah, ayah)) + QStringLiteral(".mp3")};
    // The other three kinds have returned or thrown by now. A kind added to the variant without a
    // branch above would make std::get throw here.
    const auto& folder = std::get<EveryAyah>(reciter.source);
    return {m_hosts.ayahArchive + folder.folder + QLatin1Char('/') + clip};
}

} // namespace zorva
