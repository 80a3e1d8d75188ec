/*
 * Shows one hadith at a time for reading and steps through its collection. Three fields say what
 * is open: m_list, m_position and m_wholeCollection. place() sets them together, go() moves only
 * the position, and refreshShown() then draws header, texts and buttons from them. Opening goes
 * from the constructor or load() through place() to rebuild(), which picks the loading, failure or
 * reading view. Buttons and keys end in the same methods, and the windows and the save step are
 * coroutines that check after each wait that the screen still exists. The store keeps the saved
 * hadiths and the last one read, and its change signal redraws the save button.
 */
#include "features/library/hadith/hadith_reader_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/library/hadith/hadith_components.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "l10n/app_localizations.h"
#include "platform/shortcut_keys.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_cross_fade.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Built at the first call and then shared, so the tooltip, the override check and the key handler
// all compare against one activator.
const ShortcutActivator& hadithChaptersKey()
{
    static const ShortcutActivator key = ShortcutKeys::primary(Qt::Key_I, false, false);
    return key;
}

const ShortcutActivator& hadithJumpKey()
{
    static const ShortcutActivator key = ShortcutKeys::primary(Qt::Key_G, false, false);
    return key;
}

const ShortcutActivator& hadithSaveKey()
{
    static const ShortcutActivator key = ShortcutKeys::primary(Qt::Key_D, false, false);
    return key;
}

// The key's name as the platform writes it, for the tooltips of the two page keys, which have no
// ShortcutActivator.
QString hadithKeyLabel(Qt::Key key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// The modifiers must match exactly: the same key with Shift held as well is no match. The keypad
// flag is masked out first, since it tells where a key sits and not what the user holds.
bool hadithPrimaryAlone(const QKeyEvent* event, const ShortcutActivator& activator)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == activator.combination.key() && held == activator.combination.keyboardModifiers();
}

// The reader's keys, so that the window's own shortcuts do not take them first.
bool isHadithReaderKey(const QKeyEvent* event)
{
    // On macOS Qt sets the keypad flag on the arrow keys too; left in, it would keep Left and
    // Right from ever counting as plain keys.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With a modifier held, these keys are not claimed and stay free for the window's
        // shortcuts.
        return held == Qt::NoModifier;
    default:
        return hadithPrimaryAlone(event, hadithChaptersKey()) || hadithPrimaryAlone(event, hadithJumpKey()) ||
               hadithPrimaryAlone(event, hadithSaveKey());
    }
}

// Makes an empty text view with its direction, alignment and line height; refreshShown() fills it
// later. A size of 0 keeps the size of the BodyLarge role, as the English text does.
ZorvaSelectableText* hadithReadingText(Qt::LayoutDirection direction, double size, double height, bool justify)
{
    auto* text = new ZorvaSelectableText;
    text->setTextDirection(direction);
    text->setLayoutDirection(direction);
    // defaultTextOption() returns a copy, so the new alignment takes effect only when the option
    // is set back on the document.
    QTextOption option = text->document()->defaultTextOption();
    option.setAlignment(justify ? Qt::AlignJustify : Qt::AlignLeft);
    text->document()->setDefaultTextOption(option);
    ZorvaTextStyle style = ZorvaScheme::of(*text).text(ZorvaTextRole::BodyLarge);
    if (size > 0)
        style.size = size;
    style.height = height;
    text->setText(QString(), style);
    return text;
}

} // namespace

