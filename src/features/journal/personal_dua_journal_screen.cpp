/*
 * Shows the journal as a bar of buttons over a body that is a load error, a progress ring, a
 * passcode pad or the tabs of duas and tasks, whichever fits the store's state. A click starts a
 * coroutine that asks in a dialog and then runs a store operation; the store's changed signal
 * comes back through onStore to rebuild, which redraws the list and the bar. Coroutines that use
 * the screen after a dialog hold a QPointer to it, since it can be destroyed while they wait.
 * Closing the screen or putting its window out of sight locks the store.
 */
#include "features/journal/personal_dua_journal_screen.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/journal/journal_feedback.h"
#include "features/journal/journal_tasks_view.h"
#include "features/journal/journal_widgets.h"
#include "features/journal/personal_dua_pin_pad.h"
#include "features/journal/personal_journal_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/shortcut_keys.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "base/async.h"
#include "base/log.h"
#include "widgets/zorva_tab_bar.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

// The screens alive now, oldest first. The constructor appends and the destructor removes, so a
// pointer taken from here is not left dangling. A static inside the function is created on first
// use, whatever the order in which other globals start up.
QList<PersonalDuaJournalScreen*>& journalScreens()
{
    static QList<PersonalDuaJournalScreen*> screens;
    return screens;
}

const QString kJournalRoute = QStringLiteral("personal_duas");

// A dua's text, struck through once it is answered with a strike of its own
// colour: the text keeps its colour, the strike takes the success colour.
class JournalStruckText : public ZorvaText {
public:
    JournalStruckText(const QString& text, const ZorvaTextStyle& style, QWidget* parent) : ZorvaText(text, style, parent) {}
    // An invalid colour takes the strike away again. The repaint is asked for here because
    // changing the field alone draws nothing.
    void setStrike(const QColor& color)
    {
        m_strike = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ZorvaText::paintEvent(event);
        // A default QColor is invalid, so a dua that was never given a strike stops here with its
        // plain text drawn.
        if (!m_strike.isValid())
            return;
        // The lines as they break at the current width, so the strike follows the wrapped and
        // shortened text rather than the full string.
        const QStringList lines = shownLinesAt(width());
        if (lines.isEmpty())
            return;
        // One style: every line box has the same height, its baseline where the
        // text's own leading puts it.
        const ZorvaTextStyle& style = textStyle();
        const QFontMetricsF metrics(style.font());
        // The widget's height shared equally: 136 pixels over 4 shown lines gives boxes of 34.
        const double box = height() / double(lines.size());
        const double glyphs = metrics.ascent() + metrics.descent();
        // Distance from the top of a line box to its baseline. With a box of 34, ascent 16 and
        // descent 4, even leading puts half of the spare 14 above the glyphs, so 7 + 16 = 23;
        // otherwise the ascent's share of the glyph height is scaled to the box, 16 * 34 / 20 =
        // 27.2. The lower bound of 1.0 keeps a font without height from dividing by zero.
        const double baseline = style.evenLeading ? (box - glyphs) / 2 + metrics.ascent()
                                                  : metrics.ascent() * box / std::max(1.0, glyphs);
        // A direction set on the text itself wins over the widget's layout direction, so a
        // right-to-left dua is struck from the right edge even in a left-to-right interface.
        const bool rtl = textDirection().value_or(layoutDirection()) == Qt::RightToLeft;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At least 1.5 pixels thick so that the strike shows on small fonts, and with flat ends so
        // that it stops exactly where the measured text does.
        painter.setPen(QPen(m_strike, std::max(1.5, metrics.lineWidth()), Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < lines.size(); ++i) {
            // The strike is as long as the words, not the widget: the spaces around a wrapped line
            // are left out, and a line measured wider than the widget is cut to its width.
            const double ink = std::min<double>(width(), metrics.horizontalAdvance(lines[i].trimmed()));
            // strikeOutPos counts upwards from the baseline while y grows downwards, hence the
            // subtraction. For the second line with a box of 34, a baseline of 23 and a strike
            // position of 5, y is 34 + 23 - 5 = 52.
            const double y = i * box + baseline - metrics.strikeOutPos();
            // Right-to-left lines end at the right edge: a width of 300 with 120 of ink is struck
            // from 180 to 300.
            const double from = rtl ? width() - ink : 0;
            painter.drawLine(QPointF(from, y), QPointF(from + ink, y));
        }
    }

private:
    // Invalid until setStrike is called, which paintEvent reads as "not struck".
    QColor m_strike;
};

// Confirms only when the clipboard write reports success; after a failure no message appears here.
void copyJournalEntry(QWidget* context, const PersonalDuaEntry& entry)
{
    if (SystemClipboard::writeOrLog(journalCopyText(entry)))
        showJournalSnack(context, AppLocalizations::of().journalCopied());
}

// One row of the category picker. The key has three meanings: no key stands for no filter, a null
// string for General, and any other string for a category's own key. Code that reads it must keep
// the first two apart.
struct JournalCategoryChoice {
    std::optional<QString> key; // none: All
    QString label;
};

// Closes with the index of the choice, or nothing.
QCoro::Task<std::optional<int>> pickJournalCategory(QWidget* context, QList<JournalCategoryChoice> choices,
                                             std::optional<QString> current)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The builder captures by reference, which works because the coroutine's frame keeps `choices`
    // and `current` while the dialog is awaited.
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* body = journalDialogBody(column);
            body->setObjectName(QStringLiteral("journalCategoryPicker"));
            column->addWidget(content_ui::text(l10n.journalChooseCategory(), ZorvaTextRole::TitleLarge));
            const QColor accent = ZorvaEduTheme::emeraldOn(body->palette());
            for (int i = 0; i < choices.size(); ++i) {
                // Two empty optionals compare equal, so an unset filter marks the All row, while a
                // null key marks General.
                const bool selected = choices[i].key == current;
                auto* button = new ZorvaButton(ZorvaButton::Kind::Text, choices[i].label,
                                               selected ? QStringLiteral("check") : QString(), body);
                button->setObjectName(QStringLiteral("journalCategory_%1").arg(i));
                button->setCheckable(true);
                button->setChecked(selected);
                button->setLayoutDirection(body->layoutDirection());
                if (selected)
                    button->setTint(accent);
                // The index is captured by copy because the loop has long ended when the click
                // comes; the dialog is also the connection's context, so the handler goes with it.
                QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i); });
                column->addWidget(button);
            }
            return body;
        };
    const auto result = co_await showZorvaDialog(
        context, builder,
        ZorvaDialogOptions{.maxWidth = PersonalDuaJournalScreen::kPickerWidth});
    // Tests for an answer rather than for a non-zero one: index 0 is a valid pick, the first row.
    if (!result)
        co_return std::nullopt;
    co_return result->toInt();
}

