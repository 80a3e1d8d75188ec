/*
 * Builds the mistake list from the service's current entries and rebuilds it whole whenever the
 * service, the language or the palette changes. Names of surahs come in separately through the
 * Reader functions, so the list can appear first with plain numbers and gain names later. Buttons
 * only call the service or the Reader; the service's change signal then brings the new state back
 * through rebuild(). openMistakeReview() supplies the real Reader, backed by the Quran controller,
 * and pushes the screen on the navigator.
 */
#include "features/mistakes/mistake_review_screen.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/mistakes/word_mistakes_service.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "base/async.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <mushafcore/quran_ctrl.h>
#include <mushafcore/quran_getters.h>
#include <mushafcore/quran_models.h>

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

const QColor kMistakeRed = QColor::fromRgba(0xFFC0392Bu);

const AppLocalizations& mistakeTexts() { return AppLocalizations::of(); }

// The flag is true when the interface is not English, so digits are handled in one place for
// counts, summary and locations.
QString mistakeShaped(const QString& text) { return arabicDigits(text, !content_ui::english()); }

// The icon is centred by hand: a 22 pixel icon in a 40 pixel button leaves (40 - 22) / 2 = 9 on
// each side. The tip doubles as the accessible name, because the button has no text of its own.
QAbstractButton* mistakeIconButton(const QString& icon, const QString& tip, const QString& name)
{
    auto* button = new ZorvaInkWell(20);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    auto* view = new ZorvaIconView(icon, 22, button);
    // The icon covers the middle of the button, so it must let mouse events through for hover and
    // clicks to reach the button.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->move(9, 9);
    return button;
}

// Draws its own rounded background in a faint tint of the text colour; the layout margins keep the
// label clear of the rounded edge.
class MistakeCountBadge : public QWidget {
public:
    explicit MistakeCountBadge(const QString& text, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 4);
        ZorvaText* label = content_ui::text(text, ZorvaTextRole::LabelLarge, kMistakeRed);
        label->setObjectName(u"mistakeCount"_qs);
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(kMistakeRed, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

class MistakeCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scheme is read at each paint, so the card takes its colours from the current theme
        // without storing them.
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, 16, scheme.surface, scheme.divider);
    }
};

} // namespace

// The action row and the holder must exist before rebuild() runs, since it fills both. The first
// rebuild shows what the service already has, and loadNames() triggers another once the names are
// settled.
MistakeReviewScreen::MistakeReviewScreen(WordMistakes& service, Reader reader, QWidget* parent)
    : QWidget(parent), m_service(service), m_reader(std::move(reader))
{
    setObjectName(u"mistakeReviewScreen"_qs);
    m_actions = content_ui::actionRow();
    m_holder = content_ui::pageWithBar(this, mistakeTexts().mistakesTitle(), {m_actions});
    connect(&m_service, &Observable::changed, this, &MistakeReviewScreen::rebuild);
    rebuild();
    fireAndForget(loadNames(), u"mistakes: surah names"_qs);
}

// Disconnects before the members are destroyed; QObject's own disconnection comes only in its base
// destructor, after they are gone.
MistakeReviewScreen::~MistakeReviewScreen() { disconnect(&m_service, nullptr, this, nullptr); }

// A failed load is treated like an empty one: m_ready still becomes true, so the open buttons are
// enabled and locations show surah numbers.
QCoro::Task<> MistakeReviewScreen::loadNames()
{
    QPointer<MistakeReviewScreen> self(this);
    QHash<int, std::pair<QString, QString>> names;
    try {
        if (m_reader.surahNames)
            names = co_await m_reader.surahNames();
    } catch (...) {
        names.clear();
    }
    // The screen may have been closed during the wait, so no member is touched until the guard has
    // been checked.
    if (!self)
        co_return;
    m_names = std::move(names);
    m_ready = true;
    rebuild();
}

void MistakeReviewScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The rebuild is queued so that child widgets are replaced after the current event has been
    // delivered, not in the middle of it.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &MistakeReviewScreen::rebuild, Qt::QueuedConnection);
}

// Uses the surah's number until its name is known. For s=2, a=255, w=3 without names the template
// gets "2", "255" and "3"; with names the first becomes the Arabic or English one. Digits are
// shaped after filling, so the inserted numbers are covered too.
QString MistakeReviewScreen::locationOf(const WordMistake& mistake) const
{
    QString surah = QString::number(mistake.s);
    if (const auto found = m_names.constFind(mistake.s); found != m_names.cend())
        surah = content_ui::english() ? found->second : found->first;
    return mistakeShaped(fillIn(mistakeTexts().mistakesLocation(), {{u"surah", surah},
                                                          {u"ayah", QString::number(mistake.a)},
                                                          {u"word", QString::number(mistake.w)}}));
}

QCoro::Task<> MistakeReviewScreen::clearAll()
{
    QPointer<MistakeReviewScreen> self(this);
    const AppLocalizations& t = mistakeTexts();
    QList<content_ui::DialogAction> actions;
    actions.append({t.mistakesCancel(), false});
    actions.append({t.mistakesClearAll(), true, true});
    const std::optional<QVariant> answer =
        co_await content_ui::showMessage(this, t.mistakesClearAllTitle(), t.mistakesClearAllText(), std::move(actions));
    // Only an explicit true clears the list; no answer or false leaves it as it is. The guard
    // comes first because the screen can go away while the dialog is open.
    if (!self || !answer || !answer->toBool())
        co_return;
    co_await m_service.clearAll();
}