// Builds all views once, whatever the load state, and then either shows the hadith at once or
// starts loading. Later updates only change texts, visibility and the stack's current page.
HadithReaderScreen::HadithReaderScreen(Hadith hadith, Services services, QWidget* parent)
    : QWidget(parent), m_opened(std::move(hadith)), m_services(services)
{
    setObjectName(QStringLiteral("hadithReaderScreen"));
    // A null service or store stands for the shared instance. The other methods use both pointers
    // unchecked, so this must come before anything that reads them. The root may stay null and is
    // needed only for loading.
    if (!m_services.service)
        m_services.service = &HadithService::instance();
    if (!m_services.store)
        m_services.store = &HadithReadingStore::instance();
    const AppLocalizations& t = AppLocalizations::of();

    auto* chapters = new HadithBarButton(QStringLiteral("list"),
                                         hadith_ui::withShortcut(t.hadithBooksIndex(), ShortcutKeys::label(hadithChaptersKey())));
    m_chaptersButton = chapters->button();
    m_chaptersButton->setObjectName(QStringLiteral("hadithReaderChapters"));
    connect(m_chaptersButton, &QAbstractButton::clicked, this,
            [this] { fireAndForget(showChapters(), QStringLiteral("[hadith] chapters")); });
    auto* jumpButton = new HadithBarButton(QStringLiteral("push_pin"),
                                           hadith_ui::withShortcut(t.hadithGoToNumber(), ShortcutKeys::label(hadithJumpKey())));
    m_jumpButton = jumpButton->button();
    m_jumpButton->setObjectName(QStringLiteral("hadithReaderJump"));
    connect(m_jumpButton, &QAbstractButton::clicked, this, [this] { fireAndForget(jump(), QStringLiteral("[hadith] jump")); });
    // Starts in the unsaved look, without a shortcut in its tooltip; refreshSaveButton() sets the
    // icon, tooltip and accessible name once a hadith is shown.
    m_saveBar = new HadithBarButton(QStringLiteral("bookmark_border"), t.hadithSave());
    m_saveButton = m_saveBar->button();
    m_saveButton->setObjectName(QStringLiteral("hadithReaderSave"));
    connect(m_saveButton, &QAbstractButton::clicked, this,
            [this] { fireAndForget(toggleSaved(), QStringLiteral("[hadith] save")); });
    m_actions = content_ui::actionRow(4);
    for (QWidget* action : std::initializer_list<QWidget*>{chapters, jumpButton, m_saveBar})
        m_actions->layout()->addWidget(action);

    const hadith_ui::LoadingFrame frame =
        hadith_ui::loadingFrame(this, m_actions, QStringLiteral("hadithReaderFailed"), [this] { retry(); });
    // Found by object name inside the bar. rebuild() and refreshShown() use the pointer unchecked,
    // so the name here must stay the one the page bar gives its title.
    m_title = frame.bar->findChild<ZorvaText*>(QStringLiteral("pageTitle"));
    m_body = frame.body;
    m_loadingView = frame.loading;
    m_failure = frame.failure;

    // The reading area: one focus region that takes the reader's keys.
    m_focusArea = new QWidget;
    m_focusArea->setObjectName(QStringLiteral("hadithReadingArea"));
    m_focusArea->setFocusPolicy(Qt::StrongFocus);
    // The filter sees the area's key events before the area does, which lets eventFilter() claim
    // them.
    m_focusArea->installEventFilter(this);
    auto* reading = new QVBoxLayout(m_focusArea);
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("hadithReaderHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 14, 24, 12);
    headerColumn->setSpacing(4);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_headerTitle = content_ui::text(QString(), ZorvaTextRole::TitleMedium, scheme.primary);
    m_headerTitle->setObjectName(QStringLiteral("hadithReaderChapter"));
    m_headerTitle->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(m_headerTitle);
    m_numberLine = content_ui::text(QString(), ZorvaTextRole::BodyMedium, scheme.hint);
    m_numberLine->setObjectName(QStringLiteral("hadithReaderNumber"));
    m_numberLine->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(m_numberLine);
    reading->addWidget(header);
    reading->addWidget(ZorvaRule::horizontal());

    m_textColumn = new QWidget;
    auto* texts = new QVBoxLayout(m_textColumn);
    texts->setContentsMargins(24, 20, 24, 24);
    texts->setSpacing(14);
    m_arabic = hadithReadingText(Qt::RightToLeft, kArabicSize, kArabicLineHeight, true);
    m_arabic->setObjectName(QStringLiteral("hadithReaderArabic"));
    texts->addWidget(m_arabic);
    m_textRule = ZorvaRule::horizontal();
    texts->addWidget(m_textRule);
    m_translationLabel = content_ui::text(t.hadithTranslation(), ZorvaTextRole::LabelLarge, scheme.hint);
    m_translationLabel->setObjectName(QStringLiteral("hadithReaderTranslationLabel"));
    // Fixed to left to right, like the English text below it, even when the interface runs right
    // to left.
    m_translationLabel->setLayoutDirection(Qt::LeftToRight);
    m_translationLabel->setTextDirection(Qt::LeftToRight);
    texts->addWidget(m_translationLabel);
    m_english = hadithReadingText(Qt::LeftToRight, 0, kEnglishLineHeight, false);
    m_english->setObjectName(QStringLiteral("hadithReaderEnglish"));
    texts->addWidget(m_english);
    // Takes the spare height, so that a short hadith stays at the top of the column.
    texts->addStretch(1);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, m_textColumn));
    // The scroll area must not become the focus widget itself, as Page Up and Page Down are meant
    // to change the hadith here and not to scroll.
    scroll->setFocusPolicy(Qt::NoFocus);
    reading->addWidget(scroll, 1);
    reading->addWidget(ZorvaRule::horizontal());

    auto* nav = new QWidget;
    auto* navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(16, 10, 16, 12);
    auto* previous = new ZorvaButton(ZorvaButton::Kind::Text, t.hadithPrevious(), QStringLiteral("chevron_right"));
    previous->setObjectName(QStringLiteral("hadithReaderPrevious"));
    previous->setToolTip(hadith_ui::withShortcut(t.hadithPrevious(), hadithKeyLabel(Qt::Key_PageUp)));
    connect(previous, &QAbstractButton::clicked, this, [this] { turn(-1); });
    auto* next = new ZorvaButton(ZorvaButton::Kind::Tonal, t.hadithNext(), QStringLiteral("chevron_left"));
    next->setObjectName(QStringLiteral("hadithReaderNext"));
    next->setToolTip(hadith_ui::withShortcut(t.hadithNext(), hadithKeyLabel(Qt::Key_PageDown)));
    connect(next, &QAbstractButton::clicked, this, [this] { turn(1); });
    // applyDirection() casts both members back to ZorvaButton without a check, so they must keep
    // pointing to that type.
    m_previous = previous;
    m_next = next;
    navRow->addWidget(previous);
    navRow->addStretch(1);
    navRow->addWidget(next);
    reading->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, nav));
    m_body->addWidget(m_focusArea);

    // Needs m_previous and m_next, so it can't run before the buttons are assigned. It also
    // replaces the chevrons given above, which suit only a right-to-left screen.
    applyDirection();

    // Keeps the bookmark right when the saved state changes, through this screen or elsewhere. A
    // change that comes while nothing is shown needs no work, because rebuild() reads the state
    // afresh.
    connect(m_services.store, &Observable::changed, this, [this] {
        if (isReady())
            refreshSaveButton();
    });

    // With the collections already in memory no loading view appears. place() has to come before
    // rebuild(), which would take an empty list for a failure.
    if (m_services.service->isLoaded()) {
        m_loading = false;
        place(m_opened);
        rebuild();
        QPointer<HadithReaderScreen> self(this);
        // The last-read place is recorded from the event loop, after the constructor has returned.
        // current() is read only then, so a step taken in between is the one recorded.
        QTimer::singleShot(0, this, [self] {
            if (self)
                if (const std::optional<Hadith> shown = self->current())
                    self->m_services.store->setLastRead(*shown);
        });
    } else {
        rebuild();
        fireAndForget(load(), QStringLiteral("[hadith] reader load"));
    }
}

