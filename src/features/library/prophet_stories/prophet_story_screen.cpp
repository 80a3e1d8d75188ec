/*
 * Shows one story as a scrolling page under a bar with its title, tools and reading progress. The
 * constructor fills in default services, draws a waiting page and starts load(), which stores
 * either a story or a failure and calls rebuild() to draw the matching state. rebuild() makes the
 * bar and the body anew each time, so the scroll area and block views it records are valid only
 * until the next call. A block's index ties everything together: chapters, the chapters window,
 * reveal() and firstVisible() all use the position in the story's block list. Scrolling feeds
 * onScroll(), which turns the bar's position into the progress line.
 */
#include "features/library/prophet_stories/prophet_story_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/library/prophet_stories/story_blocks.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/quran_ctrl.h"
#include "platform/shortcut_keys.h"
#include "services/settings_store.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kStoryBarIcon = 22;
constexpr int kStoryProgressHeight = 4;

// The reading progress along the bottom of the bar.
class StoryProgressLine : public QWidget {
public:
    explicit StoryProgressLine(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("storyProgress"));
        setFixedHeight(kStoryProgressHeight);
    }
    void setValue(double value)
    {
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRectF filled(0, 0, width() * m_value, height());
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(width());
        painter.fillRect(filled, ZorvaEduTheme::emeraldOn(palette()));
    }

private:
    double m_value = 0;
};

QToolButton* storyBarButton(const QString& icon, const QString& tip, const char* name)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(ZorvaIcons::icon(icon, ZorvaScheme(qApp->palette()).text(ZorvaTextRole::BodyLarge).color, kStoryBarIcon));
    button->setIconSize(QSize(kStoryBarIcon, kStoryBarIcon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

QString storyTip(const QString& label, const ShortcutActivator& shortcut)
{
    return fillIn(AppLocalizations::of().storyWithShortcut(),
                  {{u"message", label}, {u"shortcut", ShortcutKeys::label(shortcut)}});
}

// Builds the chapter list for the dialog, which closes with the block index of the clicked chapter
// as its result. No row is marked when there is no current chapter, as when the reading is still
// before the first heading.
QWidget* storyChaptersWindow(const ProphetStory& story, std::optional<int> current, ZorvaDialog& dialog)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("storyChapters"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addWidget(content_ui::text(t.storyChapters(), ZorvaTextRole::TitleLarge));
    ZorvaText* name = content_ui::text(story.name, ZorvaTextRole::BodyMedium, scheme.hint);
    name->setLayoutDirection(story.textDirection());
    column->addWidget(name);
    for (const StoryChapter& chapter : story.chapters()) {
        const bool here = current && *current == chapter.index;
        auto* row = new ZorvaInkWell(10);
        row->setObjectName(here ? QStringLiteral("storyChapterCurrent") : QStringLiteral("storyChapter"));
        row->setAccessibleName(chapter.title);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        ZorvaText* title = content_ui::text(chapter.title, ZorvaTextRole::BodyLarge,
                                            here ? std::optional(ZorvaEduTheme::emeraldOn(qApp->palette())) : std::nullopt);
        title->setLayoutDirection(story.textDirection());
        line->addWidget(title, 1);
        auto* mark = new ZorvaIconView(here ? QStringLiteral("bookmark") : QStringLiteral("chevron_right"), 20);
        mark->setColor(here ? ZorvaEduTheme::emeraldOn(qApp->palette()) : scheme.hint);
        line->addWidget(mark);
        // The title and icon cover most of the row, so they let mouse events through to it;
        // otherwise a click on them would not reach the row's button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copied out of the loop because the click comes long after the temporary chapter list is
        // gone.
        const int index = chapter.index;
        QObject::connect(row, &QAbstractButton::clicked, &dialog, [&dialog, index] { dialog.done(index); });
        column->addWidget(row);
    }
    column->addStretch(1);
    return new ZorvaScrollArea(page);
}

} // namespace

ProphetStoryScreen::ProphetStoryScreen(Inputs inputs, Services services, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("prophetStoryScreen"));
    // Empty inputs and services get the app's own here, so the rest of the class can call them
    // without checks. The content root has no such default: without it load() ends in the failed
    // state.
    if (!m_inputs.openMushaf)
        m_inputs.openMushaf = [](QWidget* context, int page) { return openMushaf(context, page); };
    if (!m_services.stories)
        m_services.stories = &ProphetStoryService::instance();
    if (!m_services.settings)
        m_services.settings = &SettingsStore::instance();
    // Hands back the address of the controller's own list, not a copy, once the core data has
    // loaded.
    if (!m_services.surahs)
        m_services.surahs = []() -> QCoro::Task<const std::vector<mushafcore::SurahModel>*> {
            mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
            co_await quran.ensureCoreDataLoaded();
            co_return &quran.surahs();
        };
    const double stored = m_services.settings->readDouble(QString::fromLatin1(kScaleKey)).value_or(1.0);
    // A stored size outside the limits is brought back into them: 3.0 opens at 1.6.
    m_scale = std::clamp(stored, kMinScale, kMaxScale);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    // With neither a story nor a failure yet, this first pass draws the progress ring. It needs
    // m_bar and m_body, so it must follow the page frame.
    rebuild();
    fireAndForget(load(false), QStringLiteral("[prophet-story] open"));
}

