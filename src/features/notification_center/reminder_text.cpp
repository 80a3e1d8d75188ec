/*
 * Turns a reminder message into the texts, sound and optional action shown for it. reminderText
 * visits the message's body type and builds the result through reminderPlain, handing messages
 * that carry only a kind to plainKind. The surah list is a pointer that may be null, so surah
 * names, deed labels and mushaf pages each have a fallback. The catalogue sets most of the
 * wording, while the separate `arabic` flag picks content fields and digit shaping, so the two
 * must be passed on separately.
 */
#include "features/notification_center/reminder_text.h"

#include "l10n/app_localizations.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/quran_models.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"

namespace zorva {

namespace {

using Target = ReminderAction::Target;

// The default index 0 opens the set at its first item; only an unfinished set passes another one.
ReminderAction adhkarAction(const QString& setId, int index = 0)
{
    return ReminderAction{Target::adhkar, setId, index, std::nullopt};
}

ReminderAction opensTarget(Target target)
{
    return ReminderAction{target, {}, 0, std::nullopt};
}

ReminderAction teachingAction(const char* collection)
{
    return ReminderAction{Target::teachingContent, QString::fromLatin1(collection), 0, std::nullopt};
}

// Leaving out `open` gives a reminder that opens no screen, and leaving out `sound` gives the
// chime. The parameters put `open` before `sound`, the reverse of the order of ReminderText's
// fields, because more callers set an action than a sound.
ReminderText reminderPlain(QString title, QString body, std::optional<ReminderAction> open = std::nullopt,
                   QString sound = QString::fromLatin1(kReminderChime))
{
    return ReminderText{std::move(title), std::move(body), std::move(sound), std::move(open)};
}

// Surah numbers start at 1 and list positions at 0, so surah 18 is read from position 17. A
// missing list and a number outside it both give null, which callers must check. The result points
// into the caller's list and is valid only as long as that list is unchanged.
const mushafcore::SurahModel* reminderSurahModel(int surah, const std::vector<mushafcore::SurahModel>* surahs)
{
    if (!surahs || surah < 1 || surah > static_cast<int>(surahs->size()))
        return nullptr;
    return &(*surahs)[static_cast<std::size_t>(surah - 1)];
}

// The mushaf at the first page of a surah; without one, where it opens by itself.
ReminderAction mushafAt(int surah, const std::vector<mushafcore::SurahModel>* surahs)
{
    ReminderAction action = opensTarget(Target::mushaf);
    const mushafcore::SurahModel* model = reminderSurahModel(surah, surahs);
    // front() must not be called on an empty list, so a surah without ayahs leaves the page unset,
    // just as an unknown surah does.
    if (model && !model->ayahs.empty())
        action.page = model->ayahs.front().page();
    return action;
}

// Covers the kinds whose text depends on nothing but the catalogue. A new kind of this sort needs
// its own case here, or it falls to the default and shows the notification centre's title with an
// empty body.
ReminderText plainKind(const AppLocalizations& l, ReminderKind kind)
{
    using K = ReminderKind;
    switch (kind) {
    case K::morningAdhkar:
        return reminderPlain(l.notifMorningAdhkarTitle(), l.notifMorningAdhkarBody(), adhkarAction("morning_prayers"));
    case K::eveningAdhkar:
        return reminderPlain(l.notifEveningAdhkarTitle(), l.notifEveningAdhkarBody(), adhkarAction("evening_prayers"));
    case K::hawqala:
        return reminderPlain(l.notifHawqalaTitle(), l.notifHawqalaBody(), opensTarget(Target::rosary));
    case K::salawat:
        return reminderPlain(l.notifSalawatTitle(), l.notifSalawatBody(), opensTarget(Target::rosary),
                     QStringLiteral("assets/sounds/extra/salawat.mp3"));
    case K::dhikrNudge:
        return reminderPlain(l.notifDhikrNudgeTitle(), l.notifDhikrNudgeBody(), opensTarget(Target::rosary),
                     QStringLiteral("assets/sounds/extra/dhikr.mp3"));
    case K::fridayHour:
        return reminderPlain(l.notifFridayHourTitle(), l.notifFridayHourBody(), adhkarAction("prophet_supplication"),
                     QStringLiteral("assets/sounds/extra/friday_hour.mp3"));
    case K::wird:
        return reminderPlain(l.notifWirdTitle(), l.notifWirdBody(), opensTarget(Target::mushaf));
    case K::memorization:
        return reminderPlain(l.notifMemorizationTitle(), l.notifMemorizationBody(), opensTarget(Target::memorizationSchedule));
    case K::witr:
        return reminderPlain(l.notifWitrTitle(), l.notifWitrBody());
    case K::duha:
        return reminderPlain(l.notifDuhaTitle(), l.notifDuhaBody());
    case K::zawal:
        return reminderPlain(l.notifZawalTitle(), l.notifZawalBody(), teachingAction("prayer_guidance"));
    case K::fastMonday:
        return reminderPlain(l.notifFastMondayTitle(), l.notifFastMondayBody());
    case K::fastThursday:
        return reminderPlain(l.notifFastThursdayTitle(), l.notifFastThursdayBody());
    default:
        return reminderPlain(l.notifCenterTitle(), QString());
    }
}

QString shapedIfArabic(const QString& text, bool arabic)
{
    return arabic ? shapeArabicDigits(text) : text;
}

// Compares the reminder's day with the local date of `now`, since progress is known only for the
// present day. A reminder for another day states just the goal. For today, a goal of 5 with 2
// pages done gives progress 2 of 5 with 3 left, and 5 or more pages done gives the goal-done text.
QString khatmahBody(const AppLocalizations& l, const ReminderKhatmah& khatmah, const QDate& day,
                    const QDateTime& now)
{
    const int g = khatmah.dailyGoal;
    const QString name = khatmah.name.trimmed();
    const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(" — ");
    const QDate today = now.toLocalTime().date();
    if (day != today)
        return prefix + l.notifKhatmahGoal(g);
    // goalPagesDone belongs to the day in dayKey. When that is not today, the count is left over
    // from another day and is read as 0.
    const int d = khatmah.dayKey == khatmahDayKey(today) ? khatmah.goalPagesDone : 0;
    if (d < g)
        return prefix + l.notifKhatmahProgress(d, g, g - d);
    return prefix + l.notifKhatmahGoalDone(g);
}

// The count is passed twice, as a number and as text, alongside the finished label. Digit shaping
// is left to the caller, which applies it to the whole title.
QString deedTitle(const AppLocalizations& l, ReminderDeed deed, int n, const QString& label)
{
    if (isRecited(deed))
        return l.notifDeedReciteTitle(n, label, QString::number(n));
    return l.notifDeedSayTitle(n, label, QString::number(n));
}

// Outside Arabic the reader's English name is preferred; when the list is missing or has no name,
// the name stored with the verse is used.
QString verseSurahName(const DailyVerse& verse, bool arabic, const std::vector<mushafcore::SurahModel>* surahs)
{
    if (!arabic) {
        const QString name = reminderSurahName(verse.n, false, surahs);
        if (!name.isEmpty())
            return name;
    }
    return verse.surah;
}

} // namespace

QString reminderSurahName(int surah, bool arabic, const std::vector<mushafcore::SurahModel>* surahs)
{
    const mushafcore::SurahModel* model = reminderSurahModel(surah, surahs);
    if (!model)
        return {};
    if (!arabic)
        return model->englishName;
    // Diacritics go first because the prefix below is spelled without them and would not match a
    // vocalised name. Alef wasla (U+0671) becomes a plain alef (U+0627), so the result uses the
    // ordinary letter.
    QString name = ArabicText::stripDiacritics(model->name).replace(QChar(0x0671), QChar(0x0627)).trimmed();
    const QString prefix = QStringLiteral("سورة ");
    // Drops the leading word for "surah", leaving the bare name.
    if (name.startsWith(prefix))
        name = name.mid(prefix.size()).trimmed();
    return name;
}

const std::vector<mushafcore::SurahModel>* loadedReaderSurahs()
{
    // The controller is asked for only once the library reports that it is initialised. An empty
    // list is also returned as null, so callers have a single "not loaded" case to handle.
    if (!mushafcore::QuranLibrary::isInitialized())
        return nullptr;
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranLibrary::quranCtrl().surahs();
    return surahs.empty() ? nullptr : &surahs;
}

QString reminderDeedLabel(const AppLocalizations& l, ReminderDeed deed, bool arabic,
                          const std::vector<mushafcore::SurahModel>* surahs)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new deed; a value that matches no case gives an empty label.
    switch (deed) {
    case ReminderDeed::ikhlas: {
        // Without the reader's surah list the surah is named by its number.
        const QString name = reminderSurahName(112, arabic, surahs);
        return fillIn(l.notifDeedIkhlas(), {{u"name", name.isEmpty() ? arabicDigits(112, arabic) : name}});
    }
    case ReminderDeed::salawat:
        return l.notifDeedSalawat();
    case ReminderDeed::istighfar:
        return l.notifDeedIstighfar();
    case ReminderDeed::subhanallahWaBihamdih:
        return l.notifDeedSubhanallahWaBihamdih();
    case ReminderDeed::kalimatan:
        return l.notifDeedKalimatan();
    case ReminderDeed::baqiyat:
        return l.notifDeedBaqiyat();
    case ReminderDeed::tahlil:
        return l.notifDeedTahlil();
    case ReminderDeed::hawqala:
        return l.notifDeedHawqala();
    }
    return {};
}

