/*
 * Shows the night reading plan in two panes: progress, shortcuts and a hadith card on one side, a
 * tickable list of surahs on the other. load() fetches the surahs before the stored plan, because
 * the plan is read against their verse counts, and rebuild() draws the outcome. Changes from the
 * rows, the chips and the range window pass through update(), which swaps in a new plan, starts a
 * save, refreshes the rows that differ and rebuilds the left pane. The widgets show the plan as it
 * was when they were built or last given a portion, so a changed plan must be passed on to them.
 */
#include "features/qiyam/muqantirin_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/qiyam/qiyam_mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/tool_widgets.h"
#include "widgets/quran_face_text.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_range_slider.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QCheckBox>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kMuqantirinRing = 132;
constexpr double kMuqantirinStroke = 10;
constexpr int kMuqantirinPadding = 20;

// Asked afresh on each call, so widgets rebuilt after a language change follow the new language.
// Whatever is not English counts as Arabic.
bool muqantirinArabic()
{
    return !AppLocalizations::of().isEnglish();
}

// Takes the finished sentence, so numbers already filled into a translated text are reshaped along
// with it. In English the text comes back unchanged.
QString muqantirinDigits(const QString& text)
{
    return muqantirinArabic() ? shapeArabicDigits(text) : text;
}

QString muqantirinSurahName(const MuqantirinSurah& surah)
{
    return muqantirinArabic() ? surah.name : surah.englishName;
}

QString shortcutLabel(MuqantirinShortcut shortcut)
{
    const AppLocalizations& t = AppLocalizations::of();
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a shortcut is added. The empty return serves only a value outside the enum.
    switch (shortcut) {
    case MuqantirinShortcut::amma: return t.muqantirinAmma();
    case MuqantirinShortcut::tabarakAmma: return t.muqantirinTabarakAmma();
    case MuqantirinShortcut::baqarahAalImran: return t.muqantirinBaqarahAalImran();
    }
    return {};
}