// The destructor does not wait for the flush, which goes on by itself in the store.
HadithReaderScreen::~HadithReaderScreen()
{
    // The place pending from the last steps is written now, not 2 s later.
    if (m_services.store)
        fireAndForget(m_services.store->flush(), QStringLiteral("[hadith] flush"));
}

// Empty while the list is still empty or the position lies outside it. The methods that act on the
// shown hadith take this as their sign to do nothing.
std::optional<Hadith> HadithReaderScreen::current() const
{
    if (m_position < 0 || m_position >= m_list.size())
        return std::nullopt;
    return m_list[m_position];
}

QCoro::Task<> HadithReaderScreen::load()
{
    // The screen can be closed while the load is waiting. After the wait, no member may be touched
    // before this pointer is checked.
    QPointer<HadithReaderScreen> self(this);
    QCoro::Task<bool> loading =
        hadith_ui::loadForScreen(*m_services.service, m_services.root, QStringLiteral("[hadith] reader could not load the collections: "));
    const bool failed = !co_await std::move(loading);
    if (!self)
        co_return;
    // All state is settled before rebuild() runs, since it chooses the view from m_loading,
    // m_failed and the list. After a failed load the list stays empty and the failure view with
    // its retry appears.
    m_loading = false;
    m_failed = failed;
    if (!failed) {
        place(m_opened);
        if (const std::optional<Hadith> shown = current())
            m_services.store->setLastRead(*shown);
    }
    rebuild();
}

