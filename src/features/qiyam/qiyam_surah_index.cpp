/*
 * Lets the reader choose a surah from a searchable list in a dialog. The constructor builds the
 * frame and starts load(), which awaits the loader and fills the surahs and their search keys;
 * rebuild() then draws one of four states from what is held and what is typed. Typing calls
 * rebuild() again without loading. A click on a row goes through pick() to the dialog's result,
 * which showQiyamSurahIndex() hands to its caller.
 */
#include "features/qiyam/qiyam_surah_index.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/tool_widgets.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kIndexDisc = 34;
constexpr int kIndexGap = 12;
constexpr int kIndexPad = 12;
constexpr int kIndexLocIcon = 18;
constexpr int kIndexEndSpace = 16;

// One surah's row; the whole row picks it.
class QiyamIndexRow : public QAbstractButton {
public:
    QiyamIndexRow(const mushafcore::SurahNamesModel& surah, bool current, bool english, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_surah(surah), m_current(current), m_english(english)
    {
        setObjectName(QStringLiteral("qiyamIndexRow%1").arg(surah.number));
        // revealCurrent() works out a row's position by multiplying this height, so rows must not
        // grow with their content.
        setFixedHeight(QiyamSurahIndex::kRowHeight);
        setCursor(Qt::PointingHandCursor);
        setText(name());
        setAccessibleName(name() + detailJoiner(!english) + QiyamSurahIndex::detailLine(surah, english));
    }
    int surah() const { return m_surah.number; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        if (underMouse())
            p.fillRect(rect(), scheme.hoverOverlay);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int w = width();
        // Rectangles are laid out left to right and flipped here. QRect::right() is left plus
        // width minus one, hence the extra 1: in a row 500 wide the disc at 12, 34 wide, moves to
        // 454 and again leaves 12 at the edge.
        auto mirrored = [&](QRect r) { return rtl ? QRect(w - r.right() - 1, r.top(), r.width(), r.height()) : r; };
        const QRect disc = mirrored(QRect(kIndexPad, (height() - kIndexDisc) / 2, kIndexDisc, kIndexDisc));
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(scheme.primary, m_current ? 0.22 : 0.10));
        p.drawEllipse(disc);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(scheme.primary);
        p.drawText(disc, Qt::AlignCenter, arabicDigits(m_surah.number, !m_english));

        const int textStart = kIndexPad + kIndexDisc + kIndexGap;
        // The current row gives up 30 pixels, icon and gap, so that the name does not run under
        // the icon: at a width of 500 the text ends at 458 instead of 488.
        const int textEnd = w - kIndexPad - (m_current ? kIndexLocIcon + kIndexGap : 0);
        const QRect nameRect = mirrored(QRect(textStart, 6, textEnd - textStart, height() / 2));
        const QRect detailRect = mirrored(QRect(textStart, height() / 2, textEnd - textStart, height() / 2 - 6));
        // pixelSize() is -1 for a font sized in points, and then 18 is used. Otherwise the Arabic
        // name is drawn 4 pixels larger than the row's font.
        QFont nameFont = m_english ? font() : mushafcore::tools::quranFont(font().pixelSize() > 0 ? font().pixelSize() + 4 : 18);
        nameFont.setWeight(m_current ? QFont::ExtraBold : QFont::DemiBold);
        p.setFont(nameFont);
        p.setPen(m_current ? scheme.primary : scheme.ink);
        // Qt swaps left and right by itself in a right-to-left layout; AlignAbsolute stops that,
        // since the side has already been chosen here.
        const Qt::Alignment start = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(nameRect, start, QFontMetrics(nameFont).elidedText(name(), Qt::ElideRight, nameRect.width()));
        p.setFont(font());
        p.setPen(scheme.hint);
        p.drawText(detailRect, start, QiyamSurahIndex::detailLine(m_surah, m_english));
        if (m_current) {
            const QRect icon = mirrored(QRect(w - kIndexPad - kIndexLocIcon, (height() - kIndexLocIcon) / 2,
                                              kIndexLocIcon, kIndexLocIcon));
            p.drawPixmap(icon, ZorvaIcons::pixmap(QStringLiteral("my_location"), scheme.primary, kIndexLocIcon));
        }
    }

private:
    QString name() const { return m_english ? m_surah.englishName : m_surah.name; }

    // A copy, because load() replaces the widget's list while rows made from the old one still
    // exist.
    mushafcore::SurahNamesModel m_surah;
    bool m_current;
    bool m_english;
};

