#pragma once
// Which topics a typed text names: by the phrase, or by every word somewhere in a
// topic's titles and notes.

#include "features/library/teaching_content.h"

#include <QList>
#include <QStringView>

namespace zorva {

// The topics the text names, in their order; all of them when the text is too
// short to be a query.
QList<ContentSection> filterQuranTopics(const QList<ContentSection>& topics, QStringView text);

} // namespace zorva
