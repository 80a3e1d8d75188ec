/*
 * Shows the tajweed lessons on two screens, a hub of tiles and a page for one lesson. Both work in
 * the same cycle: the constructor shows a busy ring and starts loading, loading fetches lessons
 * and scores through the services, and the content is then rebuilt from the members. Coming back
 * from a lesson or a drill loads again, so a new score appears. The services are replaceable
 * functions; the program's set is made here, and the two opening functions add the lesson source
 * for their context.
 */
#include "features/tajweed/tajweed_screens.h"

#include "features/tasmee/tasmee_session_bar.h"
#include "base/async.h"
#include "base/log.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mutashabihat/mutashabihat_screen.h"
#include "features/tajweed/tajweed_drill_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/tajweed_rules_list.h"
#include "mushafcore/ui/arabic_prose.h"
#include "mushafcore/ui/single_ayah.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace zorva {

namespace {

constexpr int kTajweedMargin = 16;
constexpr int kTajweedGap = 16;
constexpr int kSwatchRadius = 10;
constexpr int kExampleRadius = 14;
// Serves both as the line height of an example shown as plain text and, times the font size, as
// the gap between paragraphs of the body.
constexpr double kProseLineHeight = 1.9;
// The page glyphs draw smaller than the text face at one size: the mushaf's own ayah size.
constexpr double kDrawnAyahScale = 1.2;

QString lessonLanguage()
{
    return content_ui::languageCode();
}

ZorvaText* hintText(const QString& text, const QWidget* context, ZorvaTextRole role = ZorvaTextRole::BodySmall)
{
    return content_ui::text(text, role, ZorvaScheme(context->palette()).hint);
}

// The rule's colour in a rounded square, edged in the divider colour.
class TajweedColourSwatch : public QWidget {
public:
    explicit TajweedColourSwatch(QColor colour, QWidget* parent = nullptr) : QWidget(parent), m_colour(colour)
    {
        setFixedSize(TajweedHubScreen::kSwatch, TajweedHubScreen::kSwatch);
    }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ZorvaScheme(palette()).divider, 1));
        painter.setBrush(m_colour);
        // Half a pixel in on each side, so the pen, one pixel wide and centred on the outline, is
        // not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSwatchRadius, kSwatchRadius);
    }

private:
    QColor m_colour;
};

QWidget* scoreBadge(std::optional<int> score, const QWidget* context)
{
    // No score is not the same as 0: it reads as not attempted, while 0 is shown as a percentage
    // in its grade's colour.
    if (!score)
        return hintText(AppLocalizations::of().tajweedNotAttempted(), context);
    ZorvaText* text = content_ui::text(arabicPercent(*score, !content_ui::english()), ZorvaTextRole::LabelLarge,
                                       tasmeeGradeColor(tasmeeGradeOf(*score), context->palette()));
    ZorvaTextStyle bold = text->textStyle();
    bold.weight = 700;
    text->setTextStyle(bold);
    return text;
}

QWidget* centredBusy()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addStretch();
    layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignHCenter);
    layout->addStretch();
    return box;
}

// Shows `next` where the holder showed `content` before.
void swapTajweedContent(QVBoxLayout* holder, QWidget*& content, QWidget* next)
{
    // The old content is hidden at once but deleted later, because a rebuild can follow from a
    // button inside it whose click is still being handled. Until then it remains a child of the
    // screen.
    if (content) {
        holder->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    content = next;
    holder->addWidget(next, 1);
}

QWidget* readingColumn(QWidget* column)
{
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
}

} // namespace

QColor tajweedRuleColour(const TajweedServices& services, int ruleIndex, const QPalette& palette)
{
    // The first entry with the index wins. A missing function or an unknown index falls back to
    // the primary colour, so a lesson always has a colour to show.
    if (services.ruleColours) {
        for (const auto& [index, colour] : services.ruleColours()) {
            if (index == ruleIndex)
                return colour;
        }
    }
    return ZorvaScheme(palette).primary;
}

