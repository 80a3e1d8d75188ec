/*
 * Turns one feed item at a time into a typed value, or into nothing when a field it needs is
 * missing or malformed. The video reader checks its own fields, while the sound and reciter
 * readers first take a common head from the item and then branch on its type. Optional fields are
 * more lenient: a bad colour, picture or English name is dropped and the item survives. Between
 * calls nothing is kept but the compiled patterns.
 */
#include "content/feeds/dashboard_items.h"

#include <QRegularExpression>

namespace zorva {

namespace {

// The patterns end in \z, not $: $ also matches before a final line feed, which would
// let "v_abc…\n" through as an id.
bool dashboardMatches(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

// An integer written as one: 3.0 is a real number and breaks every integer rule.
std::optional<qint64> dashboardInteger(const Json& object, const char* key)
{
    return jsonInt(object, key, JsonWhole::IntegerOnly);
}

// Both ends of the range are allowed: with a limit of 2097152, the sizes 1 and 2097152 pass, while
// 0, 2097153 and 5.0 give nothing.
std::optional<qint64> dashboardSize(const Json& object, const char* key, qint64 most)
{
    const std::optional<qint64> size = dashboardInteger(object, key);
    if (!size || *size < 1 || *size > most)
        return std::nullopt;
    return size;
}

// What every item of the sounds and reciters feeds carries: an id as text, the
// type that selects its record, and its two names.
struct DashboardEntryHead {
    QString id;
    QString type;
    QString nameAr;
    QString nameEn;
};

// Requires just an object with a text id. A missing type or name becomes empty text, so the
// readers decide which names they need, and an empty type falls through their branches to nothing.
std::optional<DashboardEntryHead> dashboardEntryHead(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> id = jsonString(object, "id");
    if (!id)
        return std::nullopt;
    return DashboardEntryHead{*id, jsonString(object, "type").value_or(QString()), feedName(object, "nameAr"),
                              feedName(object, "nameEn")};
}

} // namespace

QString feedName(const Json& object, const char* key)
{
    // Trimmed of white space and of the byte-order mark, which an editor can leave at
    // either end of a name and which QString::trimmed keeps.
    const QString name = jsonString(object, key).value_or(QString());
    const auto blank = [](QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; };
    // The name is narrowed as the range from start up to, not including, end. For a name made of
    // blanks alone start reaches end, the second loop does not run and the result is empty, which
    // the readers treat as no name.
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

std::optional<VideoBackgroundTone> videoBackgroundToneFromName(const QString& name)
{
    if (name == u"dark")
        return VideoBackgroundTone::dark;
    if (name == u"light")
        return VideoBackgroundTone::light;
    return std::nullopt;
}

bool VideoBackground::isId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^v_[a-z0-9]{12}\\z"));
    return dashboardMatches(pattern, id);
}

std::optional<VideoBackground> VideoBackground::fromJson(const Json& object)
{
    // An absent type compares unequal to the text, so it is refused just like a wrong one.
    if (!object.is_object() || jsonString(object, "type") != u"background")
        return std::nullopt;
    VideoBackground background;
    background.id = jsonString(object, "id").value_or(QString());
    const std::optional<VideoBackgroundTone> tone = videoBackgroundToneFromName(jsonString(object, "tone").value_or(QString()));
    background.nameAr = feedName(object, "nameAr");
    background.nameEn = feedName(object, "nameEn");
    // The duration is a condition for accepting the item and is not stored: it has to be a whole
    // number above zero.
    const std::optional<qint64> duration = dashboardInteger(object, "durationMs");
    const std::optional<qint64> bytes = dashboardSize(object, "bytes", kMaxBytes);
    const std::optional<qint64> thumbBytes = dashboardSize(object, "thumbBytes", kMaxThumbBytes);
    if (!isId(background.id) || !tone || background.nameAr.isEmpty() || !duration || *duration <= 0 || !bytes ||
        !thumbBytes)
        return std::nullopt;
    // The optionals are read without a further check from here on, so these lines have to stay
    // below the test that returns for empty ones.
    background.tone = *tone;
    background.bytes = *bytes;
    background.thumbBytes = *thumbBytes;
    // A missing or malformed colour leaves the field unset instead of refusing the video. The
    // pattern guarantees six hex digits after the sign, so the conversion cannot fail or overflow:
    // "#FF8000" loses its first character and becomes 0xFF8000, which is 16744448.
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}\\z"));
    if (const std::optional<QString> text = jsonString(object, "color"); text && dashboardMatches(colour, *text))
        background.color = text->mid(1).toInt(nullptr, 16);
    background.order = dashboardInteger(object, "order").value_or(0);
    return background;
}

std::optional<DashboardSoundKind> dashboardSoundKindFromName(const QString& name)
{
    if (name == u"adhan")
        return DashboardSoundKind::adhan;
    if (name == u"alert")
        return DashboardSoundKind::alert;
    if (name == u"both")
        return DashboardSoundKind::both;
    return std::nullopt;
}

bool isUploadedSoundId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^u_[a-z0-9]{12}\\z"));
    return dashboardMatches(pattern, id);
}

