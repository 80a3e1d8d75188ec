/*
 * Shows the voice search window and hooks it into the reader. open() makes a VoiceSearchSession
 * once a model path is there and the microphone choice has been read; the session's change signal
 * then drives onSession(), which redraws or, once listening is done, starts search(). refresh()
 * rebuilds the body from m_session, m_message and m_searching, so these are set before it is
 * called. A result leaves through close(), which m_closed limits to one run, and
 * showVoiceSearchWindow() waits for the dialog around it and hands the result on.
 */
#include "features/quran_voice_search/voice_search_window.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "features/prayer_mushaf/services/arabic_matching.h"
#include "features/prayer_mushaf/services/prayer_mushaf_store.h"
#include "features/quran_voice_search/voice_search_index.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "utils/clock.h"
#include "utils/observable.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/ui/search_tab.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// The round badge of the listening view: the microphone, crossed out over a message.
class VoiceSearchBadge : public QWidget {
public:
    VoiceSearchBadge(QColor colour, bool crossed) : m_colour(std::move(colour)), m_crossed(crossed)
    {
        setFixedSize(VoiceSearchWindow::kIndicator, VoiceSearchWindow::kIndicator);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(m_colour, 0.14));
        p.drawEllipse(rect());
        const int icon = VoiceSearchWindow::kIndicatorIcon;
        // Centres the icon: a badge of 72 and an icon of 36 leave (72 - 36) / 2 = 18 on each side.
        const QRect at((width() - icon) / 2, (height() - icon) / 2, icon, icon);
        p.drawPixmap(at, ZorvaIcons::pixmap(m_crossed ? QStringLiteral("mic_off") : QStringLiteral("mic"), m_colour, icon));
    }

private:
    QColor m_colour;
    bool m_crossed;
};

// An empty optional equals neither enumerator, so a missing error gets the general text, as does
// an error of another kind.
QString voiceSearchErrorText(std::optional<VoiceSearchError> error)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (error == VoiceSearchError::noMicrophone)
        return t.voiceSearchNoMicrophoneForHost();
    if (error == VoiceSearchError::recognizer)
        return t.voiceSearchRecognizerFailed();
    return t.voiceSearchFailed();
}

} // namespace

// Works on a copy, so the services it is called on stay unchanged. An index or clock that is
// already set is kept; only null ones become the shared instances.
VoiceSearchServices VoiceSearchServices::resolved(const QWidget* context) const
{
    VoiceSearchServices s = *this;
    s.speech = s.speech.resolved(context);
    if (!s.index)
        s.index = &VoiceSearchIndex::instance();
    if (!s.clock)
        s.clock = &Clock::system();
    return s;
}