// m_opened is kept from the constructor, so a retry that succeeds lands on the hadith first asked
// for. rebuild() runs before load() so that the loading view replaces the failure at once.
void HadithReaderScreen::retry()
{
    m_loading = true;
    m_failed = false;
    rebuild();
    fireAndForget(load(), QStringLiteral("[hadith] reader load"));
}

// Changes state only; the caller must follow with refreshShown() or rebuild(). The three fields
// belong together: m_position is an index into the collection only while m_wholeCollection is
// true.
void HadithReaderScreen::place(const Hadith& hadith)
{
    if (const std::optional<int> at = m_services.service->positionOf(hadith)) {
        m_list = m_services.service->collection(hadith.book);
        m_position = *at;
        m_wholeCollection = true;
    } else {
        // A hadith its collection lacks is read alone, without previous or next.
        m_list = {hadith};
        // With a list of one and position 0, refreshShown() disables both buttons: previous needs
        // a position of at least 1, and next needs 0 < 0.
        m_position = 0;
        m_wholeCollection = false;
    }
}

// Does no range check of its own: at position 0 a step of -1 asks for -1, which go() ignores.
void HadithReaderScreen::turn(int delta)
{
    go(m_position + delta);
}

void HadithReaderScreen::go(int index)
{
    // In a list of 7 the valid indexes are 0 to 6. The index already shown is ignored as well, so
    // it causes no fade and no new last-read entry, and arrived() is not called.
    if (index < 0 || index >= m_list.size() || index == m_position)
        return;
    m_position = index;
    refreshShown(true);
    arrived();
}

void HadithReaderScreen::arrived()
{
    if (const std::optional<Hadith> shown = current())
        m_services.store->setLastRead(*shown);
    // Back to the reading area, so that the keys work again after a window closed.
    m_focusArea->setFocus(Qt::OtherFocusReason);
}

void HadithReaderScreen::show(const Hadith& hadith)
{
    const std::optional<int> at = m_services.service->positionOf(hadith);
    // When this collection is already open as a whole, only the index has to move. A hadith of
    // another collection, one its collection lacks, or a screen that shows a hadith read alone
    // goes through place(), which replaces the list. The isEmpty() test protects first().
    if (at && m_wholeCollection && !m_list.isEmpty() && m_list.first().book == hadith.book) {
        go(*at);
        return;
    }
    place(hadith);
    refreshShown(true);
    arrived();
}