// Counts the lessons of the list alone, so a stored score whose lesson is no longer in the
// document changes nothing.
TajweedHubFigures tajweedHubFigures(const TajweedLessons& lessons, const QMap<QString, int>& best)
{
    TajweedHubFigures figures;
    figures.lessons = int(lessons.size());
    qint64 sum = 0;
    for (const TajweedLesson& lesson : lessons) {
        const std::optional<int> score = best.contains(lesson.id) ? std::optional<int>(best.value(lesson.id)) : std::nullopt;
        // A lesson without a score weighs in as 0. With scores 100 and 90 and a third lesson not
        // attempted, the average is 190 / 3 = 63.3, rounded to 63.
        sum += score.value_or(0);
        if (score && *score >= kTajweedMastered)
            ++figures.mastered;
    }
    // The check avoids a division by zero when there are no lessons.
    if (!lessons.empty())
        figures.average = int(std::round(double(sum) / double(lessons.size())));
    return figures;
}

// --- hub ---

TajweedHubScreen::TajweedHubScreen(TajweedServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("tajweedHub"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().tajweedTitle()));
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
    // The ring goes in before loading starts, since a task runs at once up to its first suspension
    // and may even finish here. In that case the loaded signal has gone before a caller can
    // connect, and loading() tells.
    rebuild();
    fireAndForget(load(), QStringLiteral("tajweed: load the hub"));
}

QCoro::Task<> TajweedHubScreen::load()
{
    // The screen can be closed during either wait, so it is looked at again after each one before
    // a member is touched.
    QPointer<TajweedHubScreen> self(this);
    // A copy in the coroutine's own frame: the functions must outlive the tasks they started, even
    // when the screen and its services are gone.
    TajweedServices services = m_services;
    QCoro::Task<TajweedLessons> loading = services.lessons();
    TajweedLessons lessons = co_await std::move(loading);
    if (!self)
        co_return;
    QCoro::Task<QMap<QString, int>> scoring = services.progress().bestScores();
    QMap<QString, int> best = co_await std::move(scoring);
    if (!self)
        co_return;
    // Both members change together after the last wait, so a rebuild does not pair a new list with
    // old scores.
    m_lessons = std::move(lessons);
    m_best = std::move(best);
    m_loading = false;
    rebuild();
    emit loaded();
}

QCoro::Task<> TajweedHubScreen::openLesson(QString id)
{
    QPointer<TajweedHubScreen> self(this);
    if (m_services.openLesson) {
        QCoro::Task<> opening = m_services.openLesson(this, id);
        // Resumes when the lesson is left; the reload after it picks up a score made there.
        co_await std::move(opening);
    }
    if (!self)
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

void TajweedHubScreen::rebuild()
{
    if (m_loading) {
        swapTajweedContent(m_holder, m_content, centredBusy());
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kTajweedMargin, kTajweedMargin, kTajweedMargin, kTajweedMargin);
    layout->setSpacing(kTajweedGap);
    ZorvaText* intro = hintText(l10n.tajweedIntro(), this, ZorvaTextRole::BodyMedium);
    intro->setObjectName(QStringLiteral("tajweedIntro"));
    layout->addWidget(intro);

    const TajweedHubFigures figures = tajweedHubFigures(m_lessons, m_best);
    auto* strip = new ZorvaStatStrip({
        {content_ui::number(figures.lessons), l10n.tajweedStatLessons(), scheme.primary},
        {content_ui::number(figures.mastered), l10n.tajweedStatMastered(), ZorvaEduTheme::successOn(palette())},
        {arabicPercent(figures.average, !content_ui::english()), l10n.tajweedStatAverage(),
         tasmeeGradeColor(tasmeeGradeOf(figures.average), palette())},
    });
    strip->setObjectName(QStringLiteral("tajweedFigures"));
    layout->addWidget(strip);

    auto* tiles = new QVBoxLayout;
    tiles->setSpacing(kTileGap);
    const QString language = lessonLanguage();
    for (const TajweedLesson& lesson : m_lessons) {
        const QColor colour = tajweedRuleColour(m_services, lesson.ruleIndex, palette());
        const std::optional<int> score =
            m_best.contains(lesson.id) ? std::optional<int>(m_best.value(lesson.id)) : std::nullopt;
        QWidget* badge = scoreBadge(score, this);
        badge->setObjectName(QStringLiteral("tajweedBadge"));
        // Copied for the click handler, because the list the lesson lives in is replaced by the
        // next load.
        const QString id = lesson.id;
        auto* swatch = new TajweedColourSwatch(colour);
        swatch->setObjectName(QStringLiteral("tajweedSwatch"));
        auto* tile = new ZorvaActionTile({
            .leading = swatch,
            .title = lesson.title(language),
            .subtitle = lesson.summary(language),
            .color = colour,
            .trailing = badge,
            .onTap =
                [this, id] {
                    fireAndForget(openLesson(id), QStringLiteral("tajweed: open a lesson"));
                },
        });
        tile->setObjectName(QStringLiteral("tajweedLesson_") + id);
        tiles->addWidget(tile);
    }
    layout->addLayout(tiles);
    layout->addStretch();
    swapTajweedContent(m_holder, m_content, readingColumn(column));
}

// --- lesson ---

TajweedLessonScreen::TajweedLessonScreen(QString id, TajweedServices services, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("tajweedLessonScreen"));
    m_screen = new QVBoxLayout(this);
    m_screen->setContentsMargins(0, 0, 0, 0);
    m_screen->setSpacing(0);
    // Kept in a member because loading replaces the general title by the lesson's own.
    m_titleBar = content_ui::pageBar(this, AppLocalizations::of().tajweedTitle());
    m_screen->addWidget(m_titleBar);
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_screen->addWidget(holder, 1);
    rebuild();
    fireAndForget(load(), QStringLiteral("tajweed: load a lesson"));
}

