/*
 * Shows the tajweed rules as a scrolling legend, one row per rule, with a link to its lesson where
 * there is one. rebuild() does the main work: the constructor runs it once, the reader's
 * isShowControl notice runs it again, and it either makes the children anew or shrinks the widget
 * to nothing. It sets m_shown, which sizeHint() and paintEvent() go by, so size and painting agree
 * with the content. A click travels from the row through TajweedLessons::delegate, which is read
 * again at that moment. openTajweedLegend() puts the same widget in a dialog.
 */
#include "mushafcore/ui/tajweed_menu_widget.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"
#include "mushafcore/tajweed_rules_list.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/ui/style_holder.h"
#include "mushafcore/ui/tajweed_menu_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

// The defaults are handed over as a callback already bound to the look, the language and the
// accent for that look; context is where the lookup starts.
TajweedMenuStyle legendStyle(const QWidget* context, bool dark, const QString& lang)
{
    return TajweedMenuTheme::resolve(context, [&] { return TajweedMenuStyle::defaults(dark, lang, AppColors::getAccent(dark)); });
}

// The size is rounded to whole pixels while the corner radius keeps its fraction, since only the
// widget's size must be an integer.
class RuleSwatch : public QWidget {
public:
    RuleSwatch(const QColor& colour, qreal size, qreal radius, QWidget* parent)
        : QWidget(parent), m_colour(colour), m_radius(radius)
    {
        setFixedSize(qRound(size), qRound(size));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_colour;
    qreal m_radius;
};

class LessonChevron : public QWidget {
public:
    LessonChevron(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ReaderIcons::paintTinted(painter, QRectF(rect()), ReaderIcons::svg(QString(), QStringLiteral("chevron_left")),
                                 m_colour);
    }

private:
    QColor m_colour;
};

// The colour the page draws the rule in: a dark page keeps the fonts' bright tints.
QColor tajweedLegendSwatchColour(const TajweedRuleModel& rule, bool dark)
{
    // The font's own tint needs a rule index and a colour for that index. If either is absent, or
    // the page is light, the colour in the rule model is used.
    if (dark && rule.index)
        if (const std::optional<QRgb> shipped = tajweedFontColour(*rule.index))
            return QColor::fromRgba(*shipped);
    return rule.qcolor();
}

// One rule: its colour, its name and, with a lesson, the way to it.
class RuleRow : public QWidget {
public:
    // A rule without an index is stored as -1, so its object name is tajweedRule_-1. Such a row
    // gets no lesson from rebuild(), so -1 does not reach the delegate.
    RuleRow(const TajweedRuleModel& rule, const TajweedMenuStyle& style, const QString& lang, bool dark,
            bool hasLesson, QWidget* parent)
        : QWidget(parent), m_colour(tajweedLegendSwatchColour(rule, dark)), m_style(style), m_index(rule.index.value_or(-1)), m_lesson(hasLesson)
    {
        setObjectName(QStringLiteral("tajweedRule_%1").arg(m_index));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(style.itemPadding.toMargins());
        row->setSpacing(10);
        row->addWidget(new RuleSwatch(m_colour, style.swatchSize, style.swatchRadius, this));
        auto* name = new QLabel(rule.nameFor(lang), this);
        name->setObjectName(QStringLiteral("tajweedRuleName"));
        name->setFont(style.itemFont);
        name->setWordWrap(true);
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, style.itemTextColor);
        name->setPalette(palette);
        // The stretch gives the name all the spare width, which pushes the chevron to the row's
        // end and lets long names wrap.
        row->addWidget(name, 1);
        if (hasLesson) {
            auto* chevron = new LessonChevron(withOpacity(AppColors::getTextColor(dark), 0.5), this);
            chevron->setObjectName(QStringLiteral("tajweedLessonChevron"));
            row->addWidget(chevron);
            setCursor(Qt::PointingHandCursor);
        }
    }
    bool hasLesson() const { return m_lesson; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the half-pixel inset keeps a border one pixel wide
        // wholly inside the widget instead of clipping its outer half.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // From the start side: the rule's colour fading out toward the end.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // QLinearGradient works in plain coordinates and knows nothing of layout direction, so the
        // start and end points are swapped by hand for right-to-left rows.
        QLinearGradient fade(rtl ? box.topRight() : box.topLeft(), rtl ? box.topLeft() : box.topRight());
        fade.setColorAt(0, withOpacity(m_colour, m_style.itemTintAlpha));
        fade.setColorAt(1, Qt::transparent);
        painter.setBrush(fade);
        painter.setPen(QPen(m_style.itemBorderColor, m_style.itemBorderWidth));
        painter.drawRoundedRect(box, m_style.itemRadius, m_style.itemRadius);
    }
    // The click counts on release, with the left button and the pointer still inside the row, so
    // dragging off before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Asked again at the click: the lessons may have gone meanwhile.
        if (!m_lesson || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        if (TajweedLessons::delegate)
            TajweedLessons::delegate->openLesson(this, m_index);
    }

private:
    QColor m_colour;
    TajweedMenuStyle m_style;
    int m_index;
    // Settled when the row is built and not refreshed afterwards; a change in the available
    // lessons shows at the next rebuild().
    bool m_lesson;
};

} // namespace

