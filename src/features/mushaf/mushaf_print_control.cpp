/*
 * Shows the settings card where a print is chosen, and builds it anew whenever the print manager
 * reports a change. The control reads everything from the shared Mushaf1405 instance and makes one
 * self-painting option for each print. A tap only queues a switch on the manager; the manager's
 * signals then lead back to rebuild(), which replaces the options. Download buttons come from a
 * static function filled in elsewhere, and while it is empty a missing print is not listed.
 */
#include "features/mushaf/mushaf_print_control.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "l10n/app_localizations.h"
#include "mushafcore/mushaf_print_manager.h"
#include "widgets/zorva_icon_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kRadioSize = 20;
constexpr int kRadioGap = 10;
// The constructor, sizeHint() and paintEvent() each take the text heights as 1.5 times these
// sizes. They must agree, or a download button would overlap the painted text.
constexpr double kTitleSize = 14.5;
constexpr double kSubtitleSize = 12;
constexpr double kHoverTint = 0.06;
constexpr int kCorner = 12;

// QFont takes whole pixels only, so the title's 14.5 becomes 15.
QFont optionFont(const QWidget& widget, double pixelSize, int weight)
{
    QFont font = widget.font();
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The print is taken by value because a coroutine may outlive its caller's variables once it
// suspends.
QCoro::Task<> switchPrint(mushafcore::MushafPrint print)
{
    co_await mushafcore::Mushaf1405::instance().select(print);
}

// After the click has been handled: the switch rebuilds this card, option and all.
void choose(mushafcore::MushafPrint print)
{
    // The call is posted to qApp and not to the option, so it still runs if the option is deleted
    // in between.
    QMetaObject::invokeMethod(
        qApp, [print] { fireAndForget(switchPrint(print), QStringLiteral("mushaf print: switch")); }, Qt::QueuedConnection);
}

} // namespace

// A selected option drops its tap handler, so isChoosable() is false for the print that already
// shows. An option with neither a handler nor the selection gets no radio mark.
MushafPrintOption::MushafPrintOption(QString title, QString subtitle, bool selected, QColor accent, QColor ink,
                                     std::function<void()> onTap, QWidget* download, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_selected(selected)
    , m_accent(std::move(accent))
    , m_ink(std::move(ink))
    , m_onTap(selected ? std::function<void()>() : std::move(onTap))
{
    setContentsMargins(2, 6, 2, 6);
    setAccessibleName(m_title + QStringLiteral(". ") + m_subtitle);
    if (m_onTap || m_selected)
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (download) {
        // The texts are painted, not laid out, so the layout's top margin has to keep their place
        // free. The title takes 22 pixels, the subtitle 18 and the slack 4, which makes 44; with 6
        // above and 8 below, the button starts at 58.
        const int textHeight = qRound(kTitleSize * 1.5) + qRound(kSubtitleSize * 1.5) + 4;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 6 + textHeight + 8, 2, 6);
        layout->addWidget(download, 0, Qt::AlignLeading);
    }
}

QSize MushafPrintOption::sizeHint() const
{
    // With a download button the layout's hint already counts the text through its top margin.
    // Without one the height is 12 for the upper and lower margins plus 44 for the text, 56 in
    // all.
    if (layout())
        return layout()->sizeHint().expandedTo(QSize(280, 0));
    return QSize(280, 12 + qRound(kTitleSize * 1.5) + qRound(kSubtitleSize * 1.5) + 4);
}

void MushafPrintOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area = contentsRect();
    if (m_hover && m_onTap) {
        QColor tint = m_ink;
        tint.setAlphaF(kHoverTint);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCorner, kCorner);
        painter.fillPath(shape, tint);
    }
    int textStart = area.left();
    int textEnd = area.right();
    const bool hasRadio = m_onTap || m_selected;
    if (hasRadio) {
        // The radio is placed by hand on the leading side, since painter coordinates are not
        // mirrored for right-to-left layouts.
        const int x = rtl ? area.right() - kRadioSize : area.left();
        // The circle is inset by one pixel on each side, so its two-pixel outline stays inside the
        // 20-pixel square.
        const QRectF radio(x + 1, area.top() + 2 + 1, kRadioSize - 2, kRadioSize - 2);
        painter.setPen(QPen(m_accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(radio);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_accent);
            painter.drawEllipse(radio.adjusted(4, 4, -4, -4));
        }
        // The text gives up 30 pixels, the radio and its gap, on the side where the radio stands.
        if (rtl)
            textEnd -= kRadioSize + kRadioGap;
        else
            textStart += kRadioSize + kRadioGap;
    }
    // Leading alignment: Qt mirrors it in right-to-left layouts.
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    const QRect titleRect(textStart, area.top(), textEnd - textStart, qRound(kTitleSize * 1.5));
    painter.setFont(optionFont(*this, kTitleSize, m_selected ? 800 : 600));
    painter.setPen(m_ink);
    painter.drawText(titleRect, align, m_title);
    QColor faint = m_ink;
    faint.setAlphaF(0.6);
    painter.setFont(optionFont(*this, kSubtitleSize, 400));
    painter.setPen(faint);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 starts the subtitle right
    // below the title.
    painter.drawText(QRect(textStart, titleRect.bottom() + 1, textEnd - textStart, qRound(kSubtitleSize * 1.5)), align, m_subtitle);
}