// The ring filled to the share of the goal, with the total in its middle.
class MuqantirinRing : public QWidget {
public:
    // The numbers are fixed for the ring's lifetime; rebuildLeft() makes a new ring for a changed
    // plan. The goal must not be 0, because the painting divides by it.
    MuqantirinRing(int total, int goal) : m_total(total), m_goal(goal)
    {
        setFixedSize(kMuqantirinRing, kMuqantirinRing);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = ZorvaEduTheme::emeraldOn(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on the line it draws, so half the stroke would fall outside the widget.
        // Moving the box in by 5 on each side keeps the full stroke visible and leaves a box 122
        // wide.
        const double inset = kMuqantirinStroke / 2;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPen track(withOpacity(primary, 0.12), kMuqantirinStroke, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(track);
        painter.drawEllipse(box);
        // A total above the goal, such as 1105 of 1000, is held at 1 so the arc stops at a full
        // circle.
        const double share = std::clamp(double(m_total) / m_goal, 0.0, 1.0);
        // Qt counts arc angles in sixteenths of a degree and draws negative spans clockwise. A
        // total of 250 gives a share of 0.25 and a span of -1440, a quarter turn. An empty plan
        // shows the bare track.
        if (share > 0) {
            QPen arc(primary, kMuqantirinStroke, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(arc);
            // Clockwise from the top in both directions, as a dial reads.
            painter.drawArc(box, 90 * 16, -int(share * 360 * 16));
        }
        QFont font = ZorvaScheme::of(*this).text(ZorvaTextRole::HeadlineMedium).font();
        font.setBold(true);
        const QString text = arabicDigits(m_total, muqantirinArabic());
        // The figure gets 122 - 20 - 8 = 94 pixels. One measuring 117.5 has its font size
        // multiplied by 94 / 117.5 = 0.8, so longer totals shrink instead of touching the ring.
        const double room = box.width() - 2 * kMuqantirinStroke - 8;
        const double wide = QFontMetricsF(font).horizontalAdvance(text);
        if (wide > room)
            font.setPointSizeF(font.pointSizeF() * room / wide);
        painter.setFont(font);
        painter.setPen(primary);
        painter.drawText(rect(), Qt::AlignCenter, text);
    }

private:
    int m_total;
    int m_goal;
};

// Builds one milestone for a fixed state. It has no way to change from open to reached, so the
// pane is rebuilt when the plan changes.
QWidget* milestone(int number, bool reached)
{
    const ZorvaScheme scheme(qApp->palette());
    const QColor colour = reached ? ZorvaEduTheme::emeraldOn(qApp->palette()) : withOpacity(scheme.hint, 0.7);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("muqantirinMilestone%1").arg(number));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* icon = new ZorvaIconView(reached ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), 22);
    icon->setColor(colour);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* figure = content_ui::text(arabicDigits(number, muqantirinArabic()), ZorvaTextRole::TitleSmall, colour);
    figure->setAlignment(Qt::AlignHCenter);
    column->addWidget(figure);
    ZorvaText* label = content_ui::text(muqantirinMilestoneLabel(number), ZorvaTextRole::BodySmall, colour);
    // A reached milestone differs by icon and weight as well as colour, so it can be told apart
    // without seeing the colour.
    if (reached) {
        ZorvaTextStyle style = label->textStyle();
        style.weight = int(QFont::Bold);
        label->setTextStyle(style);
    }
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    // The figure and its label are separate texts, so the box carries a name that joins them into
    // one phrase.
    box->setAccessibleName(arabicDigits(number, muqantirinArabic()) + detailJoiner(muqantirinArabic()) +
                           muqantirinMilestoneLabel(number));
    // Keeps the state readable on the box itself, without looking into the icon or the colours.
    box->setProperty("reached", reached);
    return box;
}

constexpr double kMuqantirinHadithLineHeight = 2.0;
constexpr double kMuqantirinHadithSize = 20;

// The returned widget has no parent yet; it gets one when the caller adds it to a layout. The name
// is read as Latin-1.
ZorvaSelectableText* muqantirinCopyable(const QString& text, const ZorvaTextStyle& style, const char* name)
{
    auto* out = new ZorvaSelectableText;
    out->setObjectName(QLatin1String(name));
    out->setText(text, style);
    return out;
}

// The hadith of the three milestones with its narrator, its translation outside
// Arabic, its sources, grading and gloss; every text can be selected and copied.
// The references come from content: without it the card says they are missing.
QWidget* muqantirinHadithCard(const std::optional<MuqantirinHadithReferences>& references, bool referencesRead)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = 16,
        .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.08); },
        .border = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.4); }});
    card->setObjectName(QStringLiteral("muqantirinHadith"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    ZorvaTextStyle reference = scheme.text(ZorvaTextRole::BodySmall);
    reference.color = scheme.hint;
    // Empty fields get no widget at all, so the column's spacing leaves no gap for them. The
    // source and the grading follow the same rule.
    if (references && !references->narrator.isEmpty())
        column->addWidget(muqantirinCopyable(references->narrator, reference, "muqantirinHadithNarrator"));
    ZorvaTextStyle hadith = ZorvaEduTheme::quranStyle(scheme.ink, kMuqantirinHadithSize);
    hadith.height = kMuqantirinHadithLineHeight;
    ZorvaSelectableText* text = muqantirinCopyable(QStringLiteral("«") + t.muqantirinHadith() + QStringLiteral("»"),
                                                   hadith, "muqantirinHadithText");
    // The hadith runs from right to left whatever the language of the page, so the direction is
    // not left to the interface.
    text->setTextDirection(Qt::RightToLeft);
    column->addWidget(text);
    if (!muqantirinArabic()) {
        ZorvaTextStyle caption = scheme.text(ZorvaTextRole::LabelSmall);
        caption.weight = int(QFont::Bold);
        caption.color = ZorvaEduTheme::emeraldOn(qApp->palette());
        column->addWidget(muqantirinCopyable(t.muqantirinTranslationCaption(), caption, "muqantirinHadithCaption"));
        ZorvaTextStyle meaning = scheme.text(ZorvaTextRole::BodyMedium);
        meaning.color = scheme.ink;
        column->addWidget(muqantirinCopyable(t.muqantirinHadithTranslation(), meaning, "muqantirinHadithTranslation"));
    }
    column->addWidget(ZorvaRule::horizontal());
    // There are three states. With references, the fields that have text are shown; without them,
    // the notice appears once reading has finished. Before that neither is shown, so the notice
    // does not flash up while the content is still being read.
    if (references) {
        if (!references->source.isEmpty())
            column->addWidget(muqantirinCopyable(references->source, reference, "muqantirinHadithSource"));
        if (!references->grading.isEmpty())
            column->addWidget(muqantirinCopyable(references->grading, reference, "muqantirinHadithGrading"));
    } else if (referencesRead) {
        column->addWidget(muqantirinCopyable(t.muqantirinReferencesNotInstalled(), reference,
                                             "muqantirinHadithReferencesMissing"));
    }
    // The gloss itself is shown in each case; only its reference depends on the content.
    const QString gloss = references && !references->glossReference.isEmpty()
                              ? t.muqantirinGloss() + QLatin1Char(' ') + references->glossReference
                              : t.muqantirinGloss();
    column->addWidget(muqantirinCopyable(gloss, reference, "muqantirinHadithGloss"));
    return card;
}

} // namespace