TajweedLessonScreen::~TajweedLessonScreen()
{
    // Cut before stopping, so that a state change caused by the stop cannot call into a screen
    // that is being destroyed.
    QObject::disconnect(m_following);
    if (m_playing) {
        // An exception leaving a destructor would end the program.
        try {
            if (m_services.stopRecitation)
                m_services.stopRecitation();
        } catch (const std::exception&) {
            // Stopping is best effort; the screen is going anyway.
        }
    }
}

QCoro::Task<> TajweedLessonScreen::load()
{
    QPointer<TajweedLessonScreen> self(this);
    TajweedServices services = m_services;
    QCoro::Task<TajweedLessons> loading = services.lessons();
    const TajweedLessons lessons = co_await std::move(loading);
    if (!self)
        co_return;
    QCoro::Task<QMap<QString, int>> scoring = services.progress().bestScores();
    const QMap<QString, int> best = co_await std::move(scoring);
    if (!self)
        co_return;
    // Cleared first, so a lesson that is missing from a newly loaded list shows as gone instead of
    // staying in its old form. Of two lessons with one id the first is shown.
    m_lesson.reset();
    for (const TajweedLesson& lesson : lessons) {
        if (lesson.id == m_id) {
            m_lesson = lesson;
            break;
        }
    }
    m_best = best.contains(m_id) ? std::optional<int>(best.value(m_id)) : std::nullopt;
    m_loading = false;
    // Written on each load; with no such lesson the bar goes back to the general title.
    if (auto* title = m_titleBar->findChild<ZorvaText*>(QStringLiteral("pageTitle")))
        title->setText(m_lesson ? m_lesson->title(lessonLanguage()) : AppLocalizations::of().tajweedTitle());
    rebuild();
    emit loaded();
}

