/*
 * Turns the blocks of a page, or a run of word segments, into an ordered list of labels for
 * assistive technology. Both list builders walk the words, keep the first sight of each ayah and
 * ask qpcV4AyahA11yLabel for its wording. They return nothing unless accessible navigation is on.
 * SpokenNodeAccessible then exposes one such node as read-only text.
 */
#include "mushafcore/spoken_page_nodes.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/quran_getters.h"

#include <QSet>

namespace mushafcore {

// Builds the label in speaking order: surah name for a first ayah, the title opening there if one
// is given, then the text with its number. An empty string means there is nothing to speak, and
// the callers skip it.
QString qpcV4AyahA11yLabel(const QuranGetters& quran, int uq,
                           const std::function<std::optional<QString>(int)>& titleOpeningAt)
{
    if (uq < 1 || uq > static_cast<int>(quran.allAyahs().size()))
        return QString();
    // The ayah id counts from 1, so id 1 reads element 0; the range check above keeps the index
    // inside the list.
    const AyahModel& ayah = quran.allAyahs()[static_cast<size_t>(uq - 1)];
    // The ayaTextEmlaey spelling is preferred, and the display text is used only when that is
    // blank.
    QString body = ayah.ayaTextEmlaey.trimmed();
    if (body.isEmpty())
        body = ayah.text.trimmed();
    if (body.isEmpty())
        return QString();
    const QString arabic = QStringLiteral("ar");
    QString label;
    if (ayah.numberInSurah == 1 && !ayah.surahArabicName.trimmed().isEmpty())
        label += qlFill(ql::spokenSurahName(arabic), {{u"name", ayah.surahArabicName.trimmed()}}) + QStringLiteral("، ");
    // The callback is optional, and calling an empty std::function would throw.
    if (titleOpeningAt) {
        if (const std::optional<QString> title = titleOpeningAt(uq))
            label += *title + QStringLiteral(". ");
    }
    return label + qlFill(ql::spokenAyahNumber(arabic), {{u"text", body}, {u"number", QString::number(ayah.numberInSurah)}});
}

std::vector<SpokenPageNode> qpcV4PageA11yNodes(const std::vector<QpcV4RenderBlock>& blocks, bool accessibleNavigation,
                                               const QuranGetters& quran, const ThematicState& thematic,
                                               const std::function<std::optional<QString>(int)>& titleOpeningAt)
{
    Q_UNUSED(thematic);
    std::vector<SpokenPageNode> nodes;
    if (!accessibleNavigation)
        return nodes;
    // Advances only when a node is added, so the order values run 0, 1, 2 without gaps even when a
    // label is skipped.
    int n = 0;
    QSet<int> seen;
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* header = std::get_if<QpcV4SurahHeaderBlock>(&block)) {
            for (const SurahModel& surah : quran.surahs()) {
                if (surah.number != header->surahNumber)
                    continue;
                // A surah with a blank name adds no node, and the search still stops at the
                // matching number.
                if (!surah.name.trimmed().isEmpty())
                    nodes.push_back({qlFill(ql::spokenSurahName(QStringLiteral("ar")), {{u"name", surah.name.trimmed()}}), n++});
                break;
            }
        } else if (std::holds_alternative<QpcV4BasmallahBlock>(block)) {
            nodes.push_back({QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"), n++});
        } else if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block)) {
            for (const QpcV4WordSegment& segment : line->segments) {
                if (seen.contains(segment.ayahUq))
                    continue;
                // Marked before the label is built, so an ayah without a label is not tried again
                // for each of its words. Words with ids 8, 8, 9, 8 give one node for 8 and then
                // one for 9.
                seen.insert(segment.ayahUq);
                const QString label = qpcV4AyahA11yLabel(quran, segment.ayahUq, titleOpeningAt);
                if (!label.isEmpty())
                    nodes.push_back({label, n++});
            }
        }
    }
    return nodes;
}

// Same first-sight rule as the page version, but for bare segments: no headers, no basmallah and
// no title lookup.
std::vector<SpokenPageNode> runA11yNodes(const std::vector<QpcV4WordSegment>& segments, bool accessibleNavigation,
                                         const QuranGetters& quran)
{
    std::vector<SpokenPageNode> nodes;
    if (!accessibleNavigation)
        return nodes;
    QSet<int> seen;
    int n = 0;
    for (const QpcV4WordSegment& segment : segments) {
        if (seen.contains(segment.ayahUq))
            continue;
        seen.insert(segment.ayahUq);
        const QString label = qpcV4AyahA11yLabel(quran, segment.ayahUq);
        if (!label.isEmpty())
            nodes.push_back({label, n++});
    }
    return nodes;
}

SpokenNodeAccessible::SpokenNodeAccessible(QAccessibleInterface* page, SpokenPageNode node, std::function<QRect()> area)
    : m_page(page), m_node(std::move(node)), m_area(std::move(area))
{
}

QString SpokenNodeAccessible::text(QAccessible::Text type) const
{
    // Only the name carries the label; a request for a description, value or other text gets an
    // empty string.
    return type == QAccessible::Name ? m_node.label : QString();
}

QAccessible::State SpokenNodeAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    return state;
}

} // namespace mushafcore