// Numbers other than 10 and 100 fall through to the last label, which is meant for 1000. A new
// entry in kMuqantirinMilestones would need its own branch here, or the pane and the spoken
// announcement would both give it the label of 1000.
QString muqantirinMilestoneLabel(int number)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (number == 10)
        return t.muqantirinNotHeedless();
    if (number == 100)
        return t.muqantirinDevout();
    return t.muqantirinMuqantirin();
}

// An unchosen surah and a wholly chosen one get the same text, the surah's full verse count; the
// tick and the name's weight tell them apart. Verses 5 to 10 give the range followed by a count of
// 10 - 5 + 1 = 6, since both ends are included.
QString muqantirinSubtitle(const MuqantirinSurah& surah, const std::optional<QiyamPortion>& portion)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (!portion || (portion->fromAyah == 1 && portion->toAyah == surah.verses))
        return muqantirinDigits(t.topicalVerses(surah.verses));
    return muqantirinDigits(fillIn(t.muqantirinPartial(), {{u"from", QString::number(portion->fromAyah)},
                                                           {u"to", QString::number(portion->toAyah)}}) +
                            detailJoiner(muqantirinArabic()) + t.topicalVerses(portion->toAyah - portion->fromAyah + 1));
}

// --- surah row ---

MuqantirinSurahRow::MuqantirinSurahRow(const MuqantirinSurah& surah, std::function<void()> onToggle,
                                       std::function<void()> onRange, QWidget* parent)
    : QWidget(parent), m_surah(surah), m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("muqantirinSurah%1").arg(surah.number));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    m_check = new QCheckBox;
    m_check->setAccessibleName(muqantirinSurahName(surah));
    // Qt flips the box before it emits clicked, so the handler first flips it back and leaves the
    // final state to show(). setChecked() does not emit clicked, so neither this line nor show()
    // triggers the handler again.
    connect(m_check, &QCheckBox::clicked, this, [this] {
        // The plan decides the tick; the click only asks for the change.
        m_check->setChecked(!m_check->isChecked());
        m_onToggle();
    });
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = content_ui::text(muqantirinSurahName(surah), ZorvaTextRole::TitleSmall);
    m_name->setMaxLines(1);
    m_name->setOverflow(ZorvaTextOverflow::Ellipsis);
    // The face is set once here. show() starts from the current text style and changes only weight
    // and colour, so the face survives later changes.
    if (muqantirinArabic())
        m_name->setTextStyle(inQuranFace(m_name->textStyle()));
    texts->addWidget(m_name);
    m_subtitle = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaScheme(qApp->palette()).hint);
    m_subtitle->setMaxLines(2);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    auto* range = new ZorvaInkWell(18);
    range->setFixedSize(36, 36);
    range->setObjectName(QStringLiteral("muqantirinRange"));
    range->setToolTip(AppLocalizations::of().muqantirinPartOfSurah());
    range->setAccessibleName(AppLocalizations::of().muqantirinPartOfSurah());
    auto* icon = new ZorvaIconView(QStringLiteral("tune"), 22, range);
    icon->setObjectName(QStringLiteral("muqantirinRangeIcon"));
    // Mouse events pass through the icon to the button beneath it. The offset of 7 centres the 22
    // pixel icon in the 36 pixel button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->move(7, 7);
    connect(range, &QAbstractButton::clicked, this, [onRange = std::move(onRange)] { onRange(); });
    m_range = range;
    row->addWidget(range, 0, Qt::AlignVCenter);
    // Must stay last, because show() uses the tick box, both texts and the range button made
    // above.
    show(std::nullopt);
}

// Sets what the row displays and, unlike QWidget::show(), has nothing to do with its visibility.
// The row keeps no portion of its own, so it must be called whenever this surah's portion changes.
void MuqantirinSurahRow::show(const std::optional<QiyamPortion>& portion)
{
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    m_check->setChecked(portion.has_value());
    ZorvaTextStyle style = m_name->textStyle();
    style.weight = portion ? int(QFont::Bold) : int(QFont::DemiBold);
    style.color = portion ? primary : ZorvaScheme(qApp->palette()).ink;
    m_name->setTextStyle(style);
    m_subtitle->setText(muqantirinSubtitle(m_surah, portion));
    // The range icon is coloured only when part of the surah is chosen. A whole surah leaves it in
    // the hint colour, like an unchosen one.
    const bool partial = portion && !(portion->fromAyah == 1 && portion->toAyah == m_surah.verses);
    if (auto* icon = m_range->findChild<ZorvaIconView*>())
        icon->setColor(partial ? primary : ZorvaScheme(qApp->palette()).hint);
}

// A press that is dragged off the row and released outside changes nothing. The base call still
// uses this row after the callback, so the callback must not delete it; update() meets this by
// rebuilding only the left pane.
void MuqantirinSurahRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onToggle();
    QWidget::mouseReleaseEvent(event);
}

