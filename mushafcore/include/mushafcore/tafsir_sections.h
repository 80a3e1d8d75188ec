#pragma once
// The chooser's four sections over the catalogue: tafsirs on the way of the
// Salaf, tafsirs with ta'wil of some attributes, other tafsirs, translations.

#include <QString>
#include <QStringList>

#include <vector>

namespace mushafcore {

enum class TafsirSection { salaf, tawil, other, translations };

struct TafsirSectionBlock {
    TafsirSection section = TafsirSection::other;
    std::vector<int> indices;
    bool operator==(const TafsirSectionBlock&) const = default;
};

namespace TafsirSections {
// `translationsStart`: the translations start, or the number of entries when there is none.
std::vector<TafsirSectionBlock> displayOrder(const QStringList& fileNames, int translationsStart);
// The file names whose translations the credit note names.
QStringList creditedFileNames();
} // namespace TafsirSections

} // namespace mushafcore
