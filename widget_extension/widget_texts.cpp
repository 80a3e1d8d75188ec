/*
 * Looks up the widget's texts in a fixed table built from texts/widget.def and picks which of its
 * two languages to use from the user's list.
 */
#include "widget_texts.h"

namespace zorva::widget {

namespace {
struct WidgetTextRow {
    const char* key;
    const char16_t* english;
    const char16_t* arabic;
};

// The empty u"" joins the literal after it and makes the whole UTF-16, which fromUtf16 needs.
#define WIDGET_TEXT(key, english, arabic) {key, u"" english, u"" arabic},
constexpr WidgetTextRow kWidgetTexts[] = {
#include "texts/widget.def"
};
#undef WIDGET_TEXT
} // namespace

QString widgetText(const QString& key, const QString& language)
{
    for (const WidgetTextRow& row : kWidgetTexts) {
        if (key == QLatin1String(row.key))
            return QString::fromUtf16(language == u"ar" ? row.arabic : row.english);
    }
    return {};
}

QString preferredLanguage(const QStringList& userLanguages)
{
    for (const QString& wanted : userLanguages) {
        // Region and case are cut away: "ar-EG" and "AR_eg" both become "ar".
        const QString language = wanted.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == u"ar" || language == u"en")
            return language;
    }
    return QStringLiteral("ar");
}

} // namespace zorva::widget