// General first, under a null key, then the categories in the order of personalDuaCategories. Each
// choice made here has a key, which chooseCategory relies on when it dereferences the picked one.
// The picker answers with a position, so the order must not change between showing the list and
// reading it.
QList<JournalCategoryChoice> journalComposerChoices(const AppLocalizations& l10n)
{
    QList<JournalCategoryChoice> choices{{QString(), personalDuaCategoryLabel(l10n, QString())}};
    for (PersonalDuaCategory category : personalDuaCategories()) {
        const QString key = personalDuaCategoryKey(category);
        choices.append({key, personalDuaCategoryLabel(l10n, key)});
    }
    return choices;
}

// Adds a category button to the common composer and supplies the store changes for a dua. An
// existing entry makes it an editor; without one it writes a new dua.
class JournalDuaComposer : public JournalComposer {
public:
    // The base is initialised before the members, so setupFor reads `existing` while it is still
    // whole; only afterwards is it moved into m_existing. The body therefore uses m_existing, not
    // the parameter.
    JournalDuaComposer(PersonalJournalStore& store, std::optional<PersonalDuaEntry> existing)
        : JournalComposer(setupFor(existing)), m_store(store), m_existing(std::move(existing))
    {
        m_category = m_existing ? m_existing->category : QString();
        m_categoryButton = new ZorvaButton(ZorvaButton::Kind::Outlined, QString(), QStringLiteral("label"), body());
        m_categoryButton->setObjectName(QStringLiteral("journalDuaCategory"));
        connect(m_categoryButton, &QPushButton::clicked, this,
                [this] { fireAndForget(chooseCategory(), QStringLiteral("[journal] category")); });
        // Must come before addButtons, which ends the column with the button row.
        column()->addWidget(m_categoryButton, 0, Qt::AlignLeading);
        addButtons();
        // The primary modifier with Return saves as the save button does. The narrow context
        // limits the shortcut to focus inside this composer, its text field included, so it does
        // not act for the rest of the window.
        QShortcut* shortcut = ShortcutKeys::install(ShortcutKeys::primary(Qt::Key_Return), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { startSave(); });
        // The button was made without a label; this gives it the first one.
        showCategory();
    }

private:
    void showCategory()
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        m_categoryButton->setText(
            fillIn(l10n.journalCategoryButton(), {{u"label", personalDuaCategoryLabel(l10n, m_category)}}));
    }

    // Changes only the composer's own choice; the store hears of it when the dua is saved. The
    // composer may be deleted while the picker is open, for instance when the journal locks and
    // its dialogs are dismissed, so it is checked before m_category is touched.
    QCoro::Task<> chooseCategory()
    {
        QPointer<JournalDuaComposer> self(this);
        // The same list serves for showing and for looking up the answer, which keeps the index in
        // step with the keys.
        const QList<JournalCategoryChoice> choices = journalComposerChoices(AppLocalizations::of());
        // A key that is no category is marked as General, as its label says.
        const QString current = personalDuaCategoryFromKey(m_category) ? m_category : QString();
        const std::optional<int> picked = co_await pickJournalCategory(this, choices, current);
        if (!self || !picked)
            co_return;
        // Index 0 gives the null key of General, index 1 the first category's key. The dereference
        // needs a key in every choice, so a list with an All row must not be used here.
        m_category = *choices[*picked].key;
        showCategory();
    }

    // Static because it runs before the object exists, to feed the base's constructor.
    static Setup setupFor(const std::optional<PersonalDuaEntry>& existing)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        return Setup{.name = QStringLiteral("journalDua"),
                     .logName = QStringLiteral("dua"),
                     .title = existing ? l10n.journalEditDua() : l10n.journalNewDua(),
                     .hint = l10n.journalDuaHint(),
                     .text = existing ? existing->text : QString(),
                     .fieldIcon = QString(),
                     .minLines = 3,
                     .maxLines = 6,
                     .editing = existing.has_value(),
                     .required = l10n.journalDuaRequired(),
                     .saved = l10n.journalDuaSaved(),
                     .deleteTitle = l10n.journalDeleteDuaTitle(),
                     .deleted = l10n.journalDuaDeleted()};
    }

    // The returned function holds copies and the store's address but not `this`, so it saves what
    // was chosen at this moment and does not need the composer to run. It is a plain lambda that
    // hands on the store's task, not a coroutine itself, so its captures are not needed once it
    // has returned.
    std::function<QCoro::Task<>()> saveChange(const QString& text) override
    {
        PersonalJournalStore* store = &m_store;
        const QString category = m_category;
        const std::optional<PersonalDuaEntry> existing = m_existing;
        return [store, text, category, existing]() -> QCoro::Task<> {
            // An edit goes through copyWith, so the store receives the old entry with a new text
            // and category instead of one built from nothing.
            if (existing)
                return store->updateDua(existing->copyWith(text, category));
            return store->addDua(text, category);
        };
    }

    // Needs an entry being edited: m_existing is dereferenced without a check. The composer offers
    // deletion only when Setup::editing is set, which setupFor derives from the same optional.
    std::function<QCoro::Task<>()> deleteChange() override
    {
        PersonalJournalStore* store = &m_store;
        const QString id = m_existing->id;
        return [store, id] { return store->deleteDua(id); };
    }

    PersonalJournalStore& m_store;
    // Empty for a new dua; saveChange chooses between adding and updating by it.
    std::optional<PersonalDuaEntry> m_existing;
    // Null for General. A key from the edited entry that matches no category stays here as it is
    // and is saved back unless another category is picked.
    QString m_category;
    ZorvaButton* m_categoryButton;
};