ProphetStoryScreen::~ProphetStoryScreen() = default;

QString ProphetStoryScreen::pageTitle() const
{
    // The given names come first, so the bar can show a title while the story is still loading.
    if (const auto it = m_inputs.names.find(m_inputs.number); it != m_inputs.names.end())
        return it->second;
    return m_story ? m_story->name : QString();
}

std::optional<int> ProphetStoryScreen::previousNumber() const
{
    if (!m_story || !m_inputs.names.count(m_story->n))
        return std::nullopt;
    // The map is ordered by number, so the neighbour is the nearest lower key, whatever the gaps:
    // with 1, 3 and 7, the story before 7 is 3.
    auto it = m_inputs.names.find(m_story->n);
    if (it == m_inputs.names.begin())
        return std::nullopt;
    return std::prev(it)->first;
}

std::optional<int> ProphetStoryScreen::nextNumber() const
{
    if (!m_story)
        return std::nullopt;
    auto it = m_inputs.names.find(m_story->n);
    // The end test must come first, because stepping past the end iterator is undefined.
    if (it == m_inputs.names.end() || std::next(it) == m_inputs.names.end())
        return std::nullopt;
    return std::next(it)->first;
}

void ProphetStoryScreen::retry()
{
    fireAndForget(load(true), QStringLiteral("[prophet-story] retry"));
}

QCoro::Task<> ProphetStoryScreen::load(bool reload)
{
    QPointer<ProphetStoryScreen> self(this);
    // Clears an earlier failure at once, so a retry shows the progress ring while it runs.
    if (m_failed) {
        m_failed = false;
        rebuild();
    }
    std::optional<ProphetStory> found;
    if (m_services.root) {
        // The shelf is asked for before the surahs are awaited, so its task exists already and the
        // two loads need not run strictly one after the other.
        QCoro::Task<ProphetStoryShelf> shelf =
            m_services.stories->shelf(*m_services.root, content_ui::languageCode(), reload);
        const std::vector<mushafcore::SurahModel>* surahs = co_await m_services.surahs();
        // The screen may have been deleted while the surahs loaded, and m_surahs is a member of
        // it.
        if (!self)
            co_return;
        m_surahs = surahs;
        const ProphetStoryShelf stories = co_await std::move(shelf);
        if (const auto it = stories.find(m_inputs.number); it != stories.end())
            found = it->second;
    }
    if (!self)
        co_return;
    // A missing content root and a number the shelf doesn't hold both end here as a failure.
    m_failed = !found;
    m_story = std::move(found);
    rebuild();
    if (m_story) {
        // Waits for the next turn of the event loop, so the new page can be laid out before block
        // positions are read. A starting block of 0 needs no jump, as the page already opens at
        // the top. With the screen as context, the call is dropped if the screen goes first.
        QTimer::singleShot(0, this, [this] {
            if (m_inputs.block && *m_inputs.block > 0)
                reveal(*m_inputs.block);
            onScroll();
        });
    }
}