// The type picks the alternative, and each has its own needs: a sound must have a kind, an Arabic
// name and a size, a withdrawal just its id, and a rename at least one of the two names.
std::optional<DashboardSoundEntry> dashboardSoundEntryFromJson(const Json& object)
{
    const std::optional<DashboardEntryHead> head = dashboardEntryHead(object);
    if (!head)
        return std::nullopt;
    const QString& id = head->id;
    const QString& type = head->type;
    const QString& nameAr = head->nameAr;
    const QString& nameEn = head->nameEn;
    if (type == u"sound") {
        const std::optional<DashboardSoundKind> kind = dashboardSoundKindFromName(jsonString(object, "kind").value_or(QString()));
        const std::optional<qint64> bytes = dashboardSize(object, "bytes", DashboardSound::kMaxBytes);
        if (!isUploadedSoundId(id) || !kind || nameAr.isEmpty() || !bytes)
            return std::nullopt;
        return DashboardSound{id, *kind, nameAr, nameEn, jsonBool(object, "hidden").value_or(false), *bytes};
    }
    if (type == u"withdrawn") {
        if (!isUploadedSoundId(id))
            return std::nullopt;
        return WithdrawnDashboardSound{id};
    }
    if (type == u"rename") {
        // A packaged id has 1 to 32 characters: one lower-case letter, then up to 31 letters,
        // digits or underscores.
        static const QRegularExpression packaged(QStringLiteral("^[a-z][a-z0-9_]{0,31}\\z"));
        if (!dashboardMatches(packaged, id) || (nameAr.isEmpty() && nameEn.isEmpty()))
            return std::nullopt;
        return DashboardSoundRename{id, nameAr, nameEn};
    }
    return std::nullopt;
}

namespace {

// The public recitation archive published reciters stream from; fixed for the build.
constexpr const char* kReciterArchiveServerLabel = "server";
// This and the delivery host are inserted into regular expressions as they are, so their dots must
// stay escaped; a bare dot would match any character and let other host names through.
constexpr const char* kReciterArchiveDomain = "recitations\\.zorvaeducation\\.app";
constexpr const char* kReciterArchiveCdnHost = "cdn\\.recitations\\.zorvaeducation\\.app";

// A picture is named by 32 lower-case hex digits. Any other value gives none, and the entry is
// then kept without a picture.
std::optional<QString> dashboardReciterPicture(const Json& object)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\z"));
    const std::optional<QString> picture = jsonString(object, "picture");
    if (!picture || !dashboardMatches(pattern, *picture))
        return std::nullopt;
    return picture;
}

} // namespace

std::optional<QString> dashboardSurahServer(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    // A numbered server has one to three digits after its label, so 7 and 123 pass and 1234 does
    // not. At least one folder and a closing slash are required. Folder names cannot contain a
    // dot, percent sign or question mark, which rules out "..", escapes and queries.
    static const QRegularExpression numbered(QStringLiteral("^https://%1[0-9]{1,3}\\.%2/([A-Za-z0-9_-]+/)+\\z")
                                                 .arg(QLatin1String(kReciterArchiveServerLabel),
                                                      QLatin1String(kReciterArchiveDomain)));
    static const QRegularExpression cdn(
        QStringLiteral("^https://%1/audio/([A-Za-z0-9_-]+/)+\\z").arg(QLatin1String(kReciterArchiveCdnHost)));
    const QString text = QString::fromStdString(value.get<std::string>());
    if (dashboardMatches(numbered, text) || dashboardMatches(cdn, text))
        return text;
    return std::nullopt;
}

