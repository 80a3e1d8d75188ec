/*
 * Chooses reader text, direction and font from a language code, and judges the direction of a name
 * by its own characters. The code-based functions compare exactly and each has its own default:
 * qlPick() falls back to Arabic, qlIsRtl() to false and qlUiFont() to "cairo". A bare family from
 * qlUiFont() goes through qlFontFamily() to become the name to ask for.
 */
#include "core/l10n/reader_l10n.h"

#include "mushafcore/mushaf_paragraph.h"

namespace mushafcore {

QString qlPick(const QString& languageCode, const QString& arabic, const QString& english, const QlTexts& others)
{
    struct Fallback {
        const char* code;
        const QString QlTexts::* text;
        bool toArabic;
    };
    // A language needs both a field in QlTexts and a row here; without the row its code falls
    // through to the Arabic text at the end.
    static const Fallback kFallbacks[] = {
        {"ur", &QlTexts::ur, true},   {"fa", &QlTexts::fa, true},   {"id", &QlTexts::id, true},
        {"bn", &QlTexts::bn, false},  {"tr", &QlTexts::tr, false},  {"hi", &QlTexts::hi, false},
        {"ha", &QlTexts::ha, false},  {"ms", &QlTexts::ms, false},  {"sw", &QlTexts::sw, false},
        {"ru", &QlTexts::ru, false},  {"de", &QlTexts::de, false},  {"es", &QlTexts::es, false},
        {"zh", &QlTexts::zh, false},  {"fil", &QlTexts::fil, false}, {"am", &QlTexts::am, false},
        {"ne", &QlTexts::ne, false},  {"ko", &QlTexts::ko, false},  {"fr", &QlTexts::fr, false},
        {"so", &QlTexts::so, false},
    };
    // English has no row and is returned as given, even when empty.
    if (languageCode == QLatin1String("en"))
        return english;
    for (const Fallback& f : kFallbacks) {
        if (languageCode == QLatin1String(f.code)) {
            const QString& own = others.*(f.text);
            if (!own.isEmpty())
                return own;
            // With no text of its own, "id" gives the Arabic and "de" the English.
            return f.toArabic ? arabic : english;
        }
    }
    return arabic;
}

bool qlIsRtl(const QString& languageCode)
{
    return languageCode == QLatin1String("ar") || languageCode == QLatin1String("ur")
           || languageCode == QLatin1String("fa");
}

QString qlUiFont(const QString& code)
{
    if (code == QLatin1String("ar") || code == QLatin1String("fa") || code == QLatin1String("ur"))
        return QStringLiteral("naskh");
    if (code == QLatin1String("zh"))
        return QStringLiteral("notoSansSc");
    if (code == QLatin1String("bn"))
        return QStringLiteral("notoSansBengali");
    if (code == QLatin1String("hi") || code == QLatin1String("ne"))
        return QStringLiteral("notoSansDevanagari");
    if (code == QLatin1String("ru") || code == QLatin1String("ha"))
        return QStringLiteral("notoSansLatinCyrillic");
    if (code == QLatin1String("am"))
        return QStringLiteral("notoSansEthiopic");
    if (code == QLatin1String("ko"))
        return QStringLiteral("notoSansKr");
    return QStringLiteral("cairo");
}

QString qlFontFamily(const QString& family)
{
    // The Quran text font is generated at set-up and registers under its own
    // family name; asked for by its packaged name it would never resolve, and
    // Qt would set the ayah in a sans font that breaks words at every sukun.
    if (family == u"hafs") {
        // If the font has not registered, "hafs" gets the prefixed name below like any other
        // family.
        if (const std::optional<QString> registered = ShapingFonts::familyOf(kQuranTextFontAsset))
            return *registered;
    }
    return QStringLiteral("packages/mushafcore/") + family;
}

bool isRtlLanguage(const QString& text)
{
    if (text.contains(QLatin1String("(UR)")))
        return true;
    // The catalogue's Arabic tafsirs go by slugs in place of their titles.
    if (text.startsWith(QLatin1String("arabic-tafsir-")))
        return true;
    // One matching character anywhere is enough, so a Latin name with a single Arabic letter
    // counts as right to left. The ranges all lie below 0x10000, outside the surrogates, so
    // testing single UTF-16 units is enough.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x0590 && u <= 0x05FF) || (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F)
            || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
}

} // namespace mushafcore