// The gold line that names where a saved dua comes from, used on the card and in the dialog.
// `parent` must not be null, as the colours and the text style are taken from it.
QWidget* journalSourceLine(const QString& source, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor gold = ZorvaEduTheme::goldOn(parent->palette());
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 14, line);
    book->setColor(gold);
    // Aligned to the top so that the book stays beside the first line when the source wraps to
    // two.
    row->addWidget(book, 0, Qt::AlignTop);
    ZorvaTextStyle style = ZorvaScheme::of(*parent).text(ZorvaTextRole::BodySmall);
    style.color = gold;
    style.weight = QFont::Bold;
    auto* text = new ZorvaText(source, style, line);
    text->setMaxLines(2);
    text->setOverflow(ZorvaTextOverflow::Ellipsis);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    return line;
}

} // namespace

// A key that names no category becomes -1, matches no case and falls through to General. A new
// enumerator needs its own case here, otherwise its duas are labelled General without any error.
QString personalDuaCategoryLabel(const AppLocalizations& l10n, const QString& key)
{
    switch (personalDuaCategoryFromKey(key).value_or(PersonalDuaCategory(-1))) {
    case PersonalDuaCategory::deceased: return l10n.journalCatDeceased();
    case PersonalDuaCategory::sick: return l10n.journalCatSick();
    case PersonalDuaCategory::offspring: return l10n.journalCatOffspring();
    case PersonalDuaCategory::lovedOnes: return l10n.journalCatLovedOnes();
    }
    return l10n.journalCatGeneral();
}

// Text, translation and source in that order, separated by a blank line, with empty parts left out
// so that no double gap appears. A dua with a source but no translation gives the text, a blank
// line and the source. The title is not copied.
QString journalCopyText(const PersonalDuaEntry& entry)
{
    QStringList parts{entry.text};
    if (!entry.translation.isEmpty())
        parts << entry.translation;
    if (!entry.source.isEmpty())
        parts << entry.source;
    return parts.join(QStringLiteral("\n\n"));
}

// With a journal already open it is uncovered and turned to `tab`, and the task ends at once;
// otherwise a new screen is pushed and awaited. Without a navigator or a store it does nothing.
QCoro::Task<> openPersonalJournal(QWidget* context, PersonalJournalTab tab)
{
    if (PersonalDuaJournalScreen* screen = PersonalDuaJournalScreen::live()) {
        // Pops the pages that cover the journal. The loop also ends when pop returns false, so a
        // page that will not go cannot make it spin forever.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(screen))
            while (navigator->top() && navigator->top() != screen && navigator->pop()) {
            }
        // Dialogs are not pages of the navigator, so they are dismissed separately.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(screen->window()))
            dialog->dismiss();
        screen->turnTo(tab);
        co_return;
    }
    // The context may be the navigator itself, which is tried before looking for the one around
    // it.
    auto* navigator = qobject_cast<ZorvaNavigator*>(context);
    if (!navigator)
        navigator = ZorvaNavigator::of(context);
    // Looked up from the navigator: a tile in a dialog over the window is outside the root that hands the store down.
    PersonalJournalStore* store = navigator ? journalStoreOf(navigator) : nullptr;
    if (!navigator || !store)
        co_return;
    co_await navigator->pushAndWait(new PersonalDuaJournalScreen(*store, tab), kJournalRoute);
}

// The newest screen still alive, or null when the journal is not open.
PersonalDuaJournalScreen* PersonalDuaJournalScreen::live()
{
    return journalScreens().isEmpty() ? nullptr : journalScreens().constLast();
}

// Builds the bar once, then leaves the body to rebuild. The store is held twice: as a reference
// for ordinary use, and as m_storeAlive for the moments when the store may already be gone. A null
// `tab` widget is expected until the journal is open, so `tab` is kept in m_firstTab.
PersonalDuaJournalScreen::PersonalDuaJournalScreen(PersonalJournalStore& store, PersonalJournalTab tab,
                                                   QWidget* parent)
    : QWidget(parent), m_store(store), m_storeAlive(&store), m_firstTab(tab)
{
    setObjectName(QStringLiteral("personalJournalScreen"));
    journalScreens().append(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    m_filterButton = new QToolButton(this);
    m_filterButton->setObjectName(QStringLiteral("journalFilter"));
    m_filterButton->setAutoRaise(true);
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setIcon(ZorvaIcons::icon(QStringLiteral("filter_list"), scheme.ink, 22));
    connect(m_filterButton, &QToolButton::clicked, this,
            [this] { fireAndForget(openFilter(), QStringLiteral("[journal] filter")); });
    m_lockButton = journalIconButton(QStringLiteral("lock_open"), scheme.ink, l10n.journalLockTooltip(), 22);
    m_lockButton->setObjectName(QStringLiteral("journalLock"));
    connect(m_lockButton, &QToolButton::clicked, this,
            [this] { fireAndForget(lockMenu(), QStringLiteral("[journal] lock menu")); });
    m_addButton = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.journalAddDua(), QStringLiteral("add"), this);
    m_addButton->setObjectName(QStringLiteral("journalAdd"));
    // One button serves both tabs and decides at the click. `this->` is needed because the
    // constructor's parameter hides the method of the same name.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (this->tab() == PersonalJournalTab::tasks)
            fireAndForget(openJournalTaskComposer(this), QStringLiteral("[journal] add task"));
        else
            fireAndForget(openComposer(std::nullopt), QStringLiteral("[journal] add dua"));
    });
    screen->addWidget(content_ui::pageBar(this, l10n.journalTitle(), {m_filterButton, m_lockButton, m_addButton}));
    auto* bodyBox = new QWidget(this);
    m_body = new QVBoxLayout(bodyBox);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    screen->addWidget(bodyBox, 1);
    // Taken before the first signal, so that onStore compares with the real starting state and
    // does not mistake it for a change.
    m_wasOpen = m_store.isOpen();
    connect(&m_store, &Observable::changed, this, &PersonalDuaJournalScreen::onStore);
    // Locks when the application is hidden or suspended, but not when it merely loses focus, which
    // is a different state. The screen as context ends the connection when it is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_storeAlive && (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended))
            m_storeAlive->lock();
    });
    // Last, because it fills m_body and updates the bar's buttons, which must exist by now. m_view
    // is still empty and matches no state, so the first call builds the body in full.
    rebuild();
}