// An absent set means all 114 surahs, but a set that is present and empty means none. With the set
// {1, 2}, surah 2 is available and surah 3 is not. Without a stream folder the answer is false
// whatever the set holds.
bool DashboardReciter::hasSurah(int surah) const
{
    if (!surahStream || surah < 1 || surah > 114)
        return false;
    return !surahs || surahs->contains(surah);
}

std::optional<DashboardReciterEntry> dashboardReciterEntryFromJson(const Json& object)
{
    const std::optional<DashboardEntryHead> head = dashboardEntryHead(object);
    if (!head)
        return std::nullopt;
    const QString& id = head->id;
    const QString& type = head->type;
    const QString& nameAr = head->nameAr;
    const QString& nameEn = head->nameEn;
    const bool hidden = jsonBool(object, "hidden").value_or(false);
    if (type == u"reciter") {
        static const QRegularExpression idPattern(QStringLiteral("^r_[a-z0-9]{12}\\z"));
        static const QRegularExpression folderPattern(QStringLiteral("^[A-Za-z0-9_.\\-]{1,80}\\z"));
        const std::optional<qint64> seq = dashboardInteger(object, "seq");
        if (!dashboardMatches(idPattern, id) || !seq || *seq < 0 || nameAr.isEmpty())
            return std::nullopt;
        DashboardReciter reciter;
        reciter.id = id;
        reciter.seq = *seq;
        reciter.nameAr = nameAr;
        reciter.nameEn = nameEn;
        reciter.hidden = hidden;
        reciter.picture = dashboardReciterPicture(object);
        if (const auto at = object.find("surahServer"); at != object.end())
            reciter.surahServer = dashboardSurahServer(*at);
        if (const std::optional<QString> folder = jsonString(object, "ayahFolder"); folder && dashboardMatches(folderPattern, *folder))
            reciter.ayahFolder = folder;
        // Tested after both folders have been validated, so a reciter whose only source is
        // malformed is refused, while one with a single good source stays.
        if (!reciter.surahServer && !reciter.ayahFolder)
            return std::nullopt;
        // The stream folder and the surah list count only beside a valid surahServer. A missing or
        // refused surahStream falls back to the server folder, which keeps surahStream set
        // whenever surahServer is.
        if (reciter.surahServer) {
            const auto stream = object.find("surahStream");
            const std::optional<QString> own = stream != object.end() ? dashboardSurahServer(*stream) : std::nullopt;
            reciter.surahStream = own.value_or(*reciter.surahServer);
            if (const auto list = object.find("surahs"); list != object.end() && list->is_array()) {
                QSet<int> surahs;
                // Members that are not whole numbers from 1 to 114 are skipped and duplicates
                // merge: [1, 2, 2, 115, 3.0] gives {1, 2}. A value that is not a list leaves the
                // set absent, so it stands for all surahs.
                for (const Json& member : *list)
                    if (member.is_number_integer() && member.get<qint64>() >= 1 && member.get<qint64>() <= 114)
                        surahs.insert(int(member.get<qint64>()));
                reciter.surahs = surahs;
            }
        }
        return reciter;
    }
    // The name says which built-in reciters are meant, so it is required. Both replacement names
    // may be empty, since an edit can also just hide a reciter or change the picture.
    if (type == u"edit") {
        static const QRegularExpression idPattern(QStringLiteral("^b_[0-9]{1,4}\\z"));
        const QString name = feedName(object, "name");
        if (!dashboardMatches(idPattern, id) || name.isEmpty())
            return std::nullopt;
        return DashboardReciterEdit{id, name, nameAr, nameEn, hidden, dashboardReciterPicture(object)};
    }
    return std::nullopt;
}

} // namespace zorva