// Ends in one of three states: loading, empty or filled. The action row is emptied before the
// state is known, so the clear-all button exists only when there is something to clear.
void MistakeReviewScreen::rebuild()
{
    const AppLocalizations& t = mistakeTexts();
    // Old buttons are hidden at once but deleted later, so a button whose click is still being
    // handled is not destroyed under its own signal.
    clearLayout(m_actions->layout(), LayoutWidgets::hideThenDeleteLater);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (!m_service.loaded()) {
        m_holder->setBody(zorvaLoadingBody());
        return;
    }
    const std::vector<WordMistake> entries = m_service.entries();
    if (entries.empty()) {
        auto* column = new QWidget;
        column->setObjectName(u"mistakesEmpty"_qs);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(24, 48, 24, 24);
        layout->setSpacing(12);
        auto* icon = new ZorvaIconView(u"check_circle"_qs, 56);
        icon->setColor(scheme.hint);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        for (ZorvaText* line : {content_ui::text(t.mistakesEmptyTitle(), ZorvaTextRole::TitleMedium),
                                content_ui::text(t.mistakesEmptyHint(), ZorvaTextRole::BodyMedium, scheme.hint)}) {
            line->setAlignment(Qt::AlignCenter);
            layout->addWidget(line);
        }
        layout->addStretch(1);
        m_holder->setBody(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
        return;
    }
    auto* clear = new ZorvaButton(ZorvaButton::Kind::Text, t.mistakesClearAll());
    clear->setObjectName(u"mistakesClearAll"_qs);
    // A slot cannot await, so the coroutine is started here and its outcome is left to
    // fireAndForget().
    connect(clear, &QAbstractButton::clicked, this, [this] { fireAndForget(clearAll(), u"mistakes: clear all"_qs); });
    m_actions->layout()->addWidget(clear);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    // Words and marks are counted separately: one word marked three times and another marked once
    // give 4 marks.
    ZorvaText* summary = content_ui::text(
        mistakeShaped(fillIn(t.mistakesSummary(), {{u"words", t.mistakesWords(m_service.totalWords())},
                                                 {u"marks", t.mistakesMarks(m_service.totalMarks())}})),
        ZorvaTextRole::BodyMedium, scheme.hint);
    summary->setObjectName(u"mistakesSummary"_qs);
    layout->addWidget(summary);
    // The entries arrive already sorted from the service, so the cards simply follow their order.
    for (const WordMistake& mistake : entries) {
        auto* card = new MistakeCard;
        card->setObjectName(u"mistakeCard"_qs);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 10, 10);
        row->setSpacing(12);
        row->addWidget(new MistakeCountBadge(mistakeShaped(fillIn(t.mistakesCount(), {{u"n", QString::number(mistake.n)}}))));
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        const QString location = locationOf(mistake);
        // A mark can be stored without its word text; the location then serves as the title as
        // well.
        ZorvaText* word = content_ui::text(mistake.t.isEmpty() ? location : mistake.t, ZorvaTextRole::TitleMedium);
        word->setObjectName(u"mistakeWord"_qs);
        ZorvaText* where = content_ui::text(location, ZorvaTextRole::BodySmall, scheme.hint);
        where->setObjectName(u"mistakeLocation"_qs);
        words->addWidget(word);
        words->addWidget(where);
        row->addLayout(words, 1);
        QAbstractButton* open = mistakeIconButton(u"menu_book"_qs, t.mistakesOpen(), u"mistakeOpen"_qs);
        open->setEnabled(m_ready);
        // The numbers are copied because the click comes after rebuild() has returned, when the
        // entries list and the reference into it are gone.
        const int surah = mistake.s;
        const int ayah = mistake.a;
        connect(open, &QAbstractButton::clicked, this, [this, surah, ayah] {
            // openAyah may be unset in a given Reader, and calling an empty std::function would
            // throw.
            if (m_ready && m_reader.openAyah)
                fireAndForget(m_reader.openAyah(this, surah, ayah), u"mistakes: open"_qs);
        });
        QAbstractButton* remove = mistakeIconButton(u"backspace"_qs, t.mistakesClearOne(), u"mistakeClear"_qs);
        const mushafcore::WordRef ref = mistake.ref();
        connect(remove, &QAbstractButton::clicked, this,
                [this, ref] { fireAndForget(m_service.clearMistake(ref), u"mistakes: clear"_qs); });
        row->addWidget(open);
        row->addWidget(remove);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    m_holder->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column)));
}

QCoro::Task<> openMistakeReview(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    MistakeReviewScreen::Reader reader;
    // The lambda captures nothing, which matters for a coroutine: captures live in the lambda
    // object, not in the coroutine frame that goes on running after a suspension.
    reader.surahNames = []() -> QCoro::Task<QHash<int, std::pair<QString, QString>>> {
        mushafcore::QuranCtrl& ctrl = mushafcore::QuranCtrl::instance();
        QHash<int, std::pair<QString, QString>> names;
        if (!co_await ctrl.ensureCoreDataLoaded())
            co_return names;
        // The pair order, Arabic name first and English second, is what locationOf() relies on.
        for (const mushafcore::SurahModel& surah : ctrl.surahs())
            names.insert(surah.number, {surah.name, surah.englishName});
        co_return names;
    };
    reader.openAyah = [](QWidget* from, int surah, int ayah) -> QCoro::Task<> {
        const std::shared_ptr<const mushafcore::QuranGetters> model = mushafcore::QuranCtrl::instance().model();
        // This getter takes the ayah before the surah, the reverse of the lambda's own parameters.
        // Without a model the page is 0, and a page below 1 opens the mushaf with no page given.
        const int page = model ? model->getPageNumberByAyahAndSurahNumber(ayah, surah) : 0;
        co_await openMushaf(from, page >= 1 ? std::optional(page) : std::nullopt);
    };
    auto* screen = new MistakeReviewScreen(WordMistakes::instance(), std::move(reader));
    co_await navigator->pushAndWait(screen, u"mistake-review"_qs);
}

} // namespace zorva