void ProphetStoryScreen::rebuildBar()
{
    const AppLocalizations& t = AppLocalizations::of();
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    QList<QWidget*> actions;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_story) {
        const ShortcutActivator chaptersKey = ShortcutKeys::primary(Qt::Key_I);
        const ShortcutActivator largerKey = ShortcutKeys::primary(Qt::Key_Equal);
        const ShortcutActivator smallerKey = ShortcutKeys::primary(Qt::Key_Minus);
        QToolButton* chapters = storyBarButton(QStringLiteral("toc"), storyTip(t.storyChapters(), chaptersKey), "storyChaptersButton");
        connect(chapters, &QToolButton::clicked, this, [this] { fireAndForget(showChapters(), QStringLiteral("[prophet-story] chapters")); });
        QToolButton* smaller = storyBarButton(QStringLiteral("text_decrease"), storyTip(t.storySmallerText(), smallerKey), "storySmaller");
        // The small margin absorbs floating-point error, so the button is disabled at the limit
        // itself.
        smaller->setEnabled(m_scale > kMinScale + 1e-9);
        connect(smaller, &QToolButton::clicked, this, [this] { resize(-kScaleStep); });
        QToolButton* larger = storyBarButton(QStringLiteral("text_increase"), storyTip(t.storyLargerText(), largerKey), "storyLarger");
        larger->setEnabled(m_scale < kMaxScale - 1e-9);
        connect(larger, &QToolButton::clicked, this, [this] { resize(kScaleStep); });
        actions = {chapters, smaller, larger};
        // Keeps each shortcut in m_shortcuts, because they are installed on the screen and not on
        // the bar, so replacing the bar's body would not remove them.
        const auto bind = [this](const ShortcutActivator& key, std::function<void()> run) {
            QShortcut* shortcut = ShortcutKeys::install(key, this);
            connect(shortcut, &QShortcut::activated, this, std::move(run));
            m_shortcuts.append(shortcut);
        };
        bind(chaptersKey, [this] { fireAndForget(showChapters(), QStringLiteral("[prophet-story] chapters")); });
        bind(largerKey, [this] { resize(kScaleStep); });
        // Plus and minus on the number pad arrive with the keypad modifier, so they need bindings
        // of their own beside the main keys.
        bind(ShortcutActivator{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)}, [this] { resize(kScaleStep); });
        bind(smallerKey, [this] { resize(-kScaleStep); });
        bind(ShortcutActivator{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)}, [this] { resize(-kScaleStep); });
    }
    QWidget* bar = content_ui::pageBar(this, pageTitle(), actions);
    column->addWidget(bar);
    auto* line = new StoryProgressLine;
    // Starts from the last known progress, so the line doesn't fall back to empty on each rebuild.
    line->setValue(m_progress);
    line->setVisible(m_story.has_value());
    // onScroll() casts this pointer back to StoryProgressLine, so it must never hold another kind
    // of widget.
    m_progressBar = line;
    column->addWidget(line);
    m_bar->setBody(holder);
}

void ProphetStoryScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Both refer to widgets in the body that is about to be replaced. With m_scroll null,
    // onScroll(), reveal() and firstVisible() do no work until a new story page is in place, which
    // covers the failed and waiting pages too.
    m_blockViews.clear();
    m_scroll = nullptr;
    rebuildBar();
    if (m_failed) {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), t.storyOpenFailed(), t.storyTryAgain(),
                                         [this] { retry(); });
        message->setObjectName(QStringLiteral("storyFailed"));
        m_body->setBody(message);
        return;
    }
    if (!m_story) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->addStretch(1);
        layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignCenter);
        layout->addStretch(1);
        m_body->setBody(box);
        return;
    }
    const ProphetStory& story = *m_story;
    const Qt::LayoutDirection direction = story.textDirection();
    const ZorvaScheme scheme(qApp->palette());
    auto* page = new QWidget;
    // The page follows the story's language, not the interface's, so an Arabic story reads right
    // to left in an English interface.
    page->setLayoutDirection(direction);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 32);
    column->setSpacing(14);
    // The scale multiplies the role's own size on a freshly made text, so repeated rebuilds don't
    // compound it: a size of 16 at scale 1.1 gives 17.6 each time.
    const auto scaledText = [&](const QString& text, ZorvaTextRole role, std::optional<QColor> colour, std::optional<int> weight) {
        ZorvaText* shown = content_ui::text(text, role, colour);
        ZorvaTextStyle style = shown->textStyle();
        style.size *= m_scale;
        if (weight)
            style.weight = *weight;
        shown->setTextStyle(style);
        shown->setAlignment(Qt::AlignHCenter);
        return shown;
    };
    ZorvaText* name = scaledText(story.name, ZorvaTextRole::HeadlineSmall, std::nullopt, int(QFont::Bold));
    name->setObjectName(QStringLiteral("storyName"));
    column->addWidget(name);
    if (!story.sub.isEmpty())
        column->addWidget(scaledText(story.sub, ZorvaTextRole::BodyMedium, scheme.hint, std::nullopt));
    if (story.lang != content_ui::languageCode()) {
        auto* note = new QWidget;
        note->setObjectName(QStringLiteral("storyInArabic"));
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        auto* icon = new ZorvaIconView(QStringLiteral("translate"), 18);
        icon->setColor(scheme.hint);
        row->addWidget(icon);
        row->addWidget(scaledText(t.storyInArabic(), ZorvaTextRole::BodySmall, scheme.hint, std::nullopt));
        row->addStretch(1);
        column->addWidget(note);
    }
    QPointer<ProphetStoryScreen> self(this);
    // Used when there is no surah list. It is static so that a reference to it stays valid after
    // this call, should a view keep one.
    static const std::vector<mushafcore::SurahModel> kNoSurahs;
    for (const StoryBlock& block : story.blocks) {
        // The callback holds a guarded pointer instead of the bare screen, so a page opened from a
        // block after the screen has gone does nothing.
        QWidget* view = storyBlockView(block, m_surahs ? *m_surahs : kNoSurahs, m_scale, direction, [self](int page) {
            if (self)
                fireAndForget(self->m_inputs.openMushaf(self, page), QStringLiteral("[prophet-story] mushaf"));
        });
        // Exactly one view is added per block, in order, so an index into this list is also an
        // index into the story's blocks. Skipping a block here would send chapter jumps to the
        // wrong place.
        m_blockViews.append(view);
        column->addWidget(view);
    }
    const std::optional<int> previous = previousNumber();
    const std::optional<int> next = nextNumber();
    if (previous || next) {
        column->addWidget(ZorvaRule::horizontal());
        auto* buttons = new QWidget;
        auto* flow = new ZorvaFlow(12, false, buttons);
        if (previous) {
            auto* back = new ZorvaButton(ZorvaButton::Kind::Outlined,
                                         fillIn(t.storyPrevious(), {{u"name", m_inputs.names.at(*previous)}}),
                                         QStringLiteral("arrow_back"));
            back->setObjectName(QStringLiteral("storyPreviousButton"));
            const int number = *previous;
            // Queued because openOther() takes this screen, and the button with it, off the
            // navigator; the click must finish being handled first.
            connect(back, &QAbstractButton::clicked, this, [this, number] { openOther(number); }, Qt::QueuedConnection);
            flow->addWidget(back);
        }
        if (next) {
            auto* forward = new ZorvaButton(ZorvaButton::Kind::Filled,
                                            fillIn(t.storyNext(), {{u"name", m_inputs.names.at(*next)}}),
                                            QStringLiteral("arrow_forward"));
            forward->setObjectName(QStringLiteral("storyNextButton"));
            const int number = *next;
            connect(forward, &QAbstractButton::clicked, this, [this, number] { openOther(number); }, Qt::QueuedConnection);
            flow->addWidget(forward);
        }
        column->addWidget(buttons);
    }
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    m_scroll = scroll;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // The range matters as well as the value: when layout changes the maximum, the fraction
    // changes even though the position stays. 300 of 600 is half, 300 of 1200 a quarter.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onScroll(); });
    scroll->setFocusPolicy(Qt::StrongFocus);
    m_body->setBody(scroll);
    // Gives the page the keyboard focus, so the scrolling keys work without a click first.
    scroll->setFocus();
}

void ProphetStoryScreen::resize(double delta)
{
    // Rounding to hundredths keeps repeated steps from gathering floating-point error. The last
    // step before a limit may be shorter: 1.55 plus 0.1 is cut to 1.6, and the next step down then
    // gives 1.5.
    const double next = std::clamp(std::round((m_scale + delta) * 100) / 100, kMinScale, kMaxScale);
    // At a limit nothing changes, so the setting isn't written and the page isn't rebuilt.
    if (std::abs(next - m_scale) < 1e-9)
        return;
    m_scale = next;
    fireAndForget(m_services.settings->writeDouble(QString::fromLatin1(kScaleKey), m_scale),
                  QStringLiteral("[prophet-story] text size"));
    // Must be read before rebuild(), which replaces the scroll area. The offset is put back only
    // on the next turn of the event loop, when the new page can have its height. It is the same
    // distance in pixels, not the same block, so the text at the top may shift a little as sizes
    // change.
    const int offset = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    rebuild();
    if (m_scroll)
        QTimer::singleShot(0, m_scroll, [scroll = m_scroll, offset] { scroll->verticalScrollBar()->setValue(offset); });
}

