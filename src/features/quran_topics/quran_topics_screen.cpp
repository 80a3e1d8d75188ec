/*
 * Shows the topics as tiles filtered by the typed text, and one topic's verses on a page of their
 * own. reload() numbers an attempt and starts load(), which awaits topics and verse index and
 * keeps them in m_topics and m_verses if no newer attempt has begun. After that showResults()
 * rebuilds the body from these two and the field's text, without loading again. Body changes go
 * through setBody(), so m_body tells the text handler whether there is anything to filter.
 */
#include "features/quran_topics/quran_topics_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_root.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/quran_topics/quran_study_page.h"
#include "features/quran_topics/quran_topics.h"
#include "features/search/search_query.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"

#include <QAccessible>
#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

namespace zorva {

namespace {

constexpr int kTopicsGap = 10;
constexpr int kTopicsCardGap = 14;

} // namespace

// Fills in the services for the running app. verses is a function and not a finished index,
// because load() calls it anew for each attempt, so a retry asks for the index again.
QuranTopicsServices QuranTopicsServices::app(const QWidget* context)
{
    QuranTopicsServices services;
    services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    services.content = &TeachingContentService::instance();
    services.verses = [] { return QuranVerseIndex::shared(); };
    services.openMushaf = [](QWidget* from, int page) { return zorva::openMushaf(from, page); };
    return services;
}

QuranTopicsScreen::QuranTopicsScreen(QuranTopicsServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("quranTopicsScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, t.featTopicalQuranSearchTitle()));

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("quranTopicsSearch"));
    m_field->setMinimumHeight(44);
    m_field->setPlaceholderText(t.topicsSearchHint());
    m_field->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    m_clear = m_field->addAction(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20), QLineEdit::TrailingPosition);
    m_clear->setToolTip(t.topicsClearSearch());
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, &QuranTopicsScreen::clearSearch);
    // Results follow every change of the text at once.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_clear->setVisible(!m_field->text().isEmpty());
        // While loading or after a failure the text just stays in the field. Showing results then
        // would replace the busy or retry body and could search an index that is not loaded;
        // load() calls showResults() at its end, which picks up what was typed meanwhile.
        if (m_body != Body::loading && m_body != Body::failed)
            showResults();
    });
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(16, 8, 16, 0);
    topLayout->addWidget(m_field);
    screen->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, top));

    auto* holder = new QVBoxLayout;
    // The stretch of 1 gives the body the height left under the bar and the field.
    screen->addLayout(holder, 1);
    m_holder = QuranStudyBody(holder);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_field, [this] { m_field->setFocus(); });
    // The screen itself can hold the focus, so Escape reaches keyPressEvent() when the field is
    // not focused.
    setFocusPolicy(Qt::StrongFocus);
    m_language = content_ui::languageCode();
    // Stays last: load() puts its busy body through m_holder and hands m_language to the content
    // service, so both must be set by now.
    reload();
}

void QuranTopicsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus();
}

void QuranTopicsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt can send LanguageChange when the code is still the same; comparing it avoids a needless
    // load. m_language is updated before reload() because load() reads it.
    if (event->type() == QEvent::LanguageChange && content_ui::languageCode() != m_language) {
        m_language = content_ui::languageCode();
        reload();
    }
}

void QuranTopicsScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        clearSearch();
        // Returning without the base class leaves the event accepted, so Escape does not travel on
        // to the parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuranTopicsScreen::clearSearch()
{
    // Clearing a field that holds text emits textChanged, and that handler hides the clear button
    // and refreshes the results; nothing more is needed here for either.
    m_field->clear();
    m_field->clearFocus();
    setFocus();
}

void QuranTopicsScreen::reload()
{
    // The counter is raised before the load starts, so an older load still waiting no longer
    // matches m_attempt.
    fireAndForget(load(++m_attempt), QStringLiteral("quran topics: load"));
}

void QuranTopicsScreen::setBody(Body body, QWidget* content)
{
    m_holder.replace(content);
    m_body = body;
    // Emitted last, so a listener that asks body() gets the new state with its widget already in
    // place.
    emit bodyChanged();
}