QCoro::Task<std::vector<mushafcore::SurahNamesModel>> qiyamIndexReaderSurahs()
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranCtrl::instance();
    // Fetches when the controller holds no surahs yet. A list still empty afterwards is returned
    // as it is, and the index then keeps showing the progress ring.
    if (ctrl.surahNames.get().empty()) {
        QCoro::Task<> fetching = ctrl.fetchSurahs();
        co_await std::move(fetching);
    }
    std::vector<mushafcore::SurahNamesModel> surahs = ctrl.surahNames.get();
    co_return surahs;
}

} // namespace

QString QiyamSurahIndex::searchKey(const mushafcore::SurahNamesModel& surah)
{
    // Both names sit in one key, so one substring test finds a query in either language. The space
    // keeps the end of one name from joining the start of the other.
    return ArabicText::normalizeForSearch(surah.name) + u' ' + surah.englishName.toLower();
}

std::vector<int> QiyamSurahIndex::matches(const std::vector<QString>& keys, const QString& query)
{
    // The query gets the same Arabic normalisation and lower-casing as the keys, otherwise equal
    // names would not match. A query of spaces is trimmed to nothing and lists all surahs.
    const QString q = ArabicText::normalizeForSearch(query.trimmed()).toLower();
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        if (q.isEmpty() || keys[i].contains(q))
            found.push_back(i);
    return found;
}

QString QiyamSurahIndex::detailLine(const mushafcore::SurahNamesModel& surah, bool english)
{
    const AppLocalizations& t = AppLocalizations::forLanguage(english);
    // The metadata names the place in English or in Arabic.
    const QString type = surah.revelationType.trimmed().toLower();
    // Stays empty for a type that matches none of these words, and the line then shows the count
    // alone.
    QString place;
    if (type == u"meccan" || type == QStringLiteral("مكية"))
        place = t.qiyamMeccan();
    else if (type == u"medinan" || type == QStringLiteral("مدنية"))
        place = t.qiyamMedinan();
    const QString count = english ? t.editionAyahCount(surah.ayahsNumber)
                                  : shapeArabicDigits(t.editionAyahCount(surah.ayahsNumber));
    return place.isEmpty() ? count : place + detailJoiner(!english) + count;
}

QiyamSurahIndex::QiyamSurahIndex(int currentSurah, SurahLoader loader, QWidget* parent)
    : QWidget(parent), m_current(currentSurah), m_loader(loader ? std::move(loader) : SurahLoader(qiyamIndexReaderSurahs))
{
    setObjectName(QStringLiteral("qiyamSurahIndex"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(content_ui::text(t.qiyamIndex(), ZorvaTextRole::TitleLarge), 1);
    auto* close = content_ui::barIconButton(QStringLiteral("close"), t.qiyamClose(), QStringLiteral("qiyamIndexClose"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, as the widget is built before it is placed in a dialog. Outside
        // a dialog the button does nothing.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    header->addWidget(close);
    column->addLayout(header);

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("qiyamIndexSearch"));
    m_field->setPlaceholderText(t.qiyamIndexSearchHint());
    m_field->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme::of(*this).hint, 18), QLineEdit::LeadingPosition);
    m_field->setClearButtonEnabled(true);
    // The action exists once the clear button is enabled, and is found by the name Qt gives it
    // internally. If that name is not found, just the tooltip is lost.
    if (QAction* clear = m_field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setToolTip(t.qiyamClearQuery());
    connect(m_field, &QLineEdit::textChanged, this, [this] { rebuild(); });
    column->addWidget(m_field);

    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, kIndexEndSpace);
    m_contentLayout->setSpacing(0);
    m_scroll = new ZorvaScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("qiyamIndexList"));
    column->addWidget(m_scroll, 1);
    rebuild();
    // Comes last: a QCoro task starts running at once, so load() can reach rebuild() before the
    // constructor returns and needs the field and the layout in place.
    fireAndForget(load(), QStringLiteral("[qiyam] surah index"));
}

