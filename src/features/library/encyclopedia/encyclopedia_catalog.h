#pragma once
// The eight encyclopedias the program offers, in their order: each one's texts
// in both languages, its pictures and the content id of its Arabic entries file.

#include <QList>
#include <QString>

namespace zorva {

class AppLocalizations;

struct EncyclopediaRow {
    QString id;
    QString (AppLocalizations::*title)() const = nullptr;
    QString (AppLocalizations::*subtitle)() const = nullptr;
    QString (AppLocalizations::*intro)() const = nullptr;
    QString (AppLocalizations::*a11yLabel)() const = nullptr;
    QString cardIcon;
    // A Material icon name, rounded style.
    QString introIcon;
    QString contentId;
};

const QList<EncyclopediaRow>& encyclopediaCatalog();
// Nothing for an id the catalogue does not hold.
const EncyclopediaRow* encyclopediaRow(const QString& id);
// The content id of the prophets' entries: its numbers are the prophet stories' numbers.
QString prophetsEncyclopediaContentId();

} // namespace zorva