QCoro::Task<> QuranTopicsScreen::load(int attempt)
{
    // The screen may be destroyed while the load is suspended; this pointer then turns null,
    // whereas `this` would dangle.
    QPointer<QuranTopicsScreen> self(this);
    setBody(Body::loading, quranStudyBusy());
    QuranStudyLoad<QList<ContentSection>> loaded;
    if (!m_services.root || !m_services.content || !m_services.verses) {
        loaded.failure = QStringLiteral("the content root is not there");
    } else {
        QCoro::Task<QuranStudyLoad<QList<ContentSection>>> loading = awaitWithVerses(
            m_services.content->load(*m_services.root, QStringLiteral("quran_topics"), m_language), m_services.verses());
        loaded = co_await std::move(loading);
    }
    // self is tested first because m_attempt is a member. With two quick reloads, attempt 1 finds
    // m_attempt at 2 and stops here, so late results in the former language cannot replace the
    // newer ones.
    if (!self || attempt != m_attempt)
        co_return;
    if (!loaded.failure.isEmpty()) {
        logLine(QStringLiteral("quran topics: not loaded: ") + loaded.failure);
        // A pack that is not installed gets its own view; other failures get a message with a
        // retry button. Both count as failed, so typing does not replace them.
        if (contentProblem(*m_services.root, {QStringLiteral("library/quran_topics_seed.json")})
            == ContentProblem::notInstalled) {
            auto* missing = new ContentNotInstalledView(AppLocalizations::of().featTopicalQuranSearchTitle(),
                                                        m_services.root->registry(), [this] { reload(); });
            setBody(Body::failed, missing);
            co_return;
        }
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), AppLocalizations::of().topicsLoadFailed(),
                                         AppLocalizations::of().quranStudyTryAgain(), [this] { reload(); });
        message->setObjectName(QStringLiteral("quranTopicsLoadFailed"));
        setBody(Body::failed, message);
        co_return;
    }
    // Without a failure the index is not null, since awaitWithVerses() reports a missing one as a
    // failure. showResults() relies on that when it searches.
    m_topics = std::move(loaded.content);
    m_verses = std::move(loaded.verses);
    showResults();
}

// Tries the answers in a fixed order: matching topics, then an empty body when the text is no
// query, then verses that hold the text, then the no-match message.
void QuranTopicsScreen::showResults()
{
    const AppLocalizations& t = AppLocalizations::of();
    const QList<ContentSection> topics = filterQuranTopics(m_topics, m_field->text());
    QVBoxLayout* column = nullptr;
    if (!topics.isEmpty()) {
        QWidget* list = quranStudyColumn(column, kTopicsGap);
        for (const ContentSection& topic : topics) {
            const VerseIndexPtr verses = m_verses;
            const StudyMushafOpener open = m_services.openMushaf;
            auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
                .icon = QStringLiteral("menu_book"),
                .title = topic.title(m_language),
                .subtitle = arabicDigits(t.topicalVerses(int(topic.items.size())), !content_ui::english()),
                .onTap = [self = QPointer<QWidget>(this), topic, verses, open] {
                    if (self)
                        fireAndForget(openQuranTopic(self, topic, verses, open), QStringLiteral("quran topics: topic"));
                },
            });
            tile->setObjectName(QStringLiteral("quranTopic_") + topic.id);
            column->addWidget(tile);
        }
        column->addStretch();
        setBody(Body::topics, list);
        return;
    }
    // Before anything is asked there is no verdict to give.
    if (!SearchQuery::parse(m_field->text())) {
        setBody(Body::idle, new QWidget);
        return;
    }
    const QList<const QuizVerse*> found = m_verses->search(m_field->text());
    if (found.isEmpty()) {
        auto* message = new ZorvaMessage(QStringLiteral("search_off"), t.topicsNoMatch());
        message->setObjectName(QStringLiteral("quranTopicsNoMatch"));
        setBody(Body::noMatch, message);
        // Sent after setBody(), when the message is already in the page, so that a screen reader
        // announces a result the user did not move the focus to.
        QAccessibleEvent live(message, QAccessible::Alert);
        QAccessible::updateAccessibility(&live);
        return;
    }
    QWidget* list = quranStudyColumn(column, kTopicsCardGap);
    auto* heading = new ZorvaSectionHeading(t.topicsVersesInstead());
    heading->setObjectName(QStringLiteral("quranTopicsVersesHeading"));
    column->addWidget(heading);
    for (const QuizVerse* verse : found)
        column->addWidget(new QuranVerseCard(*verse, m_services.openMushaf));
    column->addStretch();
    setBody(Body::verses, list);
}

QuranTopicScreen::QuranTopicScreen(ContentSection section, VerseIndexPtr verses, StudyMushafOpener openMushaf,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quranTopicScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, section.title(content_ui::languageCode())));
    QVBoxLayout* column = nullptr;
    screen->addWidget(quranStudyColumn(column, kTopicsCardGap), 1);
    for (const ContentItem& item : section.items) {
        // An ayah the index does not have gives a null verse. The card is still added, with surah,
        // ayah and note passed separately so it can name the place.
        const QuizVerse* verse = verses ? verses->verse(item.surah, item.ayah) : nullptr;
        column->addWidget(new QuranVerseCard(verse, item.surah, item.ayah, item.note, openMushaf));
    }
    column->addStretch();
}

QCoro::Task<> openQuranTopics(QWidget* context)
{
    co_await pushQuranStudyPage(context, new QuranTopicsScreen(QuranTopicsServices::app(context)),
                            QStringLiteral("quran_topics"));
}

QCoro::Task<> openQuranTopic(QWidget* context, ContentSection section, VerseIndexPtr verses,
                             StudyMushafOpener openMushaf)
{
    // The name is built before section is moved from; afterwards its id could be empty.
    const QString name = QStringLiteral("quran_topics/") + section.id;
    co_await pushQuranStudyPage(context, new QuranTopicScreen(std::move(section), std::move(verses), std::move(openMushaf)),
                            name);
}

} // namespace zorva