// Leaves the list of live screens first, so openPersonalJournal cannot find a screen that is being
// taken apart.
PersonalDuaJournalScreen::~PersonalDuaJournalScreen()
{
    journalScreens().removeAll(this);
    // At exit the root may have released the store first.
    if (m_storeAlive) {
        // Before lock(): the change that locking signals would otherwise call onStore and rebuild
        // a screen that is being destroyed.
        disconnect(m_storeAlive, nullptr, this, nullptr);
        // So a journal with a passcode asks for it every time the screen opens.
        m_storeAlive->lock();
    }
}

void PersonalDuaJournalScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The window went out of sight (to the tray or minimised), not merely covered by another page.
    // Queued: the screen rebuilds when the journal locks, which must not happen while
    // the window is still taking its children down.
    if (!window()->isVisible() || window()->isMinimized())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked when the queued call runs, as the store may have gone since it was
                // posted. If the screen itself goes first, Qt drops the call.
                if (m_storeAlive)
                    m_storeAlive->lock();
            },
            Qt::QueuedConnection);
}

void PersonalDuaJournalScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rows take their colours when they are made: a new palette makes them again.
    if (event->type() == QEvent::PaletteChange && !m_view.isEmpty()) {
        // With the name cleared rebuild cannot take its short path and makes the widgets anew. The
        // check for an empty name skips palette changes that arrive before the first build.
        m_view.clear();
        rebuild();
    }
}

// The tab bar exists only while the journal is open; at other times the answer is the tab that
// will be shown once it opens.
PersonalJournalTab PersonalDuaJournalScreen::tab() const
{
    if (m_tabs)
        return m_tabs->currentIndex() == 1 ? PersonalJournalTab::tasks : PersonalJournalTab::duas;
    return m_firstTab;
}

// Works in any state. While locked there is no tab bar, so turnTo(tasks) only sets m_firstTab, and
// the rebuild after unlocking starts at index 1. The bar is refreshed here as well because
// setCurrentIndex gives no signal when the index stays the same.
void PersonalDuaJournalScreen::turnTo(PersonalJournalTab tab)
{
    m_firstTab = tab;
    if (m_tabs)
        m_tabs->setCurrentIndex(tab == PersonalJournalTab::tasks ? 1 : 0);
    refreshBar();
}

// Dismisses the dialogs over the window, then pops pages until this screen is on top or a page
// refuses to go.
void PersonalDuaJournalScreen::closeAbove()
{
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(window()))
        dialog->dismiss();
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        while (navigator->top() && navigator->top() != this && navigator->pop()) {
        }
}

// Compares with the last seen state to catch the moment of locking, since the signal does not say
// what changed. Covering windows are closed only when a passcode is set.
void PersonalDuaJournalScreen::onStore()
{
    const bool open = m_store.isOpen();
    // Composers, pickers and menus over the journal go when it locks.
    if (m_wasOpen && !open && m_store.hasCode())
        closeAbove();
    m_wasOpen = open;
    rebuild();
}