QCoro::Task<> QiyamSurahIndex::load()
{
    // The widget can be destroyed during the wait, so after the await no member may be touched
    // until self has been tested.
    QPointer<QiyamSurahIndex> self(this);
    std::vector<mushafcore::SurahNamesModel> surahs;
    try {
        QCoro::Task<std::vector<mushafcore::SurahNamesModel>> loading = m_loader();
        surahs = co_await std::move(loading);
    } catch (...) {
        logLine(QStringLiteral("[qiyam] surah list unreadable: ") + errorText(std::current_exception()));
        if (self) {
            m_failed = true;
            rebuild();
        }
        co_return;
    }
    if (!self)
        co_return;
    m_failed = false;
    m_surahs = std::move(surahs);
    // Keys and surahs share their indexes, which rebuild() uses to go from a match to its surah.
    // Without the clear, a second load would leave keys that point past the list.
    m_keys.clear();
    for (const mushafcore::SurahNamesModel& surah : m_surahs)
        m_keys.push_back(searchKey(surah));
    rebuild();
    // Waits for the event loop so that the new rows can be laid out before scrolling. With this as
    // context, the call is dropped if the widget goes first.
    QTimer::singleShot(0, this, [this] { revealCurrent(); });
}

std::vector<int> QiyamSurahIndex::shownSurahs() const
{
    std::vector<int> shown;
    for (QiyamIndexRow* row : m_content->findChildren<QiyamIndexRow*>())
        shown.push_back(row->surah());
    std::sort(shown.begin(), shown.end());
    return shown;
}

void QiyamSurahIndex::pick(int surah)
{
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(surah);
}

void QiyamSurahIndex::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    clearLayout(m_contentLayout, LayoutWidgets::deleteNow);
    // Failure is tested first: after a failed first load the list is empty too, and would
    // otherwise look like one still loading.
    if (m_failed) {
        m_state = QStringLiteral("failed");
        ZorvaText* text = content_ui::text(t.qiyamIndexFailed(), ZorvaTextRole::BodyLarge);
        text->setAlignment(Qt::AlignHCenter);
        m_contentLayout->addWidget(text);
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Outlined, t.qiyamTryAgain());
        retry->setObjectName(QStringLiteral("qiyamIndexRetry"));
        // Queued, because load() can rebuild at once and delete the button while its own click is
        // still being handled.
        connect(retry, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), QStringLiteral("[qiyam] surah index")); },
                Qt::QueuedConnection);
        m_contentLayout->addWidget(retry, 0, Qt::AlignHCenter);
        m_contentLayout->addStretch(1);
        return;
    }
    if (m_surahs.empty()) {
        m_state = QStringLiteral("pending");
        m_contentLayout->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
        return;
    }
    const std::vector<int> found = matches(m_keys, m_field->text());
    if (found.empty()) {
        m_state = QStringLiteral("empty");
        ZorvaText* none = content_ui::text(t.qiyamIndexNoResults(), ZorvaTextRole::BodyLarge);
        none->setObjectName(QStringLiteral("qiyamIndexNoResults"));
        none->setAlignment(Qt::AlignHCenter);
        m_contentLayout->addWidget(none);
        m_contentLayout->addStretch(1);
        return;
    }
    m_state = QStringLiteral("list");
    const bool english = content_ui::english();
    for (const int i : found) {
        auto* row = new QiyamIndexRow(m_surahs[i], m_surahs[i].number == m_current, english);
        const int number = m_surahs[i].number;
        connect(row, &QAbstractButton::clicked, this, [this, number] { pick(number); });
        m_contentLayout->addWidget(row);
    }
    m_contentLayout->addStretch(1);
}

// Counts rows as in the full list, surah n being row n, and leaves two rows in sight above the
// current one: surah 36 starts at 35 * 60 = 2100 and the list scrolls to 33 * 60 = 1980. Surahs 1
// to 3 need no scrolling. For the last surahs the clamp stops at the end of the range.
void QiyamSurahIndex::revealCurrent()
{
    if (m_state != u"list" || m_current <= 3)
        return;
    // The scroll bar's maximum, read below, depends on the height of the content, so that is
    // brought up to date first.
    m_content->adjustSize();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(std::clamp((m_current - 3) * kRowHeight, 0, bar->maximum()));
}

QCoro::Task<std::optional<int>> showQiyamSurahIndex(QWidget* context, int currentSurah,
                                                    QiyamSurahIndex::SurahLoader loader)
{
    ZorvaDialogOptions options;
    options.maxWidth = QiyamSurahIndex::kMaxWidth;
    ZorvaDialog::Builder builder = [currentSurah, loader](ZorvaDialog& dialog) -> QWidget* {
        auto* index = new QiyamSurahIndex(currentSurah, loader);
        dialog.setInitialFocus(index->field());
        return index;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> picked = co_await std::move(showing);
    // The close button gives no value, while picking surah 36 arrives here as a variant holding
    // 36.
    if (!picked)
        co_return std::nullopt;
    co_return picked->toInt();
}

} // namespace zorva