void ProphetStoryScreen::onScroll()
{
    if (!m_scroll)
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A page that fits without scrolling counts as fully read, which also avoids dividing by zero.
    // Otherwise 300 of a maximum of 1200 gives 0.25.
    m_progress = bar->maximum() <= 0 ? 1.0 : std::clamp(double(bar->value()) / bar->maximum(), 0.0, 1.0);
    if (auto* line = static_cast<StoryProgressLine*>(m_progressBar))
        line->setValue(m_progress);
}

void ProphetStoryScreen::reveal(int index, int durationMs)
{
    // Does nothing before a story is shown, or for an index outside its blocks, so callers may
    // pass an index they haven't checked.
    if (!m_scroll || index < 0 || index >= m_blockViews.size())
        return;
    QWidget* view = m_blockViews[index];
    QWidget* content = m_scroll->widget();
    if (!content)
        return;
    // Measured inside the scrolled content, so the current position doesn't affect it. A block
    // near the end can't reach the top of the view: at 1900 with a maximum of 1500, the target is
    // 1500.
    const int target = std::clamp(view->mapTo(content, QPoint()).y(), 0, m_scroll->verticalScrollBar()->maximum());
    if (durationMs <= 0) {
        m_scroll->verticalScrollBar()->setValue(target);
        return;
    }
    // Owned by the scroll area, so a rebuild that destroys the area ends the animation too. No
    // start value is set, so it runs from wherever the bar is at that moment.
    auto* animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", m_scroll);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

int ProphetStoryScreen::firstVisible() const
{
    if (!m_scroll || !m_scroll->widget() || m_scroll->viewport()->height() <= 0)
        return 0;
    const int top = m_scroll->verticalScrollBar()->value();
    for (int i = 0; i < m_blockViews.size(); ++i) {
        const QWidget* view = m_blockViews[i];
        const int bottom = view->mapTo(m_scroll->widget(), QPoint(0, view->height())).y();
        // The first block whose lower edge is more than a pixel below the top of the view. With
        // the top at 800, a block ending at 786 has been passed and the one starting at 800 is the
        // answer.
        if (bottom > top + 1)
            return i;
    }
    return 0;
}

std::optional<int> ProphetStoryScreen::currentChapter() const
{
    if (!m_story)
        return std::nullopt;
    const int first = firstVisible();
    std::optional<int> current;
    // Chapters come in rising order of index, so the last match wins: with headings at 0, 4 and 9
    // and block 6 first in view, the result is 4. Before the first heading there is no match.
    for (const StoryChapter& chapter : m_story->chapters())
        if (chapter.index <= first)
            current = chapter.index;
    return current;
}

QCoro::Task<> ProphetStoryScreen::showChapters()
{
    if (!m_story)
        co_return;
    QPointer<ProphetStoryScreen> self(this);
    // The window works on its own copy, since the screen may load another story or be deleted
    // while the dialog is open.
    const ProphetStory story = *m_story;
    const std::optional<int> current = currentChapter();
    // Named before the co_await: GCC 12 destroys temporaries made inside a co_await expression twice.
    ZorvaDialog::Builder builder = [story, current](ZorvaDialog& dialog) { return storyChaptersWindow(story, current, dialog); };
    const std::optional<QVariant> chosen = co_await showZorvaDialog(this, std::move(builder));
    // A dialog closed without a result leaves the reading position as it is.
    if (self && chosen)
        self->reveal(chosen->toInt(), kChaptersReveal);
}

void ProphetStoryScreen::openOther(int number)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        return;
    // Carries over the names, the opener and the services, but no starting block, so the other
    // story opens at its top.
    Inputs inputs{number, m_inputs.names, std::nullopt, m_inputs.openMushaf};
    navigator->push(new ProphetStoryScreen(std::move(inputs), m_services), QStringLiteral("prophet_story"));
    // Replaced, so going back leaves the stories.
    navigator->removeRoute(this);
}

QCoro::Task<> openProphetStory(QWidget* context, ProphetStoryScreen::Inputs inputs)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    ProphetStoryScreen::Services services;
    // With no content root handed down, the reader still opens and shows its failed message. The
    // other services stay empty for the constructor to fill.
    services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new ProphetStoryScreen(std::move(inputs), std::move(services));
    co_await navigator->pushAndWait(screen, QStringLiteral("prophet_story"));
}

} // namespace zorva