// Brings the body in line with the store. While the state stays the same the widgets are kept, so
// the selected tab and the passcode pad survive a store change; a new state replaces the whole
// body.
void PersonalDuaJournalScreen::rebuild()
{
    // The order matters: a failed load is shown as failed whatever the other flags say, and open
    // or locked is asked only once the store is loaded.
    const QString view = m_store.loadFailed() ? QStringLiteral("failed")
                         : !m_store.isLoaded() ? QStringLiteral("loading")
                         : m_store.isOpen()    ? QStringLiteral("open")
                                               : QStringLiteral("locked");
    // Only the duas are refreshed here; the tasks view was given the store itself.
    if (view == m_view) {
        if (view == u"open")
            refreshDuas();
        refreshBar();
        return;
    }
    // Read before the tab bar goes, so that a journal locked on the tasks tab comes back to it
    // after unlocking.
    if (m_tabs)
        m_firstTab = tab();
    m_view = view;
    // These point at widgets about to be cleared. They are nulled first because tab(), turnTo and
    // refreshDuas take a null pointer as "not built".
    m_tabs = nullptr;
    m_pages = nullptr;
    m_duaColumn = nullptr;
    m_tasksView = nullptr;
    // Hidden at once but deleted later: the rebuild may have been started by one of these widgets,
    // such as the retry button, whose handler is still running.
    clearLayout(m_body, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    if (view == u"failed") {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.journalLoadFailed(),
                                         l10n.journalTryAgain(),
                                         [this] { fireAndForget(m_store.reload(), QStringLiteral("[journal] reload")); });
        message->setObjectName(QStringLiteral("journalLoadFailed"));
        m_body->addWidget(message, 1);
    } else if (view == u"loading") {
        m_body->addWidget(new ZorvaProgressRing(36), 1, Qt::AlignCenter);
    } else if (view == u"locked") {
        auto* forgot = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalForgot());
        forgot->setObjectName(QStringLiteral("journalForgot"));
        connect(forgot, &QPushButton::clicked, this, [this] { fireAndForget(this->forgot(), QStringLiteral("[journal] forgot")); });
        PersonalJournalStore* store = &m_store;
        // The pad gets its step as a function: no answer means the code was accepted, a text is
        // the reason it was not. Nothing here removes the pad; that happens when onStore finds the
        // store open.
        auto* pad = new PersonalDuaPinPad(
            l10n.journalEnterCode(), [this](QString code) { return unlockStep(std::move(code)); },
            [store] { return store->waitRemaining(); }, forgot);
        m_body->addStretch(1);
        m_body->addWidget(pad, 0, Qt::AlignHCenter);
        m_body->addStretch(1);
        pad->setFocus();
    } else {
        m_tabs = new ZorvaTabBar;
        m_tabs->setObjectName(QStringLiteral("journalTabs"));
        m_tabs->setExpanding(true);
        m_tabs->setDrawBase(false);
        // Tab 0 is duas and tab 1 tasks. The pages below are added in the same order, and tab()
        // and turnTo use the same numbers, so all of these must change together.
        m_tabs->addTab(l10n.journalTabDuas());
        m_tabs->addTab(l10n.journalTabTasks());
        m_pages = new QStackedWidget;
        auto* duaContent = new QWidget;
        duaContent->setObjectName(QStringLiteral("journalDuas"));
        m_duaColumn = new QVBoxLayout(duaContent);
        m_duaColumn->setContentsMargins(16, 16, 16, 24);
        m_duaColumn->setSpacing(kGap);
        m_pages->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, duaContent)));
        m_tasksView = new JournalTasksView(m_store, [this] {
            fireAndForget(openJournalTaskComposer(this), QStringLiteral("[journal] add task"));
        });
        m_pages->addWidget(m_tasksView);
        // Connected after the tabs and pages are in: the first addTab already makes a tab current,
        // which would reach the handler before there is a page to show.
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
            m_pages->setCurrentIndex(index);
            refreshBar();
        });
        m_tabs->setCurrentIndex(m_firstTab == PersonalJournalTab::tasks ? 1 : 0);
        // Set explicitly because a start on tab 0 changes nothing in the tab bar and so sends no
        // signal.
        m_pages->setCurrentIndex(m_tabs->currentIndex());
        m_body->addWidget(m_tabs);
        m_body->addWidget(m_pages, 1);
        refreshDuas();
    }
    refreshBar();
}

// Derives the bar from m_view, the current tab, m_filter and the store's passcode, so it has to
// run after a change to any of them. The buttons are hidden unless the journal is open, and the
// filter is shown for duas only.
void PersonalDuaJournalScreen::refreshBar()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool open = m_view == u"open";
    const bool duasTab = tab() == PersonalJournalTab::duas;
    m_filterButton->setVisible(open && duasTab);
    m_filterButton->setText(m_filter ? personalDuaCategoryLabel(l10n, *m_filter) : l10n.journalAll());
    m_lockButton->setVisible(open);
    // The icon tells whether a passcode is set, not whether the journal is locked; while it is
    // locked the button is hidden.
    m_lockButton->setIcon(ZorvaIcons::icon(m_store.hasCode() ? QStringLiteral("lock") : QStringLiteral("lock_open"),
                                           ZorvaScheme::of(*this).ink, 22));
    m_addButton->setVisible(open);
    m_addButton->setText(duasTab ? l10n.journalAddDua() : l10n.journalAddTask());
}