QCoro::Task<> TajweedLessonScreen::play(int uniqueNumber)
{
    // A second press on the ayah being played is the stop button.
    if (m_playing == uniqueNumber) {
        stopAudio();
        co_return;
    }
    // Ends an earlier example before this one is noted: it drops the old connection and empties
    // m_playing, which would wipe the new number if it ran after the next line.
    stopAudio();
    m_playing = uniqueNumber;
    m_started = false;
    m_lastState = mushafcore::ProcessingState::idle;
    // Connected before playing starts, so the first states of this recitation are not missed.
    if (m_services.followPlayer) {
        m_following = m_services.followPlayer(this, [this](mushafcore::ProcessingState state) {
            // The same state reported twice in a row is handled once.
            if (state == m_lastState)
                return;
            m_lastState = state;
            using mushafcore::ProcessingState;
            if (state == ProcessingState::loading || state == ProcessingState::buffering
                || state == ProcessingState::ready) {
                // A completed state counts only after the player has been seen at work. One left
                // over from an earlier recitation would otherwise turn the button back while this
                // ayah is still starting.
                m_started = true;
            } else if (state == ProcessingState::completed && m_started) {
                // The recitation ended by itself, so there is nothing to stop; the button goes
                // back and the connection goes.
                QObject::disconnect(m_following);
                m_playing.reset();
                refreshPlayButtons();
            }
        });
    }
    // The button changes to stop before the wait, so a slow start can already be cancelled.
    refreshPlayButtons();
    QPointer<TajweedLessonScreen> self(this);
    try {
        if (m_services.playAyah) {
            QCoro::Task<bool> playing = m_services.playAyah(this, uniqueNumber);
            // The user may have pressed another example during this wait. If ayah 5 cannot play
            // but 9 was started meanwhile, m_playing holds 9, the comparison fails and 9 plays on.
            const bool started = co_await std::move(playing);
            // Nothing could play: the button says Listen again rather than offer to stop.
            if (!started && self && self->m_playing == uniqueNumber)
                self->stopAudio();
        }
    } catch (const std::exception& failure) {
        logLine(QStringLiteral("tajweed: play failed: ") + QString::fromUtf8(failure.what()));
        if (self && self->m_playing == uniqueNumber)
            self->stopAudio();
    }
}

void TajweedLessonScreen::stopAudio()
{
    // Cut first, so that the stop below does not come back through the state handler.
    QObject::disconnect(m_following);
    try {
        // Runs even when this screen plays nothing, so a recitation started elsewhere also ends
        // before the mushaf, a drill or another example begins.
        if (m_services.stopRecitation)
            m_services.stopRecitation();
    } catch (const std::exception&) {
        // A recitation that cannot be stopped has stopped as far as this screen goes.
    }
    // With nothing marked as playing, no button needs changing and no signal is sent.
    if (m_playing) {
        m_playing.reset();
        refreshPlayButtons();
    }
}

// The example is taken by value because the card it came from can be replaced while the mushaf is
// open.
QCoro::Task<> TajweedLessonScreen::openInMushaf(TajweedExample example)
{
    stopAudio();
    std::optional<int> page;
    if (m_services.ayah) {
        if (const std::optional<mushafcore::AyahModel> ayah = m_services.ayah(example.surah, example.ayah)) {
            const int found = ayah->page();
            // A page below 1 counts as unknown. The mushaf is then opened without a page, as it is
            // for an ayah that was not found.
            if (found >= 1)
                page = found;
        }
    }
    if (m_services.openMushaf) {
        QCoro::Task<> opening = m_services.openMushaf(this, page);
        co_await std::move(opening);
    }
}

QCoro::Task<> TajweedLessonScreen::startDrill()
{
    if (!m_lesson)
        co_return;
    // Silences the example before the drill covers this screen.
    stopAudio();
    QPointer<TajweedLessonScreen> self(this);
    if (m_services.openDrill) {
        QCoro::Task<> drilling = m_services.openDrill(this, *m_lesson);
        co_await std::move(drilling);
    }
    // The screen may have been closed while the drill was open. If it is still there, loading
    // again brings the new best score.
    if (!self)
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

void TajweedLessonScreen::refreshPlayButtons()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The buttons are changed in place instead of rebuilding the page, so the reader's scroll
    // position stays. The property compared here is set when the card is made.
    for (ZorvaButton* button : findChildren<ZorvaButton*>(QStringLiteral("tajweedListen"))) {
        const bool playing = m_playing && button->property("uq").toInt() == *m_playing;
        button->setText(playing ? l10n.tajweedStop() : l10n.tajweedListen());
        button->setIconName(playing ? QStringLiteral("stop") : QStringLiteral("volume_up"));
    }
    emit playingChanged();
}

