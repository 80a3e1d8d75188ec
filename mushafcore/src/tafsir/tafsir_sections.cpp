/*
 * Sorts catalogue entries into display sections. Two hand-ordered lists are matched by file name;
 * what is left goes to "other" or to the translations, depending on which side of the translations
 * start it lies. Results are positions in the list the caller passes, which may contain custom
 * entries or lack default ones.
 */
#include "mushafcore/tafsir_sections.h"

#include "tafsir/tafsir_catalogue.h"

#include <algorithm>

namespace mushafcore {

namespace {

// Turns default positions into file names, which still match after custom entries have shifted the
// caller's list.
QStringList namesAt(std::initializer_list<int> positions)
{
    QStringList out;
    for (const int p : positions)
        out << TafsirCatalogue::defaults()[size_t(p)].fileName;
    return out;
}

} // namespace

QStringList TafsirSections::creditedFileNames()
{
    QStringList out = namesAt({51, 52, 53});
    out << QStringLiteral("am") << QStringLiteral("fa") << QStringLiteral("hi") << QStringLiteral("ha")
        << QStringLiteral("sw") << QStringLiteral("fil") << QStringLiteral("zh") << QStringLiteral("de");
    return out;
}

std::vector<TafsirSectionBlock> TafsirSections::displayOrder(const QStringList& fileNames, int translationsStart)
{
    static const QStringList salaf = namesAt({0, 4, 1, 3, 22, 11, 13, 20, 16, 18});
    static const QStringList tawil = namesAt({10, 7, 23, 21, 14, 15, 6, 12, 17, 8, 5, 2, 9, 49, 34, 19, 24});
    // Each anchored translation follows its anchor: Urdu after Bengali, Turkish after Kurdish, Indonesian after "in".
    static const std::vector<std::pair<QString, QString>> anchored = {
        {TafsirCatalogue::urduFileName(), QStringLiteral("be")},
        {TafsirCatalogue::turkishFileName(), QStringLiteral("ku")},
        {TafsirCatalogue::indonesianFileName(), QStringLiteral("in")},
    };
    std::vector<bool> placed(size_t(fileNames.size()), false);
    // Keeps the order of the names, skips those not present and marks what it found, so the later
    // passes do not list it again.
    const auto listed = [&](const QStringList& names) {
        std::vector<int> out;
        for (const QString& name : names) {
            const int at = int(fileNames.indexOf(name));
            if (at >= 0) {
                out.push_back(at);
                placed[size_t(at)] = true;
            }
        }
        return out;
    };
    const std::vector<int> salafList = listed(salaf);
    const std::vector<int> tawilList = listed(tawil);
    std::vector<int> other;
    for (int p = 0; p < std::min<int>(translationsStart, int(fileNames.size())); ++p) {
        if (!placed[size_t(p)])
            other.push_back(p);
    }
    // Anchored entries are held back from the plain pass, as they are inserted next to their
    // anchor afterwards.
    const auto isAnchored = [](const QString& name) {
        return std::any_of(anchored.begin(), anchored.end(), [&name](const auto& a) { return a.first == name; });
    };
    std::vector<int> translations;
    for (int p = std::max(0, translationsStart); p < fileNames.size(); ++p) {
        if (!placed[size_t(p)] && !isAnchored(fileNames[p]))
            translations.push_back(p);
    }
    for (const auto& [name, anchor] : anchored) {
        const int at = int(fileNames.indexOf(name));
        // An entry before the translations start was already handled as "other", so adding it here
        // would show it twice.
        if (at < translationsStart || at < 0 || placed[size_t(at)])
            continue;
        const QString& anchorName = anchor;  // Clang 14 cannot capture a structured binding in a lambda
        const auto after = std::find_if(translations.begin(), translations.end(),
                                         [&](int p) { return fileNames[p] == anchorName; });
        // With defaults, 52 goes right behind 27. Without its anchor among the translations, an
        // entry goes to the end and is not lost.
        if (after == translations.end())
            translations.push_back(at);
        else
            translations.insert(after + 1, at);
    }
    std::vector<TafsirSectionBlock> blocks;
    for (auto& [section, list] : std::vector<std::pair<TafsirSection, std::vector<int>>>{
             {TafsirSection::salaf, salafList}, {TafsirSection::tawil, tawilList},
             {TafsirSection::other, other}, {TafsirSection::translations, translations}}) {
        // Empty sections are left out, so callers must not expect a fixed number of blocks.
        if (!list.empty())
            blocks.push_back({section, list});
    }
    return blocks;
}

} // namespace mushafcore