// Makes the list again from the store and the filter. Does nothing while the column is missing, so
// it may be called in any state, for instance by a filter dialog that ends after the journal has
// locked.
void PersonalDuaJournalScreen::refreshDuas()
{
    if (!m_duaColumn)
        return;
    clearLayout(m_duaColumn, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    const QList<PersonalDuaEntry> list = m_store.duas(m_filter);
    // Only an empty list without a filter means an empty journal, which gets the invitation to
    // add. With a filter the same result just means nothing in that category, handled below.
    if (list.isEmpty() && !m_filter) {
        m_duaColumn->addWidget(journalEmptyState(QStringLiteral("volunteer_activism"), l10n.journalEmptyTitle(),
                                                 l10n.journalEmptyText(), l10n.journalAddDua(),
                                                 [this] { fireAndForget(openComposer(std::nullopt), QStringLiteral("[journal] add dua")); },
                                                 QStringLiteral("journalEmpty")));
        return;
    }
    if (list.isEmpty()) {
        auto* message = new ZorvaMessage(QStringLiteral("filter_alt_off"), l10n.journalNoDuasInCategory(),
                                         l10n.journalAll(), [this] {
                                             m_filter.reset();
                                             // This clears the very message whose button was
                                             // clicked; deleting it later lets the handler finish.
                                             refreshDuas();
                                             refreshBar();
                                         });
        message->setObjectName(QStringLiteral("journalNoDuasInCategory"));
        m_duaColumn->addWidget(message, 1);
        return;
    }
    for (const PersonalDuaEntry& entry : list)
        m_duaColumn->addWidget(duaRow(entry));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_duaColumn->addStretch(1);
}

// Builds one card from a snapshot: the handlers hold copies of `entry`, and an updated dua is
// shown by making the row again. The click on the card opens the dua, while the two buttons at the
// side act on their own.
QWidget* PersonalDuaJournalScreen::duaRow(const PersonalDuaEntry& entry)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor success = ZorvaEduTheme::successOn(palette());
    auto* card = new JournalCard(kRadius);
    card->setObjectName(QStringLiteral("dua-") + entry.id);
    card->setColors(scheme.surface, withOpacity(ZorvaEduTheme::emeraldOn(palette()), 0.18));
    card->setOnClick([this, entry] { fireAndForget(openEntry(entry), QStringLiteral("[journal] open dua")); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 8, 12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    // Lets clicks on the labels pass through to the card, which is what handles them. It returns
    // the widget so that the call can be wrapped inside addWidget.
    const auto passive = [](QWidget* widget) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    };
    if (!entry.title.isEmpty()) {
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleSmall);
        style.color = ZorvaEduTheme::emeraldOn(palette());
        style.weight = QFont::Bold;
        auto* title = new ZorvaText(entry.title, style, card);
        title->setMaxLines(2);
        title->setOverflow(ZorvaTextOverflow::Ellipsis);
        lines->addWidget(passive(title));
    }
    ZorvaTextStyle textStyle = scheme.text(ZorvaTextRole::BodyLarge);
    textStyle.height = 1.7;
    auto* text = new JournalStruckText(entry.text, textStyle, card);
    text->setObjectName(QStringLiteral("journalDuaLine"));
    text->setMaxLines(4);
    text->setOverflow(ZorvaTextOverflow::Ellipsis);
    if (entry.fulfilled)
        text->setStrike(success);
    // A dua with a source key is laid out right to left whatever the interface language; one
    // without it keeps the default. The strike follows this choice.
    if (!entry.sourceKey.isEmpty())
        text->setTextDirection(Qt::RightToLeft);
    lines->addWidget(passive(text));
    if (!entry.translation.isEmpty()) {
        auto* translation = content_ui::text(entry.translation, ZorvaTextRole::BodySmall, scheme.hint, card);
        translation->setMaxLines(3);
        translation->setOverflow(ZorvaTextOverflow::Ellipsis);
        lines->addWidget(passive(translation));
    }
    if (!entry.source.isEmpty())
        lines->addWidget(passive(journalSourceLine(entry.source, card)));
    // Stays empty for an answered dua without an answer date, and then no date line is made; the
    // creation date is not used in its place.
    QString date;
    if (entry.fulfilled) {
        if (entry.fulfilledAt)
            date = fillIn(l10n.journalAnswered(), {{u"date", journalDate(*entry.fulfilledAt)}});
    } else {
        date = fillIn(l10n.journalAdded(), {{u"date", journalDate(entry.createdAt)}});
    }
    if (!date.isEmpty()) {
        auto* dateLine = content_ui::text(date, ZorvaTextRole::BodySmall, scheme.hint, card);
        dateLine->setObjectName(QStringLiteral("journalDuaDate"));
        lines->addWidget(passive(dateLine));
    }
    row->addLayout(lines, 1);
    auto* buttons = new QVBoxLayout;
    QToolButton* answered = journalIconButton(
        entry.fulfilled ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
        entry.fulfilled ? success : scheme.hint, entry.fulfilled ? l10n.journalUnmarkAnswered() : l10n.journalMarkAnswered());
    answered->setObjectName(QStringLiteral("journalAnswered"));
    // Sends the opposite of the state this row was built from: a row made for an unanswered dua
    // sends true.
    connect(answered, &QToolButton::clicked, this, [this, entry] {
        fireAndForget(setFulfilled(entry.id, !entry.fulfilled), QStringLiteral("[journal] answered"));
    });
    buttons->addWidget(answered);
    QToolButton* copy = journalIconButton(QStringLiteral("content_copy"), scheme.hint, l10n.journalCopy(), 20);
    copy->setObjectName(QStringLiteral("journalCopy"));
    connect(copy, &QToolButton::clicked, this, [this, entry] { copyJournalEntry(this, entry); });
    buttons->addWidget(copy);
    buttons->addStretch(1);
    row->addLayout(buttons);
    return card;
}

// The id is taken by value because the coroutine outlives the click that started it. `work` is a
// local of the frame, so its captures last until the guarded change has ended.
QCoro::Task<> PersonalDuaJournalScreen::setFulfilled(QString id, bool value)
{
    PersonalJournalStore* store = &m_store;
    std::function<QCoro::Task<>()> work = [store, id, value] { return store->setFulfilled(id, value); };
    co_await guardJournalChange(this, work);
}

// One attempt from the pad, answered with nothing when the journal opened or with the text to
// show. Exceptions are caught here, so a store error reaches the pad as a message and not as a
// failed task.
QCoro::Task<std::optional<QString>> PersonalDuaJournalScreen::unlockStep(QString code)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    try {
        const PersonalDuaUnlock answer = co_await m_store.unlock(code);
        if (answer == PersonalDuaUnlock::opened)
            co_return std::nullopt;
        // Any answer other than opened is reported as a wrong code.
        co_return l10n.journalWrongCode();
    } catch (...) {
        logLine(QStringLiteral("[journal] unlock failed: ") + errorText(std::current_exception()));
    }
    // Reached only after an exception, once it has been logged.
    co_return l10n.journalNotSaved();
}

namespace {

// Proving the current code with a store operation; the accepted code or nothing.
QCoro::Task<std::optional<QString>> proveJournalCode(QWidget* context, PersonalJournalStore* store,
                                             std::function<QCoro::Task<PersonalDuaUnlock>(QString)> operation)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto validate = [operation, &l10n](QString code) -> QCoro::Task<std::optional<QString>> {
        // The outer lambda is not a coroutine; it passes its captures as arguments to this one,
        // which has none. Captures live in the lambda object and not in the coroutine's frame, so
        // a coroutine using them would break if that object went away while it waited, whereas
        // parameters are copied into the frame.
        return [](std::function<QCoro::Task<PersonalDuaUnlock>(QString)> op, QString c,
                  const AppLocalizations* texts) -> QCoro::Task<std::optional<QString>> {
            try {
                if (co_await op(c) == PersonalDuaUnlock::opened)
                    co_return std::nullopt;
                co_return texts->journalWrongCode();
            } catch (...) {
                logLine(QStringLiteral("[journal] code change failed: ") + errorText(std::current_exception()));
            }
            co_return texts->journalNotSaved();
        }(operation, std::move(code), &l10n);
    };
    // The pad asks the store how long to wait, so proving a code follows the same delay as
    // unlocking.
    PersonalDuaPinPad::Wait wait = [store] { return store->waitRemaining(); };
    co_return co_await askPersonalDuaPin(context, l10n.journalCurrentCode(), validate, wait);
}