QString reminderDhikrBody(const RandomDhikr& dhikr, bool arabic, bool female)
{
    // A dhikr without a translation is shown in its own text.
    QString text = arabic ? dhikr.text : dhikr.translation.value_or(dhikr.text);
    if (arabic && female) {
        // Both replacements match the fully vocalised wording exactly. A text with different
        // diacritics or punctuation passes through unchanged, so these strings must stay in step
        // with the dhikr data.
        text.replace(QStringLiteral("إِنِّي عَبْدُكَ، ابْنُ عَبْدِكَ، ابْنُ أَمَتِكَ"),
                     QStringLiteral("إِنِّي أَمَتُكَ، بِنْتُ عَبْدِكَ، بِنْتُ أَمَتِكَ"));
        text.replace(QStringLiteral("خَلَقْتَنِي وَأَنَا عَبْدُكَ"), QStringLiteral("خَلَقْتَنِي وَأَنَا أَمَتُكَ"));
    }
    const QString source = arabic || !dhikr.translationSource ? dhikr.source : *dhikr.translationSource;
    // An empty source adds nothing, which avoids a bare pair of brackets on the last line.
    if (!source.isEmpty())
        text += QStringLiteral("\n[") + source + u']';
    return text;
}

ReminderText reminderText(const AppLocalizations& l, const ReminderMessage& message, bool arabic, bool female,
                          const ReminderTextContext& context)
{
    const auto* surahs = context.surahs;
    // The branches are chosen at compile time by the body's type, so each one can use the fields
    // of its own type. Only the plain branch reads message.kind, and only the khatmah branch reads
    // context.now.
    return std::visit(
        [&](const auto& b) -> ReminderText {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, PlainReminder>) {
                return plainKind(l, message.kind);
            } else if constexpr (std::is_same_v<T, GoodDeedReminder>) {
                std::optional<ReminderAction> open;
                // For `none` the action stays empty and the reminder opens nothing. The kahf deed
                // opens surah 18 at its first page when the list is loaded, otherwise the mushaf
                // without a page.
                switch (b.deed.target) {
                case GoodDeedTarget::none:
                    break;
                case GoodDeedTarget::rosary:
                    open = opensTarget(Target::rosary);
                    break;
                case GoodDeedTarget::quran:
                    open = opensTarget(Target::mushaf);
                    break;
                case GoodDeedTarget::kahf:
                    open = mushafAt(18, surahs);
                    break;
                case GoodDeedTarget::morningAdhkar:
                    open = adhkarAction("morning_prayers");
                    break;
                case GoodDeedTarget::eveningAdhkar:
                    open = adhkarAction("evening_prayers");
                    break;
                }
                // The deed holds pointers to catalogue methods for its title and body. They are
                // called on the catalogue selected by `arabic`, not on l.
                const AppLocalizations& deedTexts = AppLocalizations::forLanguage(!arabic);
                return reminderPlain((deedTexts.*b.deed.title)(), (deedTexts.*b.deed.body)(), open);
            } else if constexpr (std::is_same_v<T, DhikrReminder>) {
                return reminderPlain(l.notifDhikrTitle(), reminderDhikrBody(b.dhikr, arabic, female));
            } else if constexpr (std::is_same_v<T, VerseReminder>) {
                return reminderPlain(l.notifVerseTitle(),
                             QStringLiteral("﴿ ") + b.verse.text + QStringLiteral(" ﴾\n[") +
                                 verseSurahName(b.verse, arabic, surahs) + QStringLiteral(": ") +
                                 QString::number(b.verse.ayah) + u']',
                             opensTarget(Target::mushaf));
            } else if constexpr (std::is_same_v<T, BenefitReminder>) {
                return reminderPlain(l.notifBenefitTitle(),
                             arabic || !b.benefit.translation ? b.benefit.textAr : *b.benefit.translation,
                             teachingAction("daily_fawaid"));
            } else if constexpr (std::is_same_v<T, OccasionReminder>) {
                return reminderPlain(b.occasion.name(arabic), b.occasion.isEid() ? l.notifEidBody() : l.notifOccasionBody());
            } else if constexpr (std::is_same_v<T, FastReminder>) {
                // The virtue follows the catalogue's language, whereas the rule's name follows
                // `arabic`. An empty virtue is replaced by the general body.
                const QString virtue = b.rule.virtue(!l.isEnglish());
                return reminderPlain(l.notifFastTomorrowPrefix() + b.rule.name(arabic),
                             virtue.isEmpty() ? l.notifFastTomorrowBody() : virtue);
            } else if constexpr (std::is_same_v<T, PortionReminder>) {
                return reminderPlain(l.notifPortionTitle(), l.notifDailyPortionBody(b.through, b.pages, b.total),
                             opensTarget(Target::mushaf));
            } else if constexpr (std::is_same_v<T, ContestReminder>) {
                return reminderPlain(b.results ? l.notifContestResultsTitle() : l.notifContestOpenTitle(),
                             shapedIfArabic(b.results ? l.notifContestResultsBody() : l.notifContestOpenBody(), arabic),
                             opensTarget(Target::contests));
            } else if constexpr (std::is_same_v<T, KhatmahReminder>) {
                // Shaping runs on the finished body, so digits in the khatmah's own name go
                // through it as well as the page counts.
                return reminderPlain(l.notifKhatmahTitle(), shapedIfArabic(khatmahBody(l, b.khatmah, b.day, context.now), arabic),
                             opensTarget(Target::quranEntry));
            } else if constexpr (std::is_same_v<T, DeedReminder>) {
                const QString label = reminderDeedLabel(l, b.deed, arabic, surahs);
                return reminderPlain(shapedIfArabic(deedTitle(l, b.deed, b.count, label), arabic), l.notifDeedBody(),
                             opensTarget(Target::rosary));
            } else if constexpr (std::is_same_v<T, SurahReminder>) {
                // Without the surah list both parts fall back together: the title names no surah,
                // and the action carries no page.
                const QString name = reminderSurahName(b.surah, arabic, surahs);
                return reminderPlain(name.isEmpty() ? l.notifSurahFallbackTitle()
                                            : fillIn(l.notifSurahTitle(), {{u"name", name}}),
                             l.notifSurahBody(), mushafAt(b.surah, surahs));
            } else {
                // The last branch takes whatever type is left, so the assertion stops the build if
                // a body type is added without a branch of its own.
                static_assert(std::is_same_v<T, UnfinishedAdhkarReminder>);
                // The index counts from 0, but the text counts from 1: index 4 of 20 reads as 5 of
                // 20. The action keeps the raw 4, matching the default of 0 for a set's first
                // item.
                return reminderPlain(fillIn(l.notifUnfinishedTitle(), {{u"name", b.title}}),
                             fillIn(l.notifUnfinishedBody(), {{u"index", arabicDigits(b.index + 1, arabic)},
                                                              {u"count", arabicDigits(b.total, arabic)}}),
                             adhkarAction(b.setId, b.index));
            }
        },
        message.body);
}

} // namespace zorva