QCoro::Task<> HadithReaderScreen::jump()
{
    const std::optional<Hadith> shown = current();
    if (!shown)
        co_return;
    QPointer<HadithReaderScreen> self(this);
    // Only the collection being read is offered, so the window's answer stays within it.
    const QList<HadithBook> offered{shown->book};
    QCoro::Task<std::optional<Hadith>> asking = showHadithJump(this, *m_services.service, offered, shown->book);
    const std::optional<Hadith> found = co_await std::move(asking);
    if (!self)
        co_return;
    // A cancelled window leaves the hadith as it was, but the focus must return to the reading
    // area for the keys to work.
    if (found)
        show(*found);
    else
        m_focusArea->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> HadithReaderScreen::showChapters()
{
    const std::optional<Hadith> shown = current();
    if (!shown)
        co_return;
    QPointer<HadithReaderScreen> self(this);
    // The run the index marks as current. For a hadith read alone m_position is 0 in a list of
    // one, which says nothing about its place in the collection, so no run is marked.
    const std::optional<HadithChapter> now =
        m_wholeCollection ? m_services.service->chapterAt(shown->book, m_position) : std::nullopt;
    QCoro::Task<std::optional<HadithChapter>> asking = showHadithChapters(this, *m_services.service, shown->book, now);
    const std::optional<HadithChapter> chosen = co_await std::move(asking);
    if (!self)
        co_return;
    if (chosen) {
        // From a hadith read alone, the index leads into its collection.
        if (!m_wholeCollection) {
            const QList<Hadith> collection = m_services.service->collection(chosen->book);
            // The start is checked here because it indexes the collection directly; in the other
            // branch go() does its own check.
            if (chosen->start >= 0 && chosen->start < collection.size()) {
                place(collection[chosen->start]);
                refreshShown(true);
                arrived();
            }
        } else {
            go(chosen->start);
        }
    }
    // Needed on every path: when the window was cancelled, or the chosen run starts at the hadith
    // already shown, go() has not reached arrived() and the focus would stay outside the reading
    // area.
    m_focusArea->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> HadithReaderScreen::toggleSaved()
{
    const std::optional<Hadith> shown = current();
    if (!shown)
        co_return;
    QPointer<HadithReaderScreen> self(this);
    // Worked out before the toggle, which changes the answer. For an unsaved hadith true is
    // expected: true back gives the saved notice, false the failure notice. For a saved one false
    // is expected, and false back gives the removed notice.
    const bool expected = !m_services.store->isSaved(*shown);
    // The icon is not touched in this method; the store's change signal, connected in the
    // constructor, redraws it.
    const bool saved = co_await m_services.store->toggleSaved(*shown);
    if (!self)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    const QString message =
        saved != expected ? t.hadithSaveFailed() : (saved ? t.hadithSavedNotice() : t.hadithRemovedNotice());
    content_ui::notice(this, message);
    m_focusArea->setFocus(Qt::OtherFocusReason);
}

// Picks one view from the state. Loading is tested first, since the list may be empty then without
// anything having failed.
void HadithReaderScreen::rebuild()
{
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (m_failed || m_list.isEmpty()) {
        m_body->setCurrentWidget(m_failure);
    } else {
        m_body->setCurrentWidget(m_focusArea);
        // No fade here, as the reading view has only just replaced another one.
        refreshShown(false);
        m_focusArea->setFocus(Qt::OtherFocusReason);
    }
    m_actions->setVisible(isReady());
    // Without a shown hadith the bar carries the library's general title; otherwise refreshShown()
    // has already put the collection's name there.
    if (!isReady())
        m_title->setText(AppLocalizations::of().hadithTitle());
}

void HadithReaderScreen::refreshShown(bool fade)
{
    const std::optional<Hadith> shown = current();
    if (!shown)
        return;
    // Must come before the texts are set, while the column still shows the old hadith to fade
    // from. An unchanged key means the same hadith is drawn again, which needs no fade.
    if (fade && m_shownKey != shown->key())
        crossFadeFrom(m_textColumn, kFadeMs);
    m_shownKey = shown->key();
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = hadith_ui::arabicInterface();
    m_title->setText(HadithBookX::name(shown->book, arabic));

    // A hadith read alone has no place in the collection's runs.
    const std::optional<HadithChapter> run =
        m_wholeCollection ? m_services.service->chapterAt(shown->book, m_position) : std::nullopt;
    // Outside any run the collection's name stands in for the chapter's, so the header is never
    // left blank for lack of a run.
    m_headerTitle->setText(run ? hadithChapterName(t, *run, arabic) : HadithBookX::name(shown->book, arabic));
    const QString number = arabicDigits(shown->idInBook, arabic);
    // The number is the hadith's own idInBook, while the place counts from 1 within the run: at
    // position 12 in a run that starts at 10 it is 12 - 10 + 1 = 3. Without a run only the number
    // is shown.
    hadith_ui::setSeparatedText(m_numberLine, run ? fillIn(t.hadithNumberLineInRun(),
                                       {{u"number", number},
                                        {u"place", arabicDigits(m_position - run->start + 1, arabic)},
                                        {u"count", arabicDigits(run->count, arabic)}})
                              : fillIn(t.hadithNumberLine(), {{u"number", number}}));
    // The header is a live region: assistive technology reads the new place.
    QAccessibleEvent announce(m_numberLine, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&announce);

    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle arabicStyle = scheme.text(ZorvaTextRole::BodyLarge);
    arabicStyle.size = kArabicSize;
    arabicStyle.height = kArabicLineHeight;
    m_arabic->setText(shown->arabic, arabicStyle);
    // A missing text is hidden instead of leaving a gap. With no English, the label, the English
    // view and the rule all go, and the Arabic stands alone; the rule needs a text on both sides.
    m_arabic->setVisible(!shown->arabic.isEmpty());
    ZorvaTextStyle englishStyle = scheme.text(ZorvaTextRole::BodyLarge);
    englishStyle.height = kEnglishLineHeight;
    m_english->setText(shown->english, englishStyle);
    m_english->setVisible(!shown->english.isEmpty());
    m_translationLabel->setVisible(!shown->english.isEmpty());
    m_textRule->setVisible(!shown->arabic.isEmpty() && !shown->english.isEmpty());

    // In a list of 5 the last position is 4, where 4 < 4 is false and next is disabled.
    m_previous->setEnabled(m_position >= 1);
    m_next->setEnabled(m_position < m_list.size() - 1);
    refreshSaveButton();
}

void HadithReaderScreen::refreshSaveButton()
{
    const std::optional<Hadith> shown = current();
    if (!shown)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    const bool saved = m_services.store->isSaved(*shown);
    m_saveBar->setIcon(saved ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
                       saved ? std::optional<QColor>(ZorvaScheme::of(*this).primary) : std::nullopt);
    const QString tooltip =
        hadith_ui::withShortcut(saved ? t.hadithRemoveSaved() : t.hadithSave(), ShortcutKeys::label(hadithSaveKey()));
    // The tooltip names what a click would do now, save or remove. It is also the accessible name,
    // since the button shows only an icon.
    m_saveButton->setToolTip(tooltip);
    m_saveButton->setAccessibleName(tooltip);
}

void HadithReaderScreen::applyDirection()
{
    // The chevrons point back and forth in the reading direction, the next one after its label.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    static_cast<ZorvaButton*>(m_previous)
        ->setIconName(rightToLeft ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"));
    auto* next = static_cast<ZorvaButton*>(m_next);
    next->setIconName(rightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"));
    // Giving the next button the direction opposite to the screen's moves its icon to the other
    // side of the label. This changes the button alone, so the screen's changeEvent() is not
    // called again.
    next->setLayoutDirection(rightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
}

void HadithReaderScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        applyDirection();
}

// A direction inherited from the parent may differ from the one the constructor saw, so the
// chevrons are set again here. The focus is taken as well, so that the keys work without a click.
void HadithReaderScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyDirection();
    if (isReady())
        m_focusArea->setFocus(Qt::OtherFocusReason);
}

bool HadithReaderScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_focusArea && !m_list.isEmpty()) {
        // Accepting the override tells Qt not to run a shortcut for this key but to deliver it as
        // an ordinary KeyPress, which the next branch then handles. isHadithReaderKey() and
        // handleKey() must therefore know the same keys.
        if (event->type() == QEvent::ShortcutOverride && isHadithReaderKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key is used up, even if turn() had nowhere to go at either end of the
// list.
bool HadithReaderScreen::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = held == Qt::NoModifier;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (plain) {
        switch (event->key()) {
        case Qt::Key_PageDown: turn(1); return true;
        case Qt::Key_PageUp: turn(-1); return true;
        // The arrows follow the reading direction: on a right-to-left screen Left goes to the next
        // hadith, on a left-to-right one to the previous. The page keys do not depend on it. Held
        // down, all four keep turning.
        case Qt::Key_Left: turn(rightToLeft ? 1 : -1); return true;
        case Qt::Key_Right: turn(rightToLeft ? -1 : 1); return true;
        default: break;
        }
    }
    // The ⌘ shortcuts do not repeat while held: one press, one action.
    const auto once = [event](const ShortcutActivator& key) {
        return hadithPrimaryAlone(event, key) && (key.includeRepeats || !event->isAutoRepeat());
    };
    // The repeats of a held shortcut start nothing but are still used up here, so they do not
    // travel on to other handlers.
    if (hadithPrimaryAlone(event, hadithChaptersKey()) || hadithPrimaryAlone(event, hadithJumpKey()) ||
        hadithPrimaryAlone(event, hadithSaveKey())) {
        if (once(hadithChaptersKey()))
            fireAndForget(showChapters(), QStringLiteral("[hadith] chapters"));
        else if (once(hadithJumpKey()))
            fireAndForget(jump(), QStringLiteral("[hadith] jump"));
        else if (once(hadithSaveKey()))
            fireAndForget(toggleSaved(), QStringLiteral("[hadith] save"));
        return true;
    }
    return false;
}

// Completes when the reader is closed. The hadith comes by value, and context is read only before
// the wait, so it need not outlive the reader. Without a navigator nothing opens.
QCoro::Task<> openHadithReader(QWidget* context, Hadith hadith)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // With no root handed down this is null, which matters only if the collections are not loaded
    // yet. The two null services make the screen use the shared instances.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new HadithReaderScreen(std::move(hadith), HadithReaderScreen::Services{nullptr, nullptr, root});
    co_await navigator->pushAndWait(screen, QStringLiteral("hadith_reader"));
}

} // namespace zorva