// --- range window ---

MuqantirinRangeWindow::MuqantirinRangeWindow(const MuqantirinSurah& surah, int from, int to, QWidget* parent)
    : QWidget(parent), m_verses(surah.verses), m_from(from), m_to(to)
{
    // The window edits its own m_from and m_to, and the plan stays as it is until Save hands them
    // back. Both ends are included and the steps keep 1 <= m_from <= m_to <= m_verses.
    const AppLocalizations& t = AppLocalizations::of();
    setObjectName(QStringLiteral("muqantirinRangeWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(12);
    column->addWidget(content_ui::text(t.muqantirinPartOfSurah(), ZorvaTextRole::TitleLarge));
    column->addWidget(content_ui::text(muqantirinSurahName(surah), ZorvaTextRole::BodyMedium,
                                       ZorvaScheme(qApp->palette()).hint));
    // A surah with a single verse has nothing to slide, so no slider is made and refresh() has to
    // test for it.
    if (m_verses > 1) {
        m_slider = new ZorvaRangeSlider(1, m_verses, m_from, m_to);
        m_slider->setObjectName(QStringLiteral("muqantirinRangeSlider"));
        m_slider->setAccessibleName(t.muqantirinPartOfSurah());
        m_slider->setLabelText([](int value) { return arabicDigits(value, muqantirinArabic()); });
        // The slider and the step buttons change the same two fields; refresh() then brings the
        // other control, the labels and the count into line.
        connect(m_slider, &ZorvaRangeSlider::valuesChanged, this, [this](int low, int high) {
            m_from = low;
            m_to = high;
            refresh();
        });
        column->addWidget(m_slider);
    }
    // Runs only inside the constructor, so capturing the locals by reference works here. The label
    // is passed by reference so that the new widget ends up in the member refresh() writes to.
    const auto stepper = [&](bool fromValue, ZorvaText*& label) {
        auto* row = new QHBoxLayout;
        const auto button = [&](const QString& icon, const QString& tip, int delta) {
            auto* well = new ZorvaInkWell(18);
            well->setFixedSize(36, 36);
            well->setToolTip(tip);
            well->setAccessibleName(tip);
            well->setObjectName(QStringLiteral("muqantirin%1%2").arg(fromValue ? u"From" : u"To", delta < 0 ? u"Down" : u"Up"));
            auto* view = new ZorvaIconView(icon, 22, well);
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            view->move(7, 7);
            // The side and the step are captured by value, because the click comes long after the
            // constructor's locals are gone.
            connect(well, &QAbstractButton::clicked, this, [this, fromValue, delta] { step(fromValue, delta); });
            // refresh() reads these two properties back and passes them to canStep(), so a button
            // is enabled by the same rule that its click obeys.
            well->setProperty("delta", delta);
            well->setProperty("from", fromValue);
            m_buttons.append(well);
            return well;
        };
        row->addWidget(button(QStringLiteral("remove"), t.muqantirinDecrease(), -1));
        label = content_ui::text(QString(), ZorvaTextRole::TitleMedium);
        label->setObjectName(fromValue ? QStringLiteral("muqantirinFromLabel") : QStringLiteral("muqantirinToLabel"));
        label->setAlignment(Qt::AlignHCenter);
        row->addWidget(label, 1);
        row->addWidget(button(QStringLiteral("add"), t.muqantirinIncrease(), 1));
        column->addLayout(row);
    };
    stepper(true, m_fromLabel);
    stepper(false, m_toLabel);
    m_count = content_ui::text(QString(), ZorvaTextRole::BodyMedium);
    m_count->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_count);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.muqantirinCancel());
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, t.muqantirinSave());
    save->setObjectName(QStringLiteral("muqantirinRangeSave"));
    // The dialog is looked up at the click, because the window is built without a parent and is
    // not yet inside a dialog here. Dismissing hands over no range, and editRange() then leaves
    // the plan alone.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    // The list is the whole contract with editRange(): exactly two numbers, the start first.
    // Changing its order or length here means changing it there.
    connect(save, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(QVariantList{m_from, m_to});
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    // Fills the labels, the count and the button states for the first time, so it has to follow
    // the creation of all of them.
    refresh();
}

// The start moves between 1 and the end, the end between the start and the last verse. With the
// range 3 to 3 in a surah of 7 verses, the start can only go down and the end can only go up. The
// tests leave room for a step of one, so a larger delta would need other limits.
bool MuqantirinRangeWindow::canStep(bool fromValue, int delta) const
{
    if (fromValue)
        return delta < 0 ? m_from > 1 : m_from < m_to;
    return delta < 0 ? m_from < m_to : m_to < m_verses;
}