// Has three forms: the ayah as the mushaf draws it, its plain text when no drawing is given, or a
// line saying it is unavailable. The place and the note appear in all three.
QWidget* TajweedLessonScreen::exampleCard(const TajweedExample& example, int position)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* card = new ZorvaRoundedBox(kExampleRadius, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, 0.05);
    });
    card->setObjectName(QStringLiteral("tajweedExample_%1").arg(position));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    ZorvaText* place = hintText(fillIn(l10n.tajweedExamplePlace(), {{u"surah", content_ui::number(example.surah)},
                                                                     {u"ayah", content_ui::number(example.ayah)}}),
                                this);
    place->setObjectName(QStringLiteral("tajweedExamplePlace"));
    column->addWidget(place);
    std::optional<mushafcore::AyahModel> ayah;
    // A lookup that throws counts as an ayah not found, so one example cannot keep the rest of the
    // lesson from showing.
    try {
        if (m_services.ayah)
            ayah = m_services.ayah(example.surah, example.ayah);
    } catch (const std::exception&) {
        ayah.reset();
    }
    // Also decides on the buttons further down: without text there is nothing to listen to or to
    // open.
    const bool available = ayah && !ayah->ayaTextEmlaey.isEmpty();
    QWidget* drawn = available && m_services.drawAyah
                         ? m_services.drawAyah(example.surah, example.ayah, scheme.ink,
                                               scheme.text(ZorvaTextRole::TitleLarge).size * kDrawnAyahScale, scheme.dark)
                         : nullptr;
    if (drawn) {
        drawn->setObjectName(QStringLiteral("tajweedExampleDrawnAyah"));
        column->addWidget(drawn);
    } else if (available) {
        ZorvaTextStyle style = ZorvaEduTheme::quranStyle(scheme.ink, scheme.text(ZorvaTextRole::TitleLarge).size);
        style.height = kProseLineHeight;
        auto* text = new ZorvaText(ayah->ayaTextEmlaey, style);
        text->setObjectName(QStringLiteral("tajweedExampleAyah"));
        text->setTextDirection(Qt::RightToLeft);
        text->setAlignment(Qt::AlignLeading);
        column->addWidget(text);
    } else {
        ZorvaText* missing = hintText(l10n.tajweedAyahUnavailable(), this, ZorvaTextRole::BodyMedium);
        missing->setObjectName(QStringLiteral("tajweedExampleUnavailable"));
        column->addWidget(missing);
    }
    // Empty when the note has neither the current language nor English nor Arabic; the card then
    // has no note line.
    const QString note = example.note(lessonLanguage());
    if (!note.isEmpty()) {
        ZorvaText* noteText = content_ui::text(note, ZorvaTextRole::BodyLarge);
        noteText->setObjectName(QStringLiteral("tajweedExampleNote"));
        column->addWidget(noteText);
    }
    if (available) {
        auto* buttons = new QHBoxLayout;
        const int uq = ayah->number;
        // An empty m_playing equals no number. A card rebuilt during playback starts out with the
        // stop button.
        const bool playing = m_playing == uq;
        auto* listen = new ZorvaButton(ZorvaButton::Kind::Tonal, playing ? l10n.tajweedStop() : l10n.tajweedListen(),
                                       playing ? QStringLiteral("stop") : QStringLiteral("volume_up"));
        listen->setObjectName(QStringLiteral("tajweedListen"));
        listen->setProperty("uq", uq);
        connect(listen, &QPushButton::clicked, this, [this, uq] {
            fireAndForget(play(uq), QStringLiteral("tajweed: play an example"));
        });
        auto* open = new ZorvaButton(ZorvaButton::Kind::Text, l10n.tajweedOpenInMushaf(), QStringLiteral("menu_book"));
        open->setObjectName(QStringLiteral("tajweedOpenInMushaf"));
        // The example is captured by copy, since the reference points into the lesson, which the
        // next load clears.
        connect(open, &QPushButton::clicked, this, [this, example] {
            fireAndForget(openInMushaf(example), QStringLiteral("tajweed: open the mushaf"));
        });
        buttons->addWidget(listen);
        buttons->addWidget(open);
        buttons->addStretch();
        column->addLayout(buttons);
    }
    return card;
}

