/*
 * Builds the widgets that show ayahs for study and handles the tap that leads from a verse to its
 * page in the mushaf. A card takes what it needs from the verse while it is constructed and keeps
 * only the reference text, the page number and the opener, so it does not depend on the verse
 * afterwards. A left click released on the card goes to open(), which starts the opener with that
 * page. The free functions supply the ayah text, the scrolling column, the busy view and the push
 * onto the navigator, and QuranStudyBody swaps one content widget for another.
 */
#include "features/quran_topics/quran_verse_card.h"

#include "features/quran_topics/quran_study_page.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace zorva {

ZorvaText* quranStudyAyah(const QString& text, const QColor& color, double size)
{
    // In right-to-left text the first character stands at the right, so U+FD3F opens the ayah and
    // U+FD3E closes it. Trimming keeps stray spaces from separating the brackets from the words.
    auto* ayah = new ZorvaText(QStringLiteral("\uFD3F") + text.trimmed() + QStringLiteral("\uFD3E"),
                               ZorvaEduTheme::quranStyle(color, size));
    ayah->setObjectName(QStringLiteral("quranStudyAyah"));
    ayah->setTextDirection(Qt::RightToLeft);
    ayah->setAlignment(Qt::AlignHCenter);
    return ayah;
}

namespace {

// The bounds and the scroll area ask for height-for-width when they are made, while
// this column is still empty; it says yes from the start, for the wrapped texts it
// will hold.
class QuranStudyColumn : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    // Without a layout the height is 0. A layout whose items do not depend on the width gives its
    // plain size hint instead, because totalHeightForWidth() has no useful answer for it.
    int heightForWidth(int width) const override
    {
        const QLayout* own = layout();
        if (!own)
            return 0;
        return own->hasHeightForWidth() ? own->totalHeightForWidth(width) : own->totalSizeHint().height();
    }
};

} // namespace

// The layout is handed out through `column` because the returned widget is the outer scroll area.
// Callers add their rows to `column`, not to the returned widget.
QWidget* quranStudyColumn(QVBoxLayout*& column, int spacing)
{
    auto* content = new QuranStudyColumn;
    column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(spacing);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
}

QWidget* quranStudyBusy()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("quranStudyBusy"));
    auto* layout = new QVBoxLayout(box);
    // Equal stretches above and below the ring keep it centred vertically at any height.
    layout->addStretch();
    layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignHCenter);
    layout->addStretch();
    return box;
}

// Takes charge of `page`: without a navigator around `context` the page is deleted and the task
// ends at once, so a caller must not use it afterwards. The name is taken by value so that it
// lives in the coroutine.
QCoro::Task<> pushQuranStudyPage(QWidget* context, QWidget* page, QString name)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator) {
        delete page;
        co_return;
    }
    co_await navigator->pushAndWait(page, std::move(name));
}

void QuranStudyBody::replace(QWidget* content)
{
    // There is no old content the first time. Later the old widget is hidden at once, because
    // deleteLater() waits for the event loop and both would show until then. The delay also allows
    // the replacement to be started from a handler of the old content itself.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_holder->addWidget(content, 1);
}

// A null verse gives a card that says the verse was not found. Its page is then 0, which
// tappable() and open() read as nothing to open.
QuranVerseCard::QuranVerseCard(const QuizVerse* verse, int surah, int ayah, QString note,
                               StudyMushafOpener openMushaf, QWidget* parent)
    : QWidget(parent), m_page(verse ? verse->page : 0), m_openMushaf(std::move(openMushaf))
{
    // The name carries the numbers asked for, found or not: 2:255 gives "quranVerseCard_2_255".
    setObjectName(QStringLiteral("quranVerseCard_%1_%2").arg(surah).arg(ayah));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& t = AppLocalizations::of();
    const QString name = surahNameIn(content_ui::languageCode(), surah);
    m_reference = name.isEmpty()
                      ? content_ui::number(surah) + u':' + content_ui::number(ayah)
                      : fillIn(t.topicsVerseReference(), {{u"surah", name}, {u"ayah", content_ui::number(ayah)}});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* mark = new ZorvaIconView(QStringLiteral("bookmark"), 20);
    mark->setColor(scheme.primary);
    header->addWidget(mark);
    ZorvaText* reference = content_ui::text(m_reference, ZorvaTextRole::TitleSmall, scheme.primary);
    reference->setObjectName(QStringLiteral("quranVerseReference"));
    header->addWidget(reference, 1);
    if (verse) {
        auto* openIcon = new ZorvaIconView(QStringLiteral("open_in_new"), 18);
        openIcon->setColor(scheme.hint);
        header->addWidget(openIcon);
    }
    column->addLayout(header);

    if (verse) {
        column->addWidget(quranStudyAyah(verse->text, scheme.ink, kAyahSize));
        setToolTip(t.quranStudyShowInMushaf());
        setCursor(Qt::PointingHandCursor);
    } else {
        ZorvaText* missing = content_ui::text(t.topicsVerseNotFound(), ZorvaTextRole::BodyMedium, scheme.hint);
        missing->setObjectName(QStringLiteral("quranVerseMissing"));
        missing->setAlignment(Qt::AlignHCenter);
        column->addWidget(missing);
    }

    // An empty note adds no box at all, so no blank tinted area is left under the ayah.
    if (!note.isEmpty()) {
        // The tint is a function of the palette, not a fixed colour, so it can be worked out again
        // for another palette. It is the primary colour at 8 percent opacity.
        auto* box = new ZorvaRoundedBox(12, [](const QPalette& context) {
            return withOpacity(ZorvaScheme(context).primary, kNoteTint);
        });
        box->setObjectName(QStringLiteral("quranVerseNote"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        auto* bulb = new ZorvaIconView(QStringLiteral("lightbulb"), 20);
        bulb->setColor(ZorvaEduTheme::goldOn(palette()));
        // Aligned to the top so that the bulb stays beside the first line when a long note wraps.
        row->addWidget(bulb, 0, Qt::AlignTop);
        row->addWidget(content_ui::text(note, ZorvaTextRole::BodyMedium), 1);
        column->addWidget(box);
    }
    setAccessibleName(m_reference);
}

void QuranVerseCard::open()
{
    // The opener is tested as well as the page, because calling an empty std::function throws.
    if (m_page <= 0 || !m_openMushaf)
        return;
    // This is a plain function and cannot await the task, so the task is handed over with a label
    // to run on its own.
    fireAndForget(m_openMushaf(this, m_page), QStringLiteral("quran study: open the mushaf"));
}

void QuranVerseCard::paintEvent(QPaintEvent*)
{
    // The scheme is looked up at each paint, so the card follows a change of theme.
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, kRadius, scheme.surface, scheme.divider);
}

void QuranVerseCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Acting on the release lets a user press, drag off the card and let go without opening
    // anything. Both the position and rect() are in the card's own coordinates.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QWidget::mouseReleaseEvent(event);
}

} // namespace zorva