// Expects resolved services: the index, the clock and the profiles are used later without a null
// test. Header and footer are built once here, while the slot between them gets a new body at each
// refresh().
VoiceSearchWindow::VoiceSearchWindow(VoiceSearchServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("voiceSearchWindow"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* mic = new QLabel;
    mic->setPixmap(ZorvaIcons::pixmap(QStringLiteral("mic"), scheme.primary, 24));
    header->addWidget(mic);
    header->addWidget(content_ui::text(t.voiceSearchTitle(), ZorvaTextRole::TitleLarge), 1);
    QAbstractButton* close = content_ui::barIconButton(QStringLiteral("close"), t.voiceSearchClose(),
                                                       QStringLiteral("voiceSearchClose"));
    // The this-> is needed because the local button is also called close and would hide the
    // method. The call reaches this class's close(), which in turn hides QWidget's.
    connect(close, &QAbstractButton::clicked, this, [this] { this->close(std::nullopt); });
    header->addWidget(close);
    column->addLayout(header);
    m_slot = new ZorvaBodySlot;
    column->addWidget(m_slot, 1);
    auto* footer = new QHBoxLayout;
    auto* lock = new QLabel;
    lock->setPixmap(ZorvaIcons::pixmap(QStringLiteral("lock"), scheme.hint, 16));
    footer->addWidget(lock, 0, Qt::AlignTop);
    footer->addWidget(content_ui::text(t.voiceSearchPrivacy(), ZorvaTextRole::BodySmall, scheme.hint), 1);
    column->addLayout(footer);

    // Built while the user recites; a failure shows up at the search.
    fireAndForget(
        [](VoiceSearchIndex* index) -> QCoro::Task<> {
            // The index comes in as a parameter and not as a capture: parameters are kept in the
            // coroutine's frame, while captures would live in the temporary lambda, which is gone
            // after this statement although the load may still be waiting.
            try {
                QCoro::Task<VoiceSearchIndex::Matcher> loading = index->load();
                co_await std::move(loading);
            } catch (...) {
            }
        }(m_services.index),
        QStringLiteral("[voice_search] index"));
    // A change in the packs can bring the model path. refresh() then swaps the offer for the
    // listening body and open() starts the session; with a session already there open() returns at
    // once, so repeated signals start only one.
    if (m_services.speech.packs)
        connect(m_services.speech.packs, &Observable::changed, this, [this] {
            refresh();
            fireAndForget(open(), QStringLiteral("[voice_search] open"));
        });
    // Drawn before open() so that the slot has a body while the microphone choice is being read,
    // and also when there is no model and open() returns early.
    refresh();
    fireAndForget(open(), QStringLiteral("[voice_search] open"));
}

// The session is cut off before it is disposed of, so a change it signals on the way out cannot
// reach onSession() in a window that is being destroyed.
VoiceSearchWindow::~VoiceSearchWindow()
{
    m_closed = true;
    if (m_session) {
        disconnect(m_session.get(), nullptr, this, nullptr);
        m_session->dispose();
    }
}

// Makes and starts the window's one session. Without a model path it returns quietly and leaves
// the offer on show; the next change in the packs calls it again.
QCoro::Task<> VoiceSearchWindow::open()
{
    // m_opening covers the time in which the microphone choice is awaited and m_session is still
    // null, so that a second call in between does not begin another read.
    if (m_session || m_opening || m_closed)
        co_return;
    const std::optional<QString> path =
        m_services.speech.speech.modelPath ? m_services.speech.speech.modelPath() : std::nullopt;
    if (!path)
        co_return;
    QPointer<VoiceSearchWindow> self(this);
    m_opening = true;
    QCoro::Task<std::optional<SpeechMicrophone>> reading =
        chosenPrayerMicrophone(*m_services.speech.profiles, QStringLiteral("[voice_search]"));
    const std::optional<SpeechMicrophone> microphone = co_await std::move(reading);
    // The window may have been deleted during the read, so no member may be touched before this
    // test, m_opening included.
    if (!self)
        co_return;
    m_opening = false;
    // A closed window can still exist, which is why m_closed is tested apart from the pointer.
    // Without it the microphone would be started for a window that has already given its answer.
    if (m_closed || m_session)
        co_return;
    m_session = std::make_unique<VoiceSearchSession>(m_services.speech.speech.makeSource(*path, microphone),
                                                     *m_services.clock, this);
    // Connected before start(), so that phases signalled while the session starts are seen as
    // well.
    connect(m_session.get(), &Observable::changed, this, &VoiceSearchWindow::onSession);
    refresh();
    fireAndForget(m_session->start(), QStringLiteral("[voice_search] start"));
}

// Turns the session's phase into what the window does next. It runs at each change the session
// reports, not only when the phase moves.
void VoiceSearchWindow::onSession()
{
    // After close() the session lives on until the window is destroyed; a late change must neither
    // start a search nor redraw.
    if (m_closed || !m_session)
        return;
    switch (m_session->phase()) {
    case VoiceSearchPhase::done:
        // The heard text is passed by value into the coroutine, so the search keeps its own copy
        // while it waits.
        fireAndForget(search(m_session->heard()), QStringLiteral("[voice_search] search"));
        break;
    case VoiceSearchPhase::failed:
        m_message = voiceSearchErrorText(m_session->error());
        refresh();
        break;
    case VoiceSearchPhase::preparing:
    case VoiceSearchPhase::listening:
        // A full redraw is needed while listening too, because listeningBody() reads the heard
        // text and the Search button's state from the session afresh.
        refresh();
        break;
    }
}

// Ends in one of three ways: with a message, which keeps the window open and offers another try;
// with a result, which goes through close(); or silently when the window has gone or closed
// meanwhile.
QCoro::Task<> VoiceSearchWindow::search(QString heard)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Words are counted by the Arabic tokenizer. With none or one the index is not asked: zero
    // words get the "nothing heard" text, a single word the "one word" text.
    const qsizetype words = tokenizeArabic(heard).size();
    if (words == 0 || words == 1) {
        m_message = words == 0 ? t.voiceSearchNothingHeard() : t.voiceSearchOneWord();
        refresh();
        co_return;
    }
    QPointer<VoiceSearchWindow> self(this);
    m_searching = true;
    refresh();
    std::vector<VoiceSearchHit> hits;
    try {
        QCoro::Task<std::vector<VoiceSearchHit>> searching = m_services.index->search(heard);
        hits = co_await std::move(searching);
    } catch (...) {
        // Logged before the window is tested, so the failure is on record even if nobody is left
        // to see the message.
        logLine(QStringLiteral("[voice_search] the search failed: ") + errorText(std::current_exception()));
        if (self && !m_closed) {
            // Cleared before the redraw, since listeningBody() shows the spinner for as long as
            // m_searching is set, even beside a message.
            m_searching = false;
            m_message = t.voiceSearchFailed();
            refresh();
        }
        co_return;
    }
    if (!self || m_closed)
        co_return;
    if (hits.empty()) {
        m_searching = false;
        m_message = t.voiceSearchNoMatch();
        refresh();
        co_return;
    }
    mushafcore::QuranVoiceSearchResult result;
    result.query = heard;
    // Keeps the order in which the index returned the hits. In the tests a query of two words
    // gives ayah 90 before ayah 40, and the reader receives them so.
    for (const VoiceSearchHit& hit : hits)
        result.ayahUqs.push_back(hit.ayahUq);
    // Tells the reader whether to open the first hit straight away. In the tests three matching
    // words give true and two give false.
    result.openFirst = AyahVoiceMatcher::isConfident(heard, hits);
    close(result);
}