void TajweedLessonScreen::rebuild()
{
    if (m_loading) {
        swapTajweedContent(m_holder, m_content, centredBusy());
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    // Loading is over and the id was not in the list, so a message takes the place of the content.
    if (!m_lesson) {
        ZorvaText* gone = hintText(l10n.tajweedLessonGone(), this, ZorvaTextRole::BodyLarge);
        gone->setObjectName(QStringLiteral("tajweedLessonGone"));
        gone->setAlignment(Qt::AlignCenter);
        swapTajweedContent(m_holder, m_content, gone);
        return;
    }
    const ZorvaScheme scheme(palette());
    const QString language = lessonLanguage();
    // The reference lasts for this call only; handlers made below must not keep it.
    const TajweedLesson& lesson = *m_lesson;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kTajweedMargin, kTajweedMargin, kTajweedMargin, kTajweedMargin);
    layout->setSpacing(kTajweedGap);
    ZorvaText* summary = content_ui::text(lesson.summary(language), ZorvaTextRole::TitleMedium);
    summary->setObjectName(QStringLiteral("tajweedSummary"));
    layout->addWidget(summary);

    if (!lesson.body.empty()) {
        QStringList paragraphs;
        for (const TajweedText& paragraph : lesson.body)
            paragraphs.append(paragraph(language));
        const ZorvaTextStyle body = scheme.text(ZorvaTextRole::BodyLarge);
        mushafcore::ArabicProse::Options options;
        options.font = body.font();
        options.color = scheme.ink;
        // The direction follows the interface language for the whole body, also when a paragraph
        // had to fall back to another language.
        options.direction = !content_ui::english() ? Qt::RightToLeft : Qt::LeftToRight;
        // The line height of the body: the gap a blank line leaves between paragraphs.
        options.paragraphSpacing = body.size * kProseLineHeight;
        const QString text = paragraphs.join(QStringLiteral("\n\n"));
        auto* prose = new mushafcore::ArabicProse(text, options);
        prose->setObjectName(QStringLiteral("tajweedBody"));
        // The accessible name carries the whole body text, for screen readers.
        prose->setAccessibleName(text);
        layout->addWidget(prose);
    }

    if (!lesson.examples.empty()) {
        ZorvaText* heading = content_ui::text(l10n.tajweedExamplesHeading(), ZorvaTextRole::TitleSmall);
        heading->setObjectName(QStringLiteral("tajweedExamplesHeading"));
        layout->addWidget(heading);
        auto* cards = new QVBoxLayout;
        cards->setSpacing(kCardGap);
        // The index goes into the card's object name, which is how a single example can be found.
        for (int i = 0; i < int(lesson.examples.size()); ++i)
            cards->addWidget(exampleCard(lesson.examples[size_t(i)], i));
        layout->addLayout(cards);
    }

    // A lesson whose questions were all dropped in parsing shows neither a best score nor a start
    // button.
    if (lesson.hasDrill()) {
        if (m_best) {
            ZorvaText* best = content_ui::text(fillIn(l10n.tajweedBestSoFar(), {{u"score", content_ui::number(*m_best)}}),
                                               ZorvaTextRole::BodyMedium,
                                               tasmeeGradeColor(tasmeeGradeOf(*m_best), palette()));
            best->setObjectName(QStringLiteral("tajweedBestSoFar"));
            layout->addWidget(best);
        }
        auto* start = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.tajweedStartDrill(), QStringLiteral("quiz"));
        start->setObjectName(QStringLiteral("tajweedStartDrill"));
        connect(start, &QPushButton::clicked, this, [this] {
            fireAndForget(startDrill(), QStringLiteral("tajweed: drill"));
        });
        layout->addWidget(start, 0, Qt::AlignLeading);
    }
    layout->addStretch();
    swapTajweedContent(m_holder, m_content, readingColumn(column));
}

// --- wiring ---