void MushafPrintOption::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the option cancels the tap.
    if (m_onTap && rect().contains(event->position().toPoint()))
        m_onTap();
}

void MushafPrintOption::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void MushafPrintOption::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

// Kept in a static so it can be filled before any card exists. Setting it does not refresh a card
// that is open; the next rebuild() picks it up.
MushafPrintControl::DownloadControl& MushafPrintControl::downloadControl()
{
    static DownloadControl control;
    return control;
}

MushafPrintControl::MushafPrintControl(QColor accent, QColor ink, QWidget* parent)
    : QWidget(parent)
    , m_accent(std::move(accent))
    , m_ink(std::move(ink))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 14, 16, 14);
    m_layout->setSpacing(0);
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    connect(&prints, &mushafcore::Mushaf1405::activePrintChanged, this, &MushafPrintControl::rebuild);
    connect(&prints, &mushafcore::Mushaf1405::installedChanged, this, &MushafPrintControl::rebuild);
    connect(&prints, &mushafcore::Mushaf1405::damagedPackRemoved, this, [this](mushafcore::MushafPrint print) {
        // The print is noted before the rebuild, which reads this set to choose the subtitle.
        m_removed.insert(int(print));
        rebuild();
    });
    rebuild();
}

QList<MushafPrintOption*> MushafPrintControl::options() const
{
    // Relies on rebuild() making each option a direct child of the card, the built-in print first.
    return findChildren<MushafPrintOption*>(QString(), Qt::FindDirectChildrenOnly);
}

void MushafPrintControl::rebuild()
{
    // The old options must be gone at once and not at some later event, because options() searches
    // the children and would still find them.
    clearLayout(m_layout, LayoutWidgets::deleteNow);
    const AppLocalizations& l10n = AppLocalizations::of();
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    const bool canDownload = static_cast<bool>(downloadControl());
    std::vector<const mushafcore::MushafFontArchive*> listed;
    for (const mushafcore::MushafFontArchive* archive : mushafcore::MushafFontArchive::all()) {
        if (canDownload || prints.installedOf(*archive))
            listed.push_back(archive);
    }
    // Visibility is set before the early return, so an empty card hides and a later rebuild with
    // something to list brings it back.
    setVisible(!listed.empty());
    if (listed.empty())
        return;

    auto* heading = new QWidget(this);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(8);
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 20, heading);
    book->setColor(m_accent);
    auto* label = new QLabel(l10n.mushafPrintSection(), heading);
    QFont headingFont = font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::Bold);
    label->setFont(headingFont);
    QPalette inked = label->palette();
    inked.setColor(QPalette::WindowText, m_ink);
    label->setPalette(inked);
    headingRow->addWidget(book);
    headingRow->addWidget(label, 1);
    m_layout->addWidget(heading);
    m_layout->addSpacing(6);

    // The built-in print counts as selected when no archive is active. It needs no pack, so it has
    // no download button.
    m_layout->addWidget(new MushafPrintOption(l10n.mushafPrint1441(), l10n.mushafPrint1441Hint(), !prints.activeArchive(),
                                              m_accent, m_ink, [] { choose(mushafcore::MushafPrint::madinah1441); }, nullptr, this));
    for (const mushafcore::MushafFontArchive* archive : listed) {
        const bool is1405 = archive->print == mushafcore::MushafPrint::madinah1405;
        const bool installed = prints.installedOf(*archive);
        // Any archive other than the 1405 one is given the 1421 texts, so another archive would
        // need a case of its own here.
        const QString title = is1405 ? l10n.mushafPrint1405() : l10n.mushafPrint1421();
        // Once the pack is back, the note of its removal is dropped, and a later absence shows the
        // ordinary hint again.
        if (installed)
            m_removed.remove(int(archive->print));
        const QString subtitle = installed                              ? l10n.mushafPrintOnDevice()
                                 : m_removed.contains(int(archive->print)) ? l10n.mushafPrintDamagedRemoved()
                                 : is1405                                ? l10n.mushafPrint1405Hint()
                                                                         : l10n.mushafPrint1421Hint();
        const mushafcore::MushafPrint print = archive->print;
        // The handler stays empty for a missing print, which leaves out the radio mark. Such a
        // print gets the download button instead, if one can be made.
        std::function<void()> onTap;
        if (installed)
            onTap = [print] { choose(print); };
        QWidget* download = !installed && canDownload ? downloadControl()(*archive) : nullptr;
        m_layout->addWidget(new MushafPrintOption(title, subtitle, prints.activeArchive() == archive, m_accent, m_ink,
                                                  std::move(onTap), download, this));
    }
}

} // namespace zorva
