#pragma once
// The nine teaching collections the home screen offers, in their order: the
// collection each reads, its title, whether its first section starts open, and
// the component shown above its sections, where it has one.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zorva {

class AppLocalizations;
class ContentRoot;

struct TeachingContentSpec {
    // Names the seed and overlay files, the screen's route and the home feature.
    QString collection;
    QString (AppLocalizations::*title)() const = nullptr;
    bool expandFirst = false;
    // Empty: no header.
    std::function<QWidget*(const ContentRoot* root)> header;
};

const QList<TeachingContentSpec>& teachingContentCatalog();
// Nothing for a key the catalogue does not hold.
const TeachingContentSpec* teachingContentSpec(const QString& collection);

} // namespace zorva