TajweedServices TajweedServices::app()
{
    // The lesson source is left empty here. Both screens call it, like the progress store, without
    // checking, so whoever uses this set has to fill it in first.
    TajweedServices services;
    services.progress = []() -> TajweedProgressStore& {
        // Shared by the screens of the program; it refers to the process-wide profile manager and
        // so follows a change of the active profile.
        static TajweedProgressStore store(ProfileManager::instance());
        return store;
    };
    services.ruleColours = [] {
        std::vector<std::pair<int, QColor>> colours;
        // Only index and colour are used, so the language asked for does not reach the interface.
        // Rules without an index cannot be matched to a lesson and are left out.
        for (const mushafcore::TajweedRuleModel& rule : mushafcore::getTajweedRulesListForLanguage(QStringLiteral("ar"))) {
            if (rule.index)
                colours.emplace_back(*rule.index, rule.qcolor());
        }
        return colours;
    };
    services.ayah = [](int surah, int ayah) { return mutashabihatVerse(AyahRef{surah, ayah}); };
    services.drawAyah = [](int surah, int ayah, QColor ink, double size, bool dark) {
        return mushafcore::singleAyahView(surah, ayah, {.textColor = ink, .fontSize = size, .dark = dark, .tajweed = true});
    };
    services.playAyah = [](QWidget* context, int uq) -> QCoro::Task<bool> {
        QCoro::Task<> playing = mushafcore::QuranLibrary::playAyah(context, uq, true);
        co_await std::move(playing);
        // The reader returns without a word to its caller when no reciter can play.
        const mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance();
        // Success is read from the player's state after the call. An ayah still being prepared
        // counts as started; with neither flag set, or no audio at all, the caller puts its button
        // back.
        co_return audio && (audio->state().playing.get() || audio->state().preparingAyahs.get());
    };
    services.stopRecitation = [] {
        // Does nothing when there is no audio object; asking for it here would be too late to
        // matter.
        if (mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance()) {
            audio->state().playing.set(false);
            audio->player().stop();
        }
    };
    services.followPlayer = [](QObject* receiver, std::function<void(mushafcore::ProcessingState)> onState) {
        mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance();
        // With no audio there is nothing to follow. The empty connection returned can be
        // disconnected without effect, so the screen needs no special case.
        if (!audio)
            return QMetaObject::Connection();
        // The receiver is the context of the connection, which ends by itself when the receiver is
        // destroyed.
        return QObject::connect(&audio->player(), &mushafcore::MediaBackend::processingStateChanged, receiver,
                                [onState](mushafcore::ProcessingState state) { onState(state); });
    };
    services.openMushaf = [](QWidget* context, std::optional<int> page) { return zorva::openMushaf(context, page); };
    services.openDrill = [](QWidget* context, TajweedLesson lesson) { return openTajweedDrill(context, std::move(lesson)); };
    services.openLesson = [](QWidget* context, QString id) { return openTajweedLesson(context, std::move(id)); };
    return services;
}

namespace {

// The examples show the reader's ayah text, which the reader loads on first use:
// a lesson opened before that would show its ayahs as unavailable.
QCoro::Task<TajweedLessons> lessonsWithTheQuranText(const ContentRoot* root)
{
    // Where the reader has not been set up it is left alone, and the lessons load without its
    // text.
    if (mushafcore::QuranCtrl::hasInstance()) {
        // The outcome of both waits is not examined: lessons still open when the text or layout
        // did not load, and the card then falls back to what it can show.
        QCoro::Task<bool> reading = mushafcore::QuranCtrl::instance().ensureCoreDataLoaded();
        co_await std::move(reading);
        // The page layout, so that the examples are drawn in their pages' glyphs.
        QCoro::Task<bool> layout = mushafcore::QuranCtrl::instance().ensureQpcV4AssetsLoaded();
        co_await std::move(layout);
    }
    QCoro::Task<TajweedLessons> loading = TajweedLessonService::instance().load(root);
    TajweedLessons lessons = co_await std::move(loading);
    co_return lessons;
}

TajweedServices tajweedServicesFor(const QWidget* context)
{
    TajweedServices services = TajweedServices::app();
    // With no content root handed down the pointer is null, which loads as an empty list.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Holds the bare pointer, so the root has to live as long as a screen may load with it.
    services.lessons = [root] { return lessonsWithTheQuranText(root); };
    return services;
}

} // namespace

QCoro::Task<> openTajweed(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Checked before the screen is made, so no widget is created that nothing would show. The
    // caller's wait ends at once.
    if (!navigator)
        co_return;
    auto* screen = new TajweedHubScreen(tajweedServicesFor(context));
    co_await navigator->pushAndWait(screen, QStringLiteral("tajweed"));
}

QCoro::Task<> openTajweedLesson(QWidget* context, QString id)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new TajweedLessonScreen(std::move(id), tajweedServicesFor(context));
    // The wait lasts as long as the lesson is open, which is what lets the hub reload its scores
    // at the right moment.
    co_await navigator->pushAndWait(screen, QStringLiteral("tajweed-lesson"));
}

} // namespace zorva