// Asks for a new code twice and returns it only when both agree. Cancelling either pad, or losing
// the context after the first, gives nothing. It stores nothing; that is left to the caller.
QCoro::Task<std::optional<QString>> chooseJournalCode(QWidget* context)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<QWidget> guard(context);
    const std::optional<QString> first = co_await askPersonalDuaPin(context, l10n.journalChooseCode());
    if (!first || !guard)
        co_return std::nullopt;
    const QString wanted = *first;
    const QString differ = l10n.journalCodesDiffer();
    // The comparison is made before the inner coroutine starts, so only its result and the message
    // go into the frame. Choosing 1234 and repeating 1243 makes `same` false and gives the
    // message.
    auto validate = [wanted, differ](QString code) -> QCoro::Task<std::optional<QString>> {
        return [](bool same, QString message) -> QCoro::Task<std::optional<QString>> {
            if (same)
                co_return std::nullopt;
            co_return message;
        }(code == wanted, differ);
    };
    co_return co_await askPersonalDuaPin(context, l10n.journalRepeatCode(), validate);
}

} // namespace

// Sets, changes or removes the passcode. The screen may be destroyed during any of the dialogs, so
// `self` is tested after each await before `this` is used again.
QCoro::Task<> PersonalDuaJournalScreen::lockMenu()
{
    // Starts at 1 because toInt gives 0 for a value that is no number, which then matches no
    // action.
    enum Action { set = 1, change = 2, remove = 3 };
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<PersonalDuaJournalScreen> self(this);
    // Read once before the menu opens; it decides between offering change and remove or only set.
    const bool hasCode = m_store.hasCode();
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* body = journalDialogBody(column);
            body->setObjectName(QStringLiteral("journalLockMenu"));
            auto* head = new QHBoxLayout;
            auto* icon = new ZorvaIconView(QStringLiteral("lock"), 28, body);
            icon->setColor(ZorvaEduTheme::emeraldOn(body->palette()));
            head->addWidget(icon);
            head->addWidget(content_ui::text(l10n.journalLockTooltip(), ZorvaTextRole::TitleLarge), 1);
            column->addLayout(head);
            column->addWidget(content_ui::text(l10n.journalLockExplain(), ZorvaTextRole::BodyMedium));
            // The references are used only while the menu is being built. The click handler keeps
            // the dialog and a copy of `value`, which becomes the dialog's answer.
            const auto action = [&](const QString& label, const QString& name, int value, bool danger) {
                auto* button = new ZorvaButton(ZorvaButton::Kind::Text, label, QString(), body);
                button->setObjectName(name);
                if (danger)
                    makeDestructive(button, false);
                QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, value] { dialog.done(value); });
                column->addWidget(button, 0, Qt::AlignLeading);
            };
            if (hasCode) {
                action(l10n.journalChangeCode(), QStringLiteral("journalChangeCode"), change, false);
                action(l10n.journalRemoveCode(), QStringLiteral("journalRemoveCode"), remove, true);
            } else {
                action(l10n.journalSetCode(), QStringLiteral("journalSetCode"), set, false);
            }
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel(), QString(), body);
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
            QHBoxLayout* row = journalEndRow();
            row->addWidget(cancel);
            column->addLayout(row);
            return body;
        };
    const auto choice = co_await showZorvaDialog(
        this, builder,
        ZorvaDialogOptions{.maxWidth = kMenuWidth});
    if (!self || !choice)
        co_return;
    PersonalJournalStore* store = &m_store;
    const int action = choice->toInt();
    if (action == set) {
        const std::optional<QString> code = co_await chooseJournalCode(this);
        if (!self || !code)
            co_return;
        std::function<QCoro::Task<>()> work = [store, c = *code] { return store->enable(c); };
        // `self` is tested after the await on purpose: the change can succeed although the screen
        // has gone, and then there is nowhere to show the message.
        if (co_await guardJournalChange(this, work) && self)
            showJournalSnack(this, l10n.journalLockedDone());
    } else if (action == change) {
        // Here the operation only checks the current code. The change comes after the new code has
        // been chosen and repeated, so cancelling halfway leaves the old code in force.
        std::function<QCoro::Task<PersonalDuaUnlock>(QString)> operation = [store](QString code) {
            return store->check(std::move(code));
        };
        const std::optional<QString> current = co_await proveJournalCode(this, store, operation);
        if (!self || !current)
            co_return;
        const std::optional<QString> code = co_await chooseJournalCode(this);
        if (!self || !code)
            co_return;
        std::function<QCoro::Task<>()> work = [store, c = *code] { return store->changeTo(c); };
        if (co_await guardJournalChange(this, work) && self)
            showJournalSnack(this, l10n.journalCodeChanged());
    } else if (action == remove) {
        // Unlike the change, removal is a single step: the store is given the code and takes the
        // passcode off itself. Hence no guarded change follows, and a failure is shown on the pad
        // by proveJournalCode.
        std::function<QCoro::Task<PersonalDuaUnlock>(QString)> operation = [store](QString code) {
            return store->disable(std::move(code));
        };
        const std::optional<QString> proved = co_await proveJournalCode(this, store, operation);
        if (self && proved)
            showJournalSnack(this, l10n.journalCodeRemoved());
    }
}