void MuqantirinRangeWindow::step(bool fromValue, int delta)
{
    // Checks again at the moment of the step, so the range holds even if a button's enabled state
    // is out of date.
    if (!canStep(fromValue, delta))
        return;
    (fromValue ? m_from : m_to) += delta;
    refresh();
}

void MuqantirinRangeWindow::refresh()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_fromLabel->setText(muqantirinDigits(fillIn(t.muqantirinFromVerse(), {{u"n", QString::number(m_from)}})));
    m_toLabel->setText(muqantirinDigits(fillIn(t.muqantirinToVerse(), {{u"n", QString::number(m_to)}})));
    // Both ends count, so 5 to 10 is 6 verses and a range that starts and ends on the same verse
    // is 1.
    m_count->setText(muqantirinDigits(t.topicalVerses(m_to - m_from + 1)));
    for (QWidget* button : m_buttons)
        button->setEnabled(canStep(button->property("from").toBool(), button->property("delta").toInt()));
    if (m_slider)
        m_slider->setValues(m_from, m_to);
}

// --- screen ---

MuqantirinScreen::MuqantirinScreen(ProfileToolData& profiles, SurahLoader surahs, QiyamOpener openQiyam,
                                   const ContentRoot* root, QWidget* parent)
    : QWidget(parent), m_store(profiles), m_root(root), m_loadSurahs(std::move(surahs)),
      m_openQiyam(std::move(openQiyam))
{
    setObjectName(QStringLiteral("muqantirinScreen"));
    // rebuild() casts layout() to QVBoxLayout without a check, so this layout must be set before
    // the first rebuild() and keep its type.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuild();
    if (m_root) {
        // A library pack installed while the screen is open brings the references.
        connect(&m_root->registry(), &Observable::changed, this,
                [this] { fireAndForget(loadReferences(), QStringLiteral("[muqantirin] references")); });
    }
    // References and plan load independently and may finish in either order. Whichever comes later
    // draws the pane with what the other has stored.
    fireAndForget(loadReferences(), QStringLiteral("[muqantirin] references"));
    fireAndForget(load(), QStringLiteral("[muqantirin] load"));
}

void MuqantirinScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The references are read for one language, so a new language needs a new read and not just a
    // redraw.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(
            this, [this] { fireAndForget(loadReferences(), QStringLiteral("[muqantirin] references")); },
            Qt::QueuedConnection);
    // Texts and colours are fixed when the widgets are built, so both kinds of change need a full
    // rebuild. It is queued because rebuild() deletes the child widgets at once, which should not
    // happen while the event is still being delivered.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &MuqantirinScreen::rebuild, Qt::QueuedConnection);
}

QCoro::Task<> MuqantirinScreen::loadReferences()
{
    // Without a content root this stays empty but still counts as read, so the card shows the
    // notice that the references are missing.
    std::optional<MuqantirinHadithReferences> read;
    if (m_root) {
        // The screen can be closed during the wait. The guarded pointer is tested before any
        // member is touched again.
        QPointer<MuqantirinScreen> self(this);
        QCoro::Task<std::optional<MuqantirinHadithReferences>> loading =
            MuqantirinHadithReferences::load(*m_root, muqantirinArabic());
        read = co_await std::move(loading);
        if (!self)
            co_return;
    }
    m_references = std::move(read);
    m_referencesRead = true;
    // While the page is loading or has failed there is no left pane. The stored references are
    // then picked up by the next rebuild().
    if (m_left)
        rebuildLeft();
}