// Only asks the session to finish. The search starts when the session reports that it is done, so
// the button and a session that ends by itself take the same path through onSession().
void VoiceSearchWindow::searchNow()
{
    if (m_status) {
        // The label gets its new accessible name at once and a screen reader is told, because the
        // body is not rebuilt here. The visible text follows at the next refresh().
        m_status->setAccessibleName(AppLocalizations::of().voiceSearchSearching());
        QAccessibleEvent event(m_status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (m_session)
        fireAndForget(m_session->finish(), QStringLiteral("[voice_search] finish"));
}

// Starts the same session again. The message goes first, since it would win over the other states
// in listeningBody(). Until the session reports a change its phase is still the old one, which is
// drawn with the "preparing" text.
void VoiceSearchWindow::retry()
{
    m_message.reset();
    refresh();
    if (m_session)
        fireAndForget(m_session->start(), QStringLiteral("[voice_search] start"));
}

QString VoiceSearchWindow::statusText() const { return m_status ? m_status->text() : QString(); }

void VoiceSearchWindow::refresh()
{
    // These point into the body about to be replaced. offerBody() sets none of them, so they stay
    // null while the offer is shown and the accessors return null.
    m_status = nullptr;
    m_searchButton = nullptr;
    m_retryButton = nullptr;
    // The callable itself may be unset, so it is tested before it is called.
    const bool hasModel = m_services.speech.speech.modelPath && m_services.speech.speech.modelPath();
    // A session, once made, keeps the listening body even if the model path is no longer given.
    if (m_session || hasModel) {
        m_body = QStringLiteral("listening");
        m_slot->setBody(listeningBody());
    } else {
        m_body = QStringLiteral("offer");
        m_slot->setBody(offerBody());
    }
}

// Nothing here starts listening: the button deals with the pack, and the connection made in the
// constructor reacts once the packs change.
QWidget* VoiceSearchWindow::offerBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("voiceSearchOffer"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content_ui::text(t.voiceSearchNeedsTitle(), ZorvaTextRole::TitleMedium));
    column->addWidget(content_ui::text(t.voiceSearchNeedsText(), ZorvaTextRole::BodyMedium));
    column->addWidget(new PackDownloadButton(QString::fromLatin1(kPrayerSpeechPackId)), 0,
                      Qt::AlignLeading | Qt::AlignVCenter);
    return body;
}

QWidget* VoiceSearchWindow::listeningBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // With no session yet the window counts as preparing with nothing heard, which lets refresh()
    // draw it while open() still waits for the microphone choice.
    const VoiceSearchPhase phase = m_session ? m_session->phase() : VoiceSearchPhase::preparing;
    const QString heard = m_session ? m_session->heard() : QString();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("voiceSearchListening"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A running search always shows the spinner; preparing does so only without a message. In the
    // other cases the badge appears, muted and crossed out when there is a message.
    if (m_searching || (!m_message && phase == VoiceSearchPhase::preparing)) {
        auto* spinner = new ZorvaProgressRing(kIndicator);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(new VoiceSearchBadge(m_message ? scheme.hint : scheme.primary, m_message.has_value()), 0,
                          Qt::AlignHCenter);
    }
    QString status;
    // The order matters: a message wins over searching, and searching over the phase. The last
    // branch also takes the done and failed phases when no message is set, as just after retry().
    if (m_message)
        status = *m_message;
    else if (m_searching)
        status = t.voiceSearchSearching();
    else if (phase == VoiceSearchPhase::listening)
        status = t.voiceSearchListening();
    else
        status = t.voiceSearchPreparing();
    m_status = new ZorvaText(status, tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, std::nullopt, true));
    m_status->setObjectName(QStringLiteral("voiceSearchStatus"));
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setAccessibleName(status);
    column->addWidget(m_status);
    if (!m_message && !m_searching && phase == VoiceSearchPhase::listening && heard.isEmpty()) {
        ZorvaText* hint = content_ui::text(t.voiceSearchHint(), ZorvaTextRole::BodyMedium, scheme.hint);
        hint->setAlignment(Qt::AlignHCenter);
        column->addWidget(hint);
    }
    if (!heard.isEmpty()) {
        ZorvaText* text = content_ui::text(heard, ZorvaTextRole::BodyLarge);
        text->setObjectName(QStringLiteral("voiceSearchHeard"));
        text->setLayoutDirection(Qt::RightToLeft);
        // The recitation is Arabic whatever the interface language. AlignAbsolute is needed
        // because Qt would otherwise mirror AlignRight to the left in a right-to-left widget.
        text->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
        text->setAutoFillBackground(true);
        text->setContentsMargins(12, 8, 12, 8);
        column->addWidget(text);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!m_message) {
        auto* search = new ZorvaButton(ZorvaButton::Kind::Filled, t.voiceSearchSearch(), QStringLiteral("search"));
        search->setObjectName(QStringLiteral("voiceSearchSearch"));
        // The same limit of two words as in search(), so a press cannot lead to the "one word"
        // message for the text shown. It is off during a search, when the session has already
        // finished.
        search->setEnabled(!m_searching && phase == VoiceSearchPhase::listening && tokenizeArabic(heard).size() >= 2);
        connect(search, &QAbstractButton::clicked, this, &VoiceSearchWindow::searchNow);
        m_searchButton = search;
        buttons->addWidget(search);
    } else {
        auto* again = new ZorvaButton(ZorvaButton::Kind::Filled, t.voiceSearchTryAgain(), QStringLiteral("refresh"));
        again->setObjectName(QStringLiteral("voiceSearchRetry"));
        // Queued because retry() calls refresh(), which replaces the body that holds this button.
        // A direct call would do that while the button is still handling its click.
        connect(again, &QAbstractButton::clicked, this, &VoiceSearchWindow::retry, Qt::QueuedConnection);
        m_retryButton = again;
        buttons->addWidget(again);
    }
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.voiceSearchCancel());
    cancel->setObjectName(QStringLiteral("voiceSearchCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { close(std::nullopt); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return body;
}

// The first call wins and later ones do nothing, so finished is emitted at most once. An empty
// result means the window was closed without one.
void VoiceSearchWindow::close(std::optional<mushafcore::QuranVoiceSearchResult> result)
{
    if (m_closed)
        return;
    // Set before the signal, so that a slot calling back into the window already finds it closed.
    m_closed = true;
    // Emitted before the dialog ends: showVoiceSearchWindow() must have stored the result by the
    // time its wait for the dialog is over.
    emit finished(result);
    if (ZorvaDialog* dialog = ZorvaDialog::of(this)) {
        // The value true only marks that there is a result; the result itself has already gone out
        // with the signal.
        if (result)
            dialog->done(QVariant::fromValue(true));
        else
            dialog->dismiss();
    }
}

QCoro::Task<std::optional<mushafcore::QuranVoiceSearchResult>> showVoiceSearchWindow(QWidget* context)
{
    const VoiceSearchServices services = VoiceSearchServices().resolved(context);
    // Shared by this coroutine and the slot below, so the storage lasts as long as either of them
    // needs it.
    auto result = std::make_shared<std::optional<mushafcore::QuranVoiceSearchResult>>();
    ZorvaDialogOptions options;
    options.maxWidth = VoiceSearchWindow::kMaxWidth;
    ZorvaDialog::Builder builder = [services, result](ZorvaDialog&) -> QWidget* {
        auto* window = new VoiceSearchWindow(services);
        QObject::connect(window, &VoiceSearchWindow::finished, window,
                         [result](const std::optional<mushafcore::QuranVoiceSearchResult>& r) { *result = r; });
        return window;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> closed = co_await std::move(showing);
    // A dialog that ended without a value gives no result, whatever the shared storage holds.
    if (!closed)
        co_return std::nullopt;
    std::optional<mushafcore::QuranVoiceSearchResult> found = *result;
    co_return found;
}

void VoiceSearchBinding::install()
{
    mushafcore::VoiceSearchHost::showWindow = [](QWidget* context) { return showVoiceSearchWindow(context); };
    mushafcore::VoiceSearchHost::label = [](QWidget*) { return AppLocalizations::of().voiceSearchTitle(); };
    mushafcore::SearchTab::Hooks& hooks = mushafcore::SearchTab::hooks();
    hooks.voiceLabel = mushafcore::VoiceSearchHost::label;
    // The reader's hook takes a callback while the window is a coroutine, so this joins the two.
    // The callback is moved into the coroutine's parameters and lives there until the window has
    // ended.
    hooks.voiceOpener = [](QWidget* context, std::function<void(std::optional<mushafcore::QuranVoiceSearchResult>)> done) {
        fireAndForget(
            [](QPointer<QWidget> from,
               std::function<void(std::optional<mushafcore::QuranVoiceSearchResult>)> give) -> QCoro::Task<> {
                QCoro::Task<std::optional<mushafcore::QuranVoiceSearchResult>> showing = showVoiceSearchWindow(from);
                std::optional<mushafcore::QuranVoiceSearchResult> result = co_await std::move(showing);
                // Reached with an empty optional as well, so the reader also learns that the
                // window closed without a result.
                give(std::move(result));
            }(context, std::move(done)),
            QStringLiteral("[voice_search] window"));
    };
}

} // namespace zorva
