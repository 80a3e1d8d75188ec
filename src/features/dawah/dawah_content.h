#pragma once
// The invitation pages: the 23 languages they are offered in, each language's
// content file ("library/dawah_communities/<code>.json", read through the
// content root) and its topics, and the library that reads a language once a run.

#include "theme/zorva_text_style.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

class AppLocalizations;
class ContentRoot;

struct DawahLanguage {
    using Name = QString (AppLocalizations::*)() const;

    const char* code;
    const char* native; // UTF-8
    Name nameText;      // the language's name in the interface language
    bool rtl;
    const char* fontFamily; // nullptr: the application's own font

    QString codeText() const { return QString::fromLatin1(code); }
    QString nativeName() const { return QString::fromUtf8(native); }
    // In the interface language of `l10n`.
    QString name(const AppLocalizations& l10n) const;
    Qt::LayoutDirection direction() const { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }
    // The content id of the language's file.
    QString path() const;
};

// In display order.
const QList<DawahLanguage>& dawahLanguages();
const DawahLanguage* dawahLanguage(const QString& code);
// `style` with the language's family and the two fallbacks that cover what it
// lacks; unchanged for a language that keeps the application's font.
ZorvaTextStyle dawahLanguageStyle(ZorvaTextStyle style, const DawahLanguage& language);

enum class DawahIcon { mosque, light, person, compass, pillars, book, question, heart, article };

DawahIcon dawahIconFromName(const QString& name);
// The Material icon drawn for it.
QString dawahIconName(DawahIcon icon);

struct DawahTopic {
    bool isShahada = false;
    QString title;
    DawahIcon icon = DawahIcon::article;
    QString summary;
    QStringList body; // never empty
    QString arabic;
    QString translit;
    QString meaning;

    bool operator==(const DawahTopic&) const = default;

    // Nothing for a topic without id, title or a paragraph that is not blank.
    static std::optional<DawahTopic> fromJson(const Json& object);
};

struct DawahContent {
    QString languageCode;
    QString title;
    QString intro;
    QList<DawahTopic> topics; // never empty

    bool operator==(const DawahContent&) const = default;

    // Nothing for text that is not a JSON object of UTF-8, or one without a usable topic.
    static std::optional<DawahContent> fromBytes(const QByteArray& bytes, const QString& languageCode);
};

// Reads each language's file once a run; an absent result is not kept, so the
// next call tries again (a pack may have come in meanwhile).
class DawahLibrary {
public:
    DawahLibrary() = default;
    DawahLibrary(const DawahLibrary&) = delete;
    DawahLibrary& operator=(const DawahLibrary&) = delete;

    static DawahLibrary& instance();

    QCoro::Task<std::optional<DawahContent>> load(const ContentRoot& root, QString languageCode);

private:
    QHash<QString, DawahContent> m_loaded;
};

} // namespace zorva