// Runs when the screen opens and again on retry. It shows the progress ring first and ends with
// either the failure page or the two panes.
QCoro::Task<> MuqantirinScreen::load()
{
    QPointer<MuqantirinScreen> self(this);
    m_loading = true;
    m_failed = false;
    rebuild();
    std::vector<MuqantirinSurah> surahs;
    // A failed fetch is logged and leaves the list empty, so it ends in the same failure branch as
    // an incomplete list.
    try {
        surahs = co_await m_loadSurahs();
    } catch (...) {
        logLine(QStringLiteral("Error fetching data: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // After sorting, surah s stands at index s - 1. The counts, the rows and editRange() all index
    // by that rule, which is why any length other than 114 is refused below.
    std::sort(surahs.begin(), surahs.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    if (surahs.size() != 114) {
        // rebuild() tests m_loading before m_failed, so the failure page appears only once loading
        // is cleared.
        m_loading = false;
        m_failed = true;
        rebuild();
        co_return;
    }
    VerseCounts counts;
    for (const MuqantirinSurah& surah : surahs)
        counts.push_back(surah.verses);
    MuqantirinPlan plan;
    // A stored plan that cannot be read is logged and the page opens with an empty plan; only
    // missing surahs lead to the failure page.
    try {
        plan = co_await m_store.load(counts);
    } catch (...) {
        logLine(QStringLiteral("[muqantirin] saved plan could not be read: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // The three are set together after the last wait, so the panes are not drawn from a surah list
    // and counts that come from different loads.
    m_surahs = std::move(surahs);
    m_counts = std::move(counts);
    m_plan = plan;
    m_loading = false;
    rebuild();
}

// Takes the complete new plan, never a difference. It reads the old total and portions before
// replacing m_plan, since both the row comparison and the milestone check need them.
void MuqantirinScreen::update(MuqantirinPlan plan)
{
    const int before = m_plan.total();
    const MuqantirinPlan old = m_plan;
    m_plan = std::move(plan);
    // The save gets its own copy and is not waited for, so the page shows the change at once. A
    // failure comes back later as a notice.
    fireAndForget(save(m_plan), QStringLiteral("[muqantirin] save"));
    // Only rows whose portion differs are redrawn. Going from an empty plan to amma touches the 37
    // rows of surahs 78 to 114 and leaves the rest.
    for (int s = 1; s <= int(m_rows.size()); ++s) {
        if (old.portionOf(s) != m_plan.portionOf(s))
            m_rows[s - 1]->show(m_plan.portionOf(s));
    }
    // Comes before the announcement, which is made on m_left: its contents are replaced here while
    // the pane widget itself stays.
    rebuildLeft();
    if (const std::optional<int> crossed = crossedMilestone(before, m_plan.total())) {
        m_announced = muqantirinMilestoneLabel(*crossed);
        // The description is set before the alert is sent, so a screen reader that reacts to the
        // alert finds the new text.
        m_left->setAccessibleDescription(m_announced);
        QAccessibleEvent event(m_left, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

// The plan is taken by value because the coroutine outlives the call in update(), which does not
// wait for it.
QCoro::Task<> MuqantirinScreen::save(MuqantirinPlan plan)
{
    QPointer<MuqantirinScreen> self(this);
    try {
        co_await m_store.save(std::move(plan));
    } catch (...) {
        // The failure is logged even after the screen has closed; the notice needs the screen, so
        // it is shown only while that still exists.
        logLine(QStringLiteral("[muqantirin] plan could not be saved: ") + errorText(std::current_exception()));
        if (self)
            content_ui::notice(self, AppLocalizations::of().muqantirinNotSaved());
    }
}

QCoro::Task<> MuqantirinScreen::editRange(int surah)
{
    // Protects the index below, also while no surahs are loaded.
    if (surah < 1 || surah > int(m_surahs.size()))
        co_return;
    // Copied, because the dialog's builder and the code after the wait should not depend on a
    // reference into m_surahs.
    const MuqantirinSurah info = m_surahs[surah - 1];
    const std::optional<QiyamPortion> portion = m_plan.portionOf(surah);
    // An unchosen surah opens with its whole range, so saving without any change adds it whole,
    // just as a tick would.
    const int from = portion ? portion->fromAyah : 1;
    const int to = portion ? portion->toAyah : info.verses;
    ZorvaDialog::Builder builder = [info, from, to](ZorvaDialog&) -> QWidget* {
        return new MuqantirinRangeWindow(info, from, to);
    };
    QPointer<MuqantirinScreen> self(this);
    const std::optional<QVariant> result = co_await showZorvaDialog(this, builder);
    // No result means the dialog was closed without saving, and the plan stays as it is.
    if (!self || !result)
        co_return;
    const QVariantList range = result->toList();
    if (range.size() != 2)
        co_return;
    // Applies the range to the plan as it stands now, not as it was when the dialog opened, so
    // changes made in between are kept.
    update(m_plan.withRange(surah, range[0].toInt(), range[1].toInt(), m_counts));
}

QCoro::Task<> MuqantirinScreen::read()
{
    // An empty plan has no start verse and opens nothing. The opener is tested too, because
    // calling an empty std::function throws.
    const std::optional<int> start = m_plan.startAyahUq(m_counts);
    if (start && m_openQiyam)
        co_await m_openQiyam(this, *start);
}

void MuqantirinScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* screen = static_cast<QVBoxLayout*>(layout());
    // The widgets are deleted at once, so m_rows and m_left point to nothing valid until they are
    // reset just below. A null m_left then tells rebuildLeft() and loadReferences() that the panes
    // are not shown.
    clearLayout(screen, LayoutWidgets::deleteNow);
    m_rows.clear();
    m_left = nullptr;
    screen->addWidget(content_ui::pageBar(this, t.muqantirinTitle()));
    if (m_loading) {
        m_body = new QWidget;
        auto* centre = new QVBoxLayout(m_body);
        centre->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
    } else if (m_failed) {
        m_body = new QWidget;
        m_body->setObjectName(QStringLiteral("muqantirinFailed"));
        auto* centre = new QVBoxLayout(m_body);
        centre->addStretch(1);
        ZorvaText* text = content_ui::text(t.muqantirinLoadFailed(), ZorvaTextRole::BodyLarge);
        text->setAlignment(Qt::AlignHCenter);
        centre->addWidget(text);
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Tonal, t.muqantirinTryAgain());
        retry->setObjectName(QStringLiteral("muqantirinRetry"));
        // Queued, because load() rebuilds the page straight away and so deletes this button; by
        // then its click has returned.
        connect(retry, &QAbstractButton::clicked, this,
                [this] { fireAndForget(load(), QStringLiteral("[muqantirin] load")); }, Qt::QueuedConnection);
        centre->addWidget(retry, 0, Qt::AlignHCenter);
        centre->addStretch(1);
    } else {
        auto* panes = new QWidget;
        auto* row = new QHBoxLayout(panes);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_left = new QWidget;
        m_left->setObjectName(QStringLiteral("muqantirinPlanPane"));
        // This layout stays for as long as the pane does. rebuildLeft() only empties and refills
        // it.
        new QVBoxLayout(m_left);
        m_left->layout()->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_left, 5);
        ZorvaRule* divider = ZorvaRule::vertical(1, 1);
        // Lifts the limits on the rule's height so that it stretches with the panes.
        divider->setMinimumHeight(0);
        divider->setMaximumHeight(QWIDGETSIZE_MAX);
        row->addWidget(divider, 0);
        auto* right = new QWidget;
        auto* rightColumn = new QVBoxLayout(right);
        rightColumn->setContentsMargins(kMuqantirinPadding, kMuqantirinPadding, kMuqantirinPadding, 0);
        rightColumn->addWidget(new ZorvaSectionHeading(t.muqantirinSurahs()));
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const MuqantirinSurah& surah : m_surahs) {
            const int number = surah.number;
            // The callbacks read m_plan when they run, so they act on the current plan and not on
            // the one shown at build time. They need no queued call, because a change leaves the
            // rows in place.
            auto* surahRow = new MuqantirinSurahRow(
                surah, [this, number] { update(m_plan.toggle(number, m_counts)); },
                [this, number] { fireAndForget(editRange(number), QStringLiteral("[muqantirin] range")); });
            surahRow->show(m_plan.portionOf(number));
            // Rows are appended in surah order, which is what lets update() find surah s at
            // m_rows[s - 1].
            m_rows.append(surahRow);
            rows->addWidget(surahRow);
        }
        rightColumn->addWidget(new ZorvaScrollArea(list), 1);
        row->addWidget(right, 6);
        m_body = new ZorvaContentBounds(ZorvaContentWidth::Grid, panes);
        rebuildLeft();
    }
    screen->addWidget(m_body, 1);
}

void MuqantirinScreen::rebuildLeft()
{
    if (!m_left)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = muqantirinArabic();
    QLayout* pane = m_left->layout();
    // Deletes the pane's old contents immediately, so a button inside this pane that changes the
    // plan has to be connected with a queued connection.
    clearLayout(pane, LayoutWidgets::deleteNow);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kMuqantirinPadding, kMuqantirinPadding, kMuqantirinPadding, kMuqantirinPadding);
    column->setSpacing(16);

    auto* progress = new ZorvaCard(ZorvaCard::Look{
        .radius = 16,
        .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
        .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    progress->setObjectName(QStringLiteral("muqantirinProgress"));
    auto* card = new QVBoxLayout(progress);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(8);
    card->addWidget(new MuqantirinRing(m_plan.total(), m_plan.goal()), 0, Qt::AlignHCenter);
    const QString goal = muqantirinDigits(t.muqantirinGoal(m_plan.goal()));
    const QString remaining = m_plan.remaining() < 1 ? t.muqantirinThousandReached()
                                                     : muqantirinDigits(t.muqantirinRemaining(m_plan.remaining()));
    ZorvaText* goalLine = content_ui::text(goal, ZorvaTextRole::BodyMedium, ZorvaScheme(qApp->palette()).hint);
    goalLine->setAlignment(Qt::AlignHCenter);
    card->addWidget(goalLine);
    ZorvaText* remainingLine = content_ui::text(remaining, ZorvaTextRole::TitleMedium);
    remainingLine->setObjectName(QStringLiteral("muqantirinRemaining"));
    ZorvaTextStyle bold = remainingLine->textStyle();
    bold.weight = int(QFont::Bold);
    remainingLine->setTextStyle(bold);
    remainingLine->setAlignment(Qt::AlignHCenter);
    card->addWidget(remainingLine);
    // The ring paints its total and offers no text to a screen reader, so the card's name gives
    // the total, the goal and the remainder in one sentence.
    progress->setAccessibleName(arabicDigits(m_plan.total(), arabic) + QLatin1Char(' ') + goal + QStringLiteral(". ") +
                                remaining);
    auto* milestones = new QHBoxLayout;
    // A milestone counts as reached when the total equals it, which agrees with
    // crossedMilestone(): going from 9 to 10 both announces 10 and ticks it.
    for (const int number : kMuqantirinMilestones)
        milestones->addWidget(milestone(number, m_plan.total() >= number), 1);
    card->addLayout(milestones);
    column->addWidget(progress);

    column->addWidget(new ZorvaSectionHeading(t.muqantirinQuickPicks()));
    auto* chips = new QWidget;
    auto* flow = new ZorvaFlow(8, false, chips);
    for (const MuqantirinShortcut shortcut : kMuqantirinShortcuts) {
        // The chip holds a complete plan, so choosing it replaces the current selection instead of
        // adding to it. It is shown as selected only while the plan equals the shortcut exactly;
        // removing one surah clears it.
        const MuqantirinPlan ready = MuqantirinPlan::of(shortcut, m_counts);
        auto* chip = new ZorvaChoiceChip(
            shortcutLabel(shortcut) + detailJoiner(arabic) + arabicDigits(ready.total(), arabic),
            m_plan.matches(shortcut, m_counts));
        chip->setObjectName(QStringLiteral("muqantirinShortcut%1").arg(int(shortcut)));
        // The pane holding the chip is rebuilt by the change: the click returns first.
        connect(chip, &QAbstractButton::clicked, this, [this, ready] { update(ready); }, Qt::QueuedConnection);
        flow->addWidget(chip);
    }
    if (!m_plan.isEmpty()) {
        auto* clear = new ZorvaButton(ZorvaButton::Kind::Outlined, t.muqantirinClear(), QStringLiteral("clear"));
        clear->setObjectName(QStringLiteral("muqantirinClear"));
        connect(clear, &QAbstractButton::clicked, this, [this] { update(MuqantirinPlan()); }, Qt::QueuedConnection);
        flow->addWidget(clear);
    }
    column->addWidget(chips);
    column->addWidget(muqantirinHadithCard(m_references, m_referencesRead));
    column->addStretch(1);
    pane->addWidget(new ZorvaScrollArea(content));
    // The button sits below the scroll area, so it stays in view while the pane scrolls. An empty
    // plan has no verse to start from and gets no button.
    if (!m_plan.isEmpty()) {
        auto* read = new ZorvaButton(ZorvaButton::Kind::Filled, t.muqantirinRead(), QStringLiteral("menu_book"));
        read->setObjectName(QStringLiteral("muqantirinRead"));
        // The local variable hides the method of the same name, hence this->read(). Reading does
        // not change the plan, so the pane is not rebuilt under the click and a direct connection
        // is enough.
        connect(read, &QAbstractButton::clicked, this,
                [this] { fireAndForget(this->read(), QStringLiteral("[muqantirin] read")); });
        auto* foot = new QWidget;
        auto* footRow = new QHBoxLayout(foot);
        footRow->setContentsMargins(kMuqantirinPadding, 8, kMuqantirinPadding, kMuqantirinPadding);
        footRow->addWidget(read, 1);
        pane->addWidget(foot);
    }
}

QCoro::Task<> openMuqantirin(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Fetches only when the shared controller has no surah names yet, so a retry after a failed
    // fetch asks again while a later visit reuses the list. The order does not matter, because
    // load() sorts by number.
    MuqantirinScreen::SurahLoader surahs = []() -> QCoro::Task<std::vector<MuqantirinSurah>> {
        mushafcore::QuranCtrl& ctrl = mushafcore::QuranCtrl::instance();
        if (ctrl.surahNames.get().empty()) {
            QCoro::Task<> fetched = ctrl.fetchSurahs();
            co_await std::move(fetched);
        }
        std::vector<MuqantirinSurah> out;
        for (const mushafcore::SurahNamesModel& surah : ctrl.surahNames.get())
            out.push_back({surah.number, surah.name, surah.englishName, surah.ayahsNumber});
        co_return out;
    };
    MuqantirinScreen::QiyamOpener open = [](QWidget* from, int start) { return openQiyamMushaf(from, start); };
    // Without a content root above the context this is null, and the screen then works without the
    // hadith's references.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new MuqantirinScreen(ProfileManager::instance(), std::move(surahs), std::move(open), root);
    co_await navigator->pushAndWait(screen, QStringLiteral("muqantirin"));
}

} // namespace zorva