// The way out of the locked view when the code is forgotten: after a confirmation the store is
// wiped.
QCoro::Task<> PersonalDuaJournalScreen::forgot()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<PersonalDuaJournalScreen> self(this);
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* body = journalDialogBody(column);
            body->setObjectName(QStringLiteral("journalEraseDialog"));
            const QColor error = ZorvaEduTheme::errorOn(body->palette());
            auto* head = new QHBoxLayout;
            auto* icon = new ZorvaIconView(QStringLiteral("warning_amber"), 28, body);
            icon->setColor(error);
            head->addWidget(icon);
            head->addWidget(content_ui::text(l10n.journalEraseTitle(), ZorvaTextRole::TitleLarge), 1);
            column->addLayout(head);
            column->addWidget(content_ui::text(l10n.journalEraseText(), ZorvaTextRole::BodyMedium));
            QHBoxLayout* row = journalEndRow();
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
            auto* erase = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.journalEraseButton());
            erase->setObjectName(QStringLiteral("journalErase"));
            makeDestructive(erase, true);
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(false); });
            QObject::connect(erase, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(true); });
            row->addWidget(cancel);
            row->addWidget(erase);
            column->addLayout(row);
            return body;
        };
    const auto answer = co_await showZorvaDialog(
        this, builder,
        ZorvaDialogOptions{.maxWidth = kMenuWidth});
    // Cancel answers false while a dismissed dialog gives no answer, so both are tested. A screen
    // that is no longer visible also stops here, and nothing is erased.
    if (!self || !answer || !answer->toBool() || !isVisible())
        co_return;
    PersonalJournalStore* store = &m_store;
    std::function<QCoro::Task<>()> work = [store] { return store->wipe(); };
    if (co_await guardJournalChange(this, work) && self)
        showJournalSnack(this, l10n.journalErased());
}

// Without an entry it writes a new dua, with one it edits it. The result is not read because the
// composer saves and closes its dialog itself. The focus is set so that typing can start at once.
QCoro::Task<> PersonalDuaJournalScreen::openComposer(std::optional<PersonalDuaEntry> existing)
{
    PersonalJournalStore* store = &m_store;
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
        auto* composer = new JournalDuaComposer(*store, existing);
        dialog.setInitialFocus(composer->textField());
        return composer;
    };
    co_await showZorvaDialog(this, builder);
}

// A source key marks a dua that was saved from elsewhere in the app: it opens for reading, one
// without the key for editing. The key is tested before the entry is moved away.
QCoro::Task<> PersonalDuaJournalScreen::openEntry(PersonalDuaEntry entry)
{
    if (!entry.sourceKey.isEmpty())
        co_await openSaved(std::move(entry));
    else
        co_await openComposer(std::move(entry));
}

// Shows a saved dua as selectable text without a way to edit it. Copying leaves the dialog open;
// removing closes it with true, and the deletion runs only after that.
QCoro::Task<> PersonalDuaJournalScreen::openSaved(PersonalDuaEntry entry)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<PersonalDuaJournalScreen> self(this);
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* body = journalDialogBody(column);
        body->setObjectName(QStringLiteral("journalSavedDialog"));
        const ZorvaScheme scheme = ZorvaScheme::of(*body);
        column->addWidget(content_ui::text(entry.title.isEmpty() ? l10n.journalTitle() : entry.title,
                                           ZorvaTextRole::TitleLarge));
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
        style.height = 1.9;
        auto* text = new ZorvaSelectableText(body);
        text->setText(entry.text, style);
        text->setTextDirection(Qt::RightToLeft);
        column->addWidget(text);
        if (!entry.translation.isEmpty()) {
            ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
            hint.color = scheme.hint;
            auto* translation = new ZorvaSelectableText(body);
            translation->setText(entry.translation, hint);
            column->addWidget(translation);
        }
        if (!entry.source.isEmpty())
            column->addWidget(journalSourceLine(entry.source, body));
        QHBoxLayout* row = journalEndRow();
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
        auto* copy = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCopy(), QStringLiteral("content_copy"));
        QObject::connect(copy, &QPushButton::clicked, body, [body, entry] { copyJournalEntry(body, entry); });
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalRemoveFromJournal());
        remove->setObjectName(QStringLiteral("journalSavedRemove"));
        makeDestructive(remove, false);
        QObject::connect(remove, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(true); });
        row->addWidget(cancel);
        row->addWidget(copy);
        row->addWidget(remove);
        column->addLayout(row);
        return body;
    };
    const auto answer = co_await showZorvaDialog(this, builder);
    // Closing or dismissing leaves the dua in the journal; only the remove button answers true.
    if (!self || !answer || !answer->toBool() || !isVisible())
        co_return;
    PersonalJournalStore* store = &m_store;
    const QString id = entry.id;
    std::function<QCoro::Task<>()> work = [store, id] { return store->deleteDua(id); };
    if (co_await guardJournalChange(this, work) && self)
        showJournalSnack(this, l10n.journalDuaDeleted());
}

// Puts All before the composer's choices, so index 0 is All, 1 General and 2 the first category.
QCoro::Task<> PersonalDuaJournalScreen::openFilter()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<PersonalDuaJournalScreen> self(this);
    QList<JournalCategoryChoice> choices{{std::nullopt, l10n.journalAll()}};
    choices.append(journalComposerChoices(l10n));
    const std::optional<int> picked = co_await pickJournalCategory(this, choices, m_filter);
    if (!self || !picked)
        co_return;
    // Taken over as an optional: picking All clears the filter, whereas General sets it to a null
    // key and shows that group alone. rebuild does not reset it, so it still applies after the
    // journal has been locked and opened again.
    m_filter = choices[*picked].key;
    refreshDuas();
    refreshBar();
}

} // namespace zorva
