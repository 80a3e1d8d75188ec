/*
 * Turns the lectures feed into a page of video cards gathered under speaker headings, with an
 * optional drop-down that narrows the page to one speaker. Feed items become Lecture values
 * through fromJson, and the feed controller holds them. The state view calls buildList when it
 * needs the list, and buildList sorts and groups the items afresh through groupLectures. The
 * chosen speaker lives in the screen rather than in the built widgets, so it carries over from one
 * built list to the next. Pressing a card leads to the browser through open.
 */
#include "features/media/lectures_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "content/feeds/feed_thumbnail_image.h"
#include "features/content_status/content_ui.h"
#include "features/media/feed_state_view.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kLecturesInset = 24;

QString lecturesLanguage()
{
    // Anything other than English is treated as Arabic, the language whose title a lecture must
    // carry.
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

} // namespace

// Reads the required fields first and gives up before building anything if one is missing. The
// "id" is only checked for presence and is not kept. Optional fields stay unset, so title and
// speaker can decide on the fallback later.
std::optional<Lecture> Lecture::fromJson(const Json& item)
{
    if (!item.is_object() || !feed::text(item, "id"))
        return std::nullopt;
    const std::optional<QString> titleAr = feed::text(item, "titleAr");
    const std::optional<QString> youtubeId = feed::videoId(item, "youtubeId");
    if (!titleAr || !youtubeId)
        return std::nullopt;
    Lecture lecture;
    lecture.order = feed::integer(item, "order");
    lecture.titleAr = *titleAr;
    lecture.titleEn = feed::text(item, "titleEn");
    lecture.speakerAr = feed::text(item, "speakerAr");
    lecture.speakerEn = feed::text(item, "speakerEn");
    lecture.youtubeId = *youtubeId;
    lecture.duration = feed::text(item, "duration");
    lecture.thumb = feed::flag(item, "thumb");
    return lecture;
}

// Falls back to the Arabic title when no English one was given, so a parsed lecture has a title in
// either language.
QString Lecture::title(const QString& language) const
{
    return language != u"ar" && titleEn ? *titleEn : titleAr;
}

// Falls back in one direction only: English to Arabic. With only speakerEn set, asking for "ar"
// gives nothing, and groupLectures covers that case by using the group's key as its label.
std::optional<QString> Lecture::speaker(const QString& language) const
{
    return language != u"ar" && speakerEn ? speakerEn : speakerAr;
}

// Works on a sorted copy and leaves the caller's items alone. For example, orders 3 (A), 5 (A) and
// 4 (B) sort to 5, 4, 3 and give group A with 5 and 3, then group B with 4.
std::vector<LectureGroup> groupLectures(const std::vector<Lecture>& items, const QString& language)
{
    std::vector<Lecture> sorted = items;
    // The stable sort keeps lectures of equal order in the sequence the feed gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Lecture& a, const Lecture& b) { return a.order > b.order; });
    std::vector<LectureGroup> groups;
    for (Lecture& lecture : sorted) {
        // The key prefers the Arabic name whatever the display language, so a speaker remembered
        // by key still matches after a language change. Lectures without either name share the
        // empty key.
        const QString key = lecture.speakerAr.value_or(lecture.speakerEn.value_or(QString()));
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const LectureGroup& g) { return g.key == key; });
        if (group == groups.end()) {
            // The label comes from the first lecture of the group, which is the one with the
            // highest order.
            const QString label = key.isEmpty() ? AppLocalizations::of().lecturesOtherGroup()
                                                : lecture.speaker(language).value_or(key);
            groups.push_back({key, label, {}});
            // push_back may move the vector's storage, so the iterator is taken again before it is
            // used.
            group = std::prev(groups.end());
        }
        group->lectures.push_back(std::move(lecture));
    }
    return groups;
}

