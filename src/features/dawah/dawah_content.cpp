/*
 * Holds the fixed table of page languages and turns each language's JSON file into checked topics.
 * A load goes from the language code to its table row, from there to the file path, through the
 * content root and then through DawahContent::fromBytes(), which hands every topic to
 * DawahTopic::fromJson(). Both parsers drop unusable parts and give nothing when no usable part is
 * left, so callers need not handle empty pages. DawahLibrary keeps successful results by language
 * code.
 */
#include "features/dawah/dawah_content.h"

#include "content/content_root.h"
#include "l10n/app_localizations.h"

namespace zorva {

namespace {

// The font family most of the Latin and Cyrillic pages are set in, and the first
// fallback of every language with a family of its own.
constexpr const char* kDawahLatinFamily = "packages/mushafcore/notoSansLatinCyrillic";
constexpr const char* kDawahNaskhFamily = "packages/mushafcore/naskh";

// The code finds the row, names the file and keys the cache, so it must be unique: a lookup stops
// at the first match. The rows live for the whole run and are not changed, which lets callers keep
// pointers to them.
const QList<DawahLanguage> kDawahLanguages = {
    {"ar", "العربية", &AppLocalizations::dawahLangAr, true, nullptr},
    {"en", "English", &AppLocalizations::dawahLangEn, false, kDawahLatinFamily},
    {"tr", "Türkçe", &AppLocalizations::dawahLangTr, false, kDawahLatinFamily},
    {"ur", "اردو", &AppLocalizations::dawahLangUr, true, kDawahNaskhFamily},
    {"fa", "فارسی", &AppLocalizations::dawahLangFa, true, kDawahNaskhFamily},
    {"ha", "Hausa", &AppLocalizations::dawahLangHa, false, kDawahLatinFamily},
    {"bn", "বাংলা", &AppLocalizations::dawahLangBn, false, "packages/mushafcore/notoSansBengali"},
    {"fil", "Filipino", &AppLocalizations::dawahLangFil, false, kDawahLatinFamily},
    {"hi", "हिन्दी", &AppLocalizations::dawahLangHi, false, "packages/mushafcore/notoSansDevanagari"},
    {"id", "Bahasa Indonesia", &AppLocalizations::dawahLangId, false, kDawahLatinFamily},
    {"ms", "Bahasa Melayu", &AppLocalizations::dawahLangMs, false, kDawahLatinFamily},
    {"sw", "Kiswahili", &AppLocalizations::dawahLangSw, false, kDawahLatinFamily},
    {"ru", "Русский", &AppLocalizations::dawahLangRu, false, kDawahLatinFamily},
    {"de", "Deutsch", &AppLocalizations::dawahLangDe, false, kDawahLatinFamily},
    {"es", "Español", &AppLocalizations::dawahLangEs, false, kDawahLatinFamily},
    {"fr", "Français", &AppLocalizations::dawahLangFr, false, kDawahLatinFamily},
    {"zh", "中文", &AppLocalizations::dawahLangZh, false, "NotoSansSCDawah"},
    {"am", "አማርኛ", &AppLocalizations::dawahLangAm, false, "packages/mushafcore/notoSansEthiopic"},
    {"ne", "नेपाली", &AppLocalizations::dawahLangNe, false, "packages/mushafcore/notoSansDevanagari"},
    {"ko", "한국어", &AppLocalizations::dawahLangKo, false, "packages/mushafcore/notoSansKr"},
    {"ta", "தமிழ்", &AppLocalizations::dawahLangTa, false, "NotoSansTamil"},
    {"ml", "മലയാളം", &AppLocalizations::dawahLangMl, false, "NotoSansMalayalam"},
    {"so", "Soomaali", &AppLocalizations::dawahLangSo, false, kDawahLatinFamily},
};

// Links the name used in content files to the enum value and to the Material name, which often
// differ: "light" is drawn as "light_mode".
struct DawahIconRow {
    const char* key;
    DawahIcon icon;
    const char* material;
};

// DawahIcon::article has no row; it is what both lookups fall back to.
constexpr DawahIconRow kDawahIcons[] = {
    {"mosque", DawahIcon::mosque, "mosque"},           {"light", DawahIcon::light, "light_mode"},
    {"person", DawahIcon::person, "person"},           {"compass", DawahIcon::compass, "explore"},
    {"pillars", DawahIcon::pillars, "account_balance"}, {"book", DawahIcon::book, "menu_book"},
    {"question", DawahIcon::question, "help"},         {"heart", DawahIcon::heart, "favorite"},
};

// A string value trimmed; anything else (or nothing) is the empty text.
QString dawahTrimmed(const Json& object, const char* key)
{
    return jsonString(object, key).value_or(QString()).trimmed();
}

} // namespace

QString DawahLanguage::name(const AppLocalizations& l10n) const
{
    // The inner brackets are required, since a call binds tighter than `.*`.
    return (l10n.*nameText)();
}

QString DawahLanguage::path() const
{
    return QStringLiteral("library/dawah_communities/") + codeText() + QStringLiteral(".json");
}

const QList<DawahLanguage>& dawahLanguages()
{
    return kDawahLanguages;
}

const DawahLanguage* dawahLanguage(const QString& code)
{
    // The match is exact, case included: "EN" finds nothing. The result points into the static
    // table, so it stays valid.
    for (const DawahLanguage& language : kDawahLanguages)
        if (code == QLatin1String(language.code))
            return &language;
    return nullptr;
}

ZorvaTextStyle dawahLanguageStyle(ZorvaTextStyle style, const DawahLanguage& language)
{
    // A row without a family, as Arabic has, returns the style with its own family and fallbacks.
    // Otherwise both are replaced, not extended.
    if (!language.fontFamily)
        return style;
    style.family = QString::fromLatin1(language.fontFamily);
    style.fallback = {QString::fromLatin1(kDawahLatinFamily), QStringLiteral("Amiri")};
    return style;
}

DawahIcon dawahIconFromName(const QString& name)
{
    // Spaces around the name are forgiven but case is not: " heart " gives heart, while "Heart"
    // gives article.
    const QString key = name.trimmed();
    for (const DawahIconRow& row : kDawahIcons)
        if (key == QLatin1String(row.key))
            return row.icon;
    return DawahIcon::article;
}

QString dawahIconName(DawahIcon icon)
{
    for (const DawahIconRow& row : kDawahIcons)
        if (row.icon == icon)
            return QString::fromLatin1(row.material);
    return QStringLiteral("article");
}

std::optional<DawahTopic> DawahTopic::fromJson(const Json& object)
{
    // The id is required but not stored; nothing after this check uses it.
    if (!object.is_object() || dawahTrimmed(object, "id").isEmpty())
        return std::nullopt;
    DawahTopic topic;
    topic.title = dawahTrimmed(object, "title");
    if (topic.title.isEmpty())
        return std::nullopt;
    // A missing body or one that is not an array leaves the list empty and is refused below.
    // Entries that are not strings or are blank are skipped: ["a", "  ", 3] yields the one
    // paragraph "a".
    const auto body = object.find("body");
    if (body != object.end() && body->is_array())
        for (const Json& paragraph : *body)
            if (paragraph.is_string())
                if (const QString text = fromStd(paragraph.get<std::string>()).trimmed(); !text.isEmpty())
                    topic.body.append(text);
    if (topic.body.isEmpty())
        return std::nullopt;
    topic.isShahada = dawahTrimmed(object, "kind") == u"shahada";
    topic.icon = dawahIconFromName(dawahTrimmed(object, "icon"));
    topic.summary = dawahTrimmed(object, "summary");
    topic.arabic = dawahTrimmed(object, "arabic");
    topic.translit = dawahTrimmed(object, "translit");
    topic.meaning = dawahTrimmed(object, "meaning");
    return topic;
}

std::optional<DawahContent> DawahContent::fromBytes(const QByteArray& bytes, const QString& languageCode)
{
    const std::optional<Json> document = tryParseJson(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    DawahContent content;
    content.languageCode = languageCode;
    // Title and intro as written: only topic values are trimmed.
    content.title = jsonString(*document, "title").value_or(QString());
    content.intro = jsonString(*document, "intro").value_or(QString());
    const auto topics = document->find("topics");
    // A bad topic is dropped without losing the page: the placeholder page has four topics, the
    // last with only blank paragraphs, and yields three.
    if (topics != document->end() && topics->is_array())
        for (const Json& item : *topics)
            if (std::optional<DawahTopic> topic = DawahTopic::fromJson(item))
                content.topics.append(std::move(*topic));
    // Keeps the promise that a DawahContent has at least one topic.
    if (content.topics.isEmpty())
        return std::nullopt;
    return content;
}

DawahLibrary& DawahLibrary::instance()
{
    // Built on the first call and shared from then on. The hash inside has no lock, so calls
    // belong on one thread.
    static DawahLibrary library;
    return library;
}

QCoro::Task<std::optional<DawahContent>> DawahLibrary::load(const ContentRoot& root, QString languageCode)
{
    // The hit is copied out and no iterator is held across a suspension, as another load may
    // insert into the hash meanwhile. The code is taken by value for the same reason; `root` is a
    // reference and must outlive the read.
    if (const auto kept = m_loaded.constFind(languageCode); kept != m_loaded.constEnd()) {
        std::optional<DawahContent> hit = *kept;
        co_return hit;
    }
    // An unknown code ends here, so paths are built only from codes in the table.
    const DawahLanguage* language = dawahLanguage(languageCode);
    if (!language)
        co_return std::nullopt;
    QCoro::Task<std::optional<QByteArray>> reading = root.read(language->path());
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::nullopt;
    std::optional<DawahContent> content = DawahContent::fromBytes(*bytes, languageCode);
    // Two overlapping loads of one language both read the file, since nothing is kept before this
    // point; the later insert replaces the earlier one.
    if (content)
        m_loaded.insert(languageCode, *content);
    co_return content;
}

} // namespace zorva
