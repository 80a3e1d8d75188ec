#pragma once
// The widget's own texts, in Arabic and English (texts/widget.def). Texts that
// come inside the feed are shown as they are and never looked up here.

#include <QString>
#include <QStringList>

namespace zorva::widget {

// The text of a catalogue key in "ar" or "en"; any other language reads English.
// An unknown key reads empty.
QString widgetText(const QString& key, const QString& language);

// The first of the user's languages (most wanted first) that the widget has texts
// for; Arabic when none is.
QString preferredLanguage(const QStringList& userLanguages);

} // namespace zorva::widget