LecturesScreen::LecturesScreen(FeedClient& client, QWidget* parent)
    : QWidget(parent), m_feed(std::make_unique<FeedController<Lecture>>(FeedName::lectures, client)),
      m_thumbnails(dynamic_cast<HttpFeedClient*>(&client))
{
    setObjectName(QStringLiteral("lecturesScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.lecturesTitle()));
    m_view = new FeedStateView(*m_feed, l10n.lecturesEmpty(),
                               [this](KeptCopyNotice* notice) { return buildList(notice); });
    column->addWidget(m_view, 1);
    // Loading starts once the view exists, so the view is already in place for whatever the load
    // brings.
    fireAndForget(m_feed->load(), QStringLiteral("[lectures] load"));
}

LecturesScreen::~LecturesScreen()
{
    m_feed->dispose();
}

// The view can hold more than one drop-down of this name, so one that is not hidden inside the
// view is preferred. While the view itself is off screen that test is skipped and the first match
// is returned. Null means there is no drop-down, as with a single group.
QComboBox* LecturesScreen::speakerChoice() const
{
    const QList<QComboBox*> found = m_view->findChildren<QComboBox*>(QStringLiteral("lecturesSpeaker"));
    for (QComboBox* choice : found)
        if (choice->isVisibleTo(m_view) || !m_view->isVisible())
            return choice;
    return found.isEmpty() ? nullptr : found.first();
}

QWidget* LecturesScreen::buildList(KeptCopyNotice* notice)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString language = lecturesLanguage();
    const std::vector<LectureGroup> groups = groupLectures(m_feed->items(), language);
    // A speaker whose lectures are gone no longer narrows the list.
    if (m_speaker && std::none_of(groups.begin(), groups.end(), [this](const LectureGroup& g) { return g.key == *m_speaker; }))
        m_speaker.reset();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kLecturesInset, kLecturesInset, kLecturesInset, 0);
    column->setSpacing(0);
    if (notice)
        column->addWidget(notice);
    auto* groupsBox = new QWidget;
    auto* groupsColumn = new QVBoxLayout(groupsBox);
    groupsColumn->setContentsMargins(0, 0, 0, 0);
    groupsColumn->setSpacing(0);
    const ZorvaScheme scheme(palette());
    // Captures the groups and language by value because the drop-down runs this again long after
    // buildList has returned. It reads m_speaker at each run, so the choice must be stored before
    // the call.
    const auto fillGroups = [this, groups, groupsColumn, language] {
        // The previous headings and cards are hidden at once and deleted later, so they do not
        // show beside the new ones.
        clearLayout(groupsColumn, LayoutWidgets::hideThenDeleteLater);
        for (const LectureGroup& group : groups) {
            if (m_speaker && group.key != *m_speaker)
                continue;
            auto* heading = new ZorvaSectionHeading(group.label);
            heading->setObjectName(QStringLiteral("lecturesGroupHeading"));
            groupsColumn->addWidget(heading);
            QList<QWidget*> cards;
            for (const Lecture& lecture : group.lectures) {
                const QString title = lecture.title(language);
                const std::optional<QString> speaker = lecture.speaker(language);
                QStringList label{title};
                if (speaker)
                    label.append(*speaker);
                if (lecture.duration)
                    label.append(*lecture.duration);
                VideoCard::Props props;
                props.title = title;
                props.subtitle = speaker;
                if (lecture.duration)
                    props.badges = {VideoBadge{*lecture.duration, video_card::kDarkBadge}};
                // One spoken label joins title, speaker and duration, leaving out what is unset,
                // with the comma of the language shown.
                props.semanticLabel = label.join(language == u"ar" ? QStringLiteral("، ") : QStringLiteral(", "));
                props.tooltip = AppLocalizations::of().lecturesOpensOnYoutube();
                // The card keeps its own copy of the lecture, so opening it does not depend on the
                // list it was built from.
                props.onOpen = [this, lecture] { open(lecture); };
                auto* card = new VideoCard(std::move(props));
                card->setObjectName(QStringLiteral("lectureCard"));
                // m_thumbnails is null when the feed client is not an HttpFeedClient, and the card
                // is then built without a thumbnail source.
                if (lecture.thumb && m_thumbnails)
                    card->showThumbnailFrom(FeedThumbnailImage(lecture.youtubeId, *m_thumbnails));
                cards.append(card);
            }
            auto* grid = new VideoGrid(cards);
            auto* gridBox = new QWidget;
            auto* gridColumn = new QVBoxLayout(gridBox);
            gridColumn->setContentsMargins(0, 0, 0, kLecturesInset);
            gridColumn->addWidget(grid);
            groupsColumn->addWidget(gridBox);
        }
    };
    // With a single group there is nothing to narrow, so no drop-down is built.
    if (groups.size() > 1) {
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("lecturesSpeaker"));
        choice->setAccessibleName(l10n.lecturesChooseSpeaker());
        choice->setToolTip(l10n.lecturesChooseSpeaker());
        choice->addItem(l10n.lecturesAllSpeakers());
        for (const LectureGroup& group : groups)
            choice->addItem(group.label, group.key);
        // Entry 0 stands for all speakers, so group i sits at entry i + 1: the speaker of
        // groups[1] selects entry 2.
        int current = 0;
        for (int i = 0; m_speaker && i < int(groups.size()); ++i)
            if (groups[size_t(i)].key == *m_speaker)
                current = i + 1;
        choice->setCurrentIndex(current);
        // Sizes the box by the minimum length below instead of by its entries, so a long speaker
        // name does not widen the page.
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(10);
        // The activated signal reports a user's pick, not a change made by code. With groupsBox as
        // context, the connection ends when the box that fillGroups writes into is destroyed.
        connect(choice, &QComboBox::activated, groupsBox, [this, choice, fillGroups](int index) {
            if (index <= 0)
                m_speaker.reset();
            else
                m_speaker = choice->itemData(index).toString();
            fillGroups();
        });
        auto* label = new ZorvaText(l10n.lecturesChooseSpeaker(), scheme.text(ZorvaTextRole::LabelLarge));
        column->addWidget(label);
        column->addSpacing(4);
        column->addWidget(choice);
        column->addSpacing(kLecturesInset);
    }
    fillGroups();
    column->addWidget(groupsBox);

    column->addWidget(mediaFooterNote(l10n.lecturesOpensOnYoutube(), palette()));
    column->addSpacing(kLecturesInset);
    column->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, body));
}

void LecturesScreen::open(const Lecture& lecture)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    fireAndForget(BrowserLink::open(this, feed::youtubeVideo(lecture.youtubeId).toString(), l10n.mediaBrowserFailed(),
                                    l10n.lecturesOpenFailedTitle()),
                  QStringLiteral("[lectures] open"));
}

// Finishes at once, without creating a page, when the context has no navigator. Otherwise it stays
// suspended until the navigator's wait on the pushed page ends.
QCoro::Task<> openLectures(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LecturesScreen(FeedClient::instance());
    co_await navigator->pushAndWait(screen, QStringLiteral("lectures"));
}

} // namespace zorva