// An explicit ctrl wins; otherwise the shared reader is used if it already exists, and is not
// created for the legend's sake. With neither, the legend stays empty. The style is resolved here
// once, from the parent, and later rebuilds reuse it.
TajweedMenuWidget::TajweedMenuWidget(bool isDark, const QString& languageCode, QWidget* parent, QuranCtrl* ctrl)
    : QWidget(parent), m_dark(isDark), m_lang(languageCode),
      m_ctrl(ctrl ? ctrl : (QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr))
{
    setObjectName(QStringLiteral("tajweedMenu"));
    // Set on the legend itself so the children made in rebuild() inherit it, including the rows,
    // whose gradient depends on it.
    setLayoutDirection(qlIsRtl(languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    m_style = legendStyle(parent, isDark, languageCode);
    if (m_ctrl)
        connect(m_ctrl, &QuranCtrl::notified, this, [this](const QStringList& ids) {
            if (ids.contains(QStringLiteral("isShowControl")))
                rebuild();
        });
    rebuild();
}

QSize TajweedMenuWidget::sizeHint() const
{
    return m_shown ? QSize(qRound(m_style.width), qRound(m_style.height)) : QSize(0, 0);
}

// Children are deleted at once, not later, so a rebuild must not start from inside a child's own
// event handler. The layout has to go too: a widget holds one layout at a time, and a new
// QVBoxLayout would not be installed while the old one is in place.
void TajweedMenuWidget::rebuild()
{
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete layout();
    m_shown = m_ctrl && m_ctrl->isQpcV4Enabled();
    if (!m_shown) {
        // The fixed size of zero makes the legend take no room in its parent's layout; the other
        // branch sets the full size again.
        setFixedSize(0, 0);
        update();
        return;
    }
    const TajweedMenuStyle& style = m_style;
    setFixedSize(qRound(style.width), qRound(style.height));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(style.padding.toMargins());
    column->setSpacing(0);
    HeaderDialogWidget::Options header;
    header.isDark = m_dark;
    header.languageCode = m_lang;
    header.title = ql::tajweedRules(m_lang);
    header.primary = AppColors::getAccent(m_dark);
    auto* head = new HeaderDialogWidget(header, this);
    head->setObjectName(QStringLiteral("tajweedMenuHeader"));
    column->addWidget(head);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tajweedRules"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(style.listPadding.toMargins());
    rows->setSpacing(0);
    TajweedLessonsDelegate* lessons = TajweedLessons::delegate;
    for (const TajweedRuleModel& rule : getTajweedRulesListForLanguage(m_lang)) {
        // The order of the tests matters: the index is dereferenced only after it is known to
        // exist, and the delegate is called only when it is set.
        const bool hasLesson = rule.index && lessons && lessons->hasLessonFor(*rule.index);
        // The holder carries the outer margin, so the row's border and tint stop short of it;
        // margins on the row's own layout would lie inside the border.
        auto* holder = new QWidget(list);
        auto* margin = new QVBoxLayout(holder);
        margin->setContentsMargins(style.itemMargin.toMargins());
        margin->addWidget(new RuleRow(rule, style, m_lang, m_dark, hasLesson, holder));
        rows->addWidget(holder);
    }
    // Takes up the leftover height when the list is shorter than the view, so the rows stay
    // together at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    // setWidget turns the fill on; the legend's own background shows through.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    update();
}

void TajweedMenuWidget::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    const TajweedMenuStyle& style = m_style;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.backgroundColor);
    painter.drawRoundedRect(QRectF(rect()), style.borderRadius, style.borderRadius);
}

// The context becomes the legend's parent so that its style is resolved from the caller's place in
// the widget tree. The builder captures by reference, so it relies on being called before
// showReaderDialog() returns. The result can be null, hence the check before naming it.
void openTajweedLegend(QWidget* context, bool isDark, const QString& languageCode, QuranCtrl* ctrl)
{
    const QString title = ql::tajweedRules(languageCode);
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* ) -> QWidget* { return new TajweedMenuWidget(isDark, languageCode, context, ctrl); }, context,
        ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt, title});
    if (dialog)
        dialog->setObjectName(QStringLiteral("tajweedLegend"));
}

} // namespace mushafcore
