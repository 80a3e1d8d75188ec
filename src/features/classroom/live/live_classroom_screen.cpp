#include "features/classroom/live/live_classroom_screen.h"

#include "base/async.h"
#include "base_ui/readable_ink.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_opener.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/live/live_tasmee_screen.h"
#include "features/classroom/device_identity.h"
#include "features/content_status/content_ui.h"
#include "features/prayer_times/prayer_format.h"
#include "features/tasmee/tasmee_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/feature_unavailable.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSizePolicy>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zorva {
namespace {

constexpr int kLiveRoomIconSize = 22;
constexpr int kLiveRoomChipPaddingH = 12;
constexpr int kLiveRoomChipPaddingV = 6;
constexpr qint64 kLiveRoomMiB = 1024 * 1024;

bool liveRoomArabic() { return !classroomEnglish(); }

QString liveRoomTime(const QDateTime& time) { return formatTasmeeDate(time, liveRoomArabic()); }

// A rounded card around its layout.
class LiveRoomCard : public QWidget {
public:
    explicit LiveRoomCard(QWidget* parent = nullptr) : QWidget(parent)
    {
        column = new QVBoxLayout(this);
        column->setContentsMargins(LiveClassroomScreen::kCardPadding, LiveClassroomScreen::kCardPadding,
                                   LiveClassroomScreen::kCardPadding, LiveClassroomScreen::kCardPadding);
        column->setSpacing(8);
    }
    QVBoxLayout* column;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, LiveClassroomScreen::kCardRadius, scheme.surface, scheme.divider);
    }
};

// One address a student types, always left to right.
class LiveRoomChip : public QWidget {
public:
    LiveRoomChip(const QString& text, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kLiveRoomChipPaddingH, kLiveRoomChipPaddingV, kLiveRoomChipPaddingH, kLiveRoomChipPaddingV);
        ZorvaText* label = content_ui::text(text, ZorvaTextRole::TitleMedium, std::nullopt, this);
        label->setTextDirection(Qt::LeftToRight);
        label->setObjectName(u"liveRoomAddress"_qs);
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, 8, withOpacity(scheme.primary, 0.08), scheme.divider);
    }
};

// One row: a tinted icon, a title over a hint-coloured line, and what stands at its end.
QWidget* liveRoomLine(const QString& icon, const QColor& tint, const QString& title, ZorvaTextRole titleRole,
                      const QString& titleName, const QString& subtitle, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(LiveClassroomScreen::kGap);
    auto* mark = new ZorvaIconView(icon, kLiveRoomIconSize, row);
    mark->setColor(tint);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QWidget(row);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    ZorvaText* name = content_ui::text(title, titleRole, std::nullopt, texts);
    name->setObjectName(titleName);
    textColumn->addWidget(name);
    textColumn->addWidget(content_ui::text(subtitle, ZorvaTextRole::BodySmall, ZorvaScheme::of(*parent).hint, texts));
    layout->addWidget(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

// Rows of the full width, one under another, placed by hand. Under a layout each
// new row shown would lay the page out again at once, up to the window, and a row
// moving to the top would move every row through the layout; here a row shown lays
// out only itself, only rows whose place changed move, and the page hears of a new
// height once. The rows' heights are kept between changes: a new order of the
// same rows measures nothing.
class LiveRoomStack : public QWidget {
public:
    LiveRoomStack(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The rows, top first; every one is this stack's child.
    void setRows(std::vector<QWidget*> rows)
    {
        const bool sameRows = rows.size() == m_rows.size()
            && std::all_of(rows.begin(), rows.end(), [this](QWidget* row) { return m_heights.contains(row); });
        m_rows = std::move(rows);
        if (sameRows) {
            place();
            return;
        }
        remeasure();
    }

    QSize sizeHint() const override
    {
        if (!m_hint.isValid())
            m_hint = total(&QWidget::sizeHint);
        return m_hint;
    }
    QSize minimumSizeHint() const override { return total(&QWidget::minimumSizeHint); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = 0;
        int shown = 0;
        for (const QWidget* row : m_rows)
            if (!row->isHidden()) {
                height += width == this->width() ? heightOf(*row) : rowHeight(*row, width);
                ++shown;
            }
        return height + m_spacing * std::max(0, shown - 1);
    }

protected:
    bool event(QEvent* event) override
    {
        // A row's own size changed (a new text in it, say).
        if (event->type() == QEvent::LayoutRequest)
            remeasure();
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            m_heights.clear();
        place();
    }

private:
    // As tall as a column of the page would make it at that width.
    static int rowHeight(const QWidget& row, int width)
    {
        const int height = row.hasHeightForWidth() ? row.heightForWidth(width) : row.sizeHint().height();
        return std::clamp(height, row.minimumHeight(), row.maximumHeight());
    }

    // The row's height at the stack's width, measured once.
    int heightOf(const QWidget& row) const
    {
        const auto known = m_heights.constFind(&row);
        if (known != m_heights.constEnd())
            return *known;
        const int height = rowHeight(row, width());
        m_heights.insert(&row, height);
        return height;
    }

    QSize total(QSize (QWidget::*hint)() const) const
    {
        int width = 0;
        int height = 0;
        int shown = 0;
        for (const QWidget* row : m_rows)
            if (!row->isHidden()) {
                const QSize size = (row->*hint)();
                width = std::max(width, size.width());
                height += size.height();
                ++shown;
            }
        return QSize(width, height + m_spacing * std::max(0, shown - 1));
    }

    void place()
    {
        // Not laid out yet: the first width it is given places the rows.
        const int width = this->width();
        if (width <= 0)
            return;
        int y = 0;
        for (QWidget* row : m_rows) {
            if (row->isHidden())
                continue;
            const int height = heightOf(*row);
            const QRect at(0, y, width, height);
            if (row->geometry() != at)
                row->setGeometry(at);
            y += height + m_spacing;
        }
    }

    // Rows came, went or changed size: measured again, and the page told when the
    // stack's own size changed.
    void remeasure()
    {
        m_heights.clear();
        // Every row is known, shown or not, so that the same rows again are seen as such.
        for (const QWidget* row : m_rows)
            if (row->isHidden())
                m_heights.insert(row, 0);
        const QSize before = m_hint;
        m_hint = QSize();
        place();
        if (sizeHint() == before && (width() <= 0 || heightForWidth(width()) == height()))
            return;
        updateGeometry();
    }

    int m_spacing;
    std::vector<QWidget*> m_rows;
    mutable QHash<const QWidget*, int> m_heights;
    mutable QSize m_hint;
};

// Rows that follow a list: a row is made for an item not shown yet, brought up
// to date in place or made again when its item changed, dropped when its item
// went, and moved to the list's order; every other row stays the widget it was.
template <typename Item>
class LiveRoomRows {
public:
    using Key = std::function<QString(const Item&)>;
    using Make = std::function<QWidget*(const Item&)>;
    // Shows `now` in the row made for `was`; false: the row is made again.
    using Update = std::function<bool(QWidget* row, const Item& was, const Item& now)>;

    // The rows follow what `column` holds already.
    LiveRoomRows(QVBoxLayout* column, Key key, Make make)
        : m_column(column), m_first(column->count()), m_key(std::move(key)), m_make(std::move(make))
    {
    }

    // The rows are all `stack` holds.
    LiveRoomRows(LiveRoomStack* stack, Key key, Make make, Update update = {})
        : m_stack(stack), m_key(std::move(key)), m_make(std::move(make)), m_update(std::move(update))
    {
    }

    // True when a row was made or dropped.
    bool show(const std::vector<Item>& items)
    {
        QHash<QString, Row> old;
        for (Row& row : m_rows)
            old.insert(row.key, std::move(row));
        std::vector<Row> next;
        next.reserve(items.size());
        bool changed = false;
        for (const Item& item : items) {
            QString key = m_key(item);
            const auto at = old.find(key);
            if (at != old.end() && (at->item == item || (m_update && m_update(at->widget, at->item, item)))) {
                at->item = item;
                next.push_back(std::move(*at));
                old.erase(at);
                continue;
            }
            if (at != old.end()) {
                drop(at->widget);
                old.erase(at);
            }
            QWidget* made = m_make(item);
            // Shown at once, so that the list's size counts it from now on.
            made->show();
            next.push_back(Row{std::move(key), item, made});
            changed = true;
        }
        for (const Row& row : std::as_const(old))
            drop(row.widget);
        changed = changed || !old.isEmpty();
        m_rows = std::move(next);
        arrange();
        return changed;
    }

    // Every row goes, to be made again in the current colours.
    void clear()
    {
        for (const Row& row : m_rows)
            drop(row.widget);
        m_rows.clear();
        arrange();
    }

private:
    struct Row {
        QString key;
        Item item;
        QWidget* widget = nullptr;
    };

    void arrange()
    {
        if (m_stack) {
            std::vector<QWidget*> widgets;
            widgets.reserve(m_rows.size());
            for (const Row& row : m_rows)
                widgets.push_back(row.widget);
            m_stack->setRows(std::move(widgets));
            return;
        }
        for (int i = 0; i < int(m_rows.size()); ++i) {
            QWidget* widget = m_rows[size_t(i)].widget;
            const int at = m_column->indexOf(widget);
            if (at == m_first + i)
                continue;
            if (at < 0) {
                m_column->insertWidget(m_first + i, widget);
                continue;
            }
            // The row's layout item moves with the sizes it has worked out.
            m_column->insertItem(m_first + i, m_column->takeAt(at));
        }
    }

    // A click that caused the change may still be running inside the row.
    void drop(QWidget* widget)
    {
        if (m_column)
            m_column->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }

    QVBoxLayout* m_column = nullptr;
    int m_first = 0;
    LiveRoomStack* m_stack = nullptr;
    Key m_key;
    Make m_make;
    Update m_update;
    std::vector<Row> m_rows;
};

// What a student's card shows.
struct LiveRoomPresenceCard {
    QString studentId;
    QString studentName;
    QString machineName;
    qint64 submittedAtMillis = 0;
    bool operator==(const LiveRoomPresenceCard&) const = default;
};

} // namespace

// The code, the addresses with the port, and when the session ends by itself.
class LiveClassroomScreen::JoinCard : public LiveRoomCard {
public:
    explicit JoinCard(const LiveClassroomService& service, QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomJoinCard"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        column->addWidget(content_ui::text(l10n.liveRoomJoinTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        auto* code = new QLabel(codeText(service.code()), this);
        code->setTextFormat(Qt::PlainText);
        code->setLayoutDirection(Qt::LeftToRight);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont font = scheme.text(ZorvaTextRole::DisplaySmall).font();
        font.setPixelSize(kCodePixelSize);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacing);
        code->setFont(font);
        QPalette colours = code->palette();
        // Gold, deepened or lightened as far as it must be to read on the card as the
        // large text it is.
        colours.setColor(QPalette::WindowText,
                         ZorvaEduTheme::readableOn(ZorvaEduTheme::goldOn(palette()), scheme.surface, kLargeTextContrast));
        code->setPalette(colours);
        code->setObjectName(u"liveRoomCode"_qs);
        column->addWidget(code);
        const QStringList addresses = service.addresses();
        if (addresses.isEmpty()) {
            ZorvaText* none = content_ui::text(l10n.liveRoomNoAddress(), ZorvaTextRole::BodyMedium, scheme.error, this);
            none->setObjectName(u"liveRoomNoAddress"_qs);
            column->addWidget(none);
        } else {
            auto* chips = new QWidget(this);
            auto* flow = new ZorvaFlow(8, false, chips);
            const quint16 port = service.port().value_or(kFirewallPort);
            for (const QString& address : addresses)
                flow->addWidget(new LiveRoomChip(address + u":"_qs + QString::number(port), chips));
            column->addWidget(chips);
        }
        if (const std::optional<QDateTime> stops = service.stopsAt()) {
            // A time later today, written as every other clock of the program writes one.
            const QString at = formatClock(stops->toLocalTime(), liveRoomArabic() ? u"ar"_qs : u"en"_qs);
            ZorvaText* until = content_ui::text(fillIn(l10n.liveRoomStopsAt(), {{u"time", at}}),
                                                ZorvaTextRole::BodySmall, scheme.hint, this);
            until->setObjectName(u"liveRoomStopsAt"_qs);
            column->addWidget(until);
        }
    }
};

// The messages of the lesson, newest at the bottom; the field and the
// recipient stay in the page, so typing survives the list changing.
class LiveClassroomScreen::ChatPanel : public LiveRoomCard {
public:
    explicit ChatPanel(QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomChat"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        m_title = content_ui::text(l10n.liveRoomChatTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this);
        column->addWidget(m_title);
        m_none = content_ui::text(l10n.liveRoomNothingSaid(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint,
                                  this);
        m_none->setObjectName(u"liveRoomNothingSaid"_qs);
        column->addWidget(m_none);
        auto* lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(4);
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(u"liveRoomChatScroll"_qs);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidget(lines);
        // The card shows through: the list has no ground of its own.
        m_scroll->viewport()->setAutoFillBackground(false);
        lines->setAutoFillBackground(false);
        m_scroll->setMaximumHeight(kChatListMaxHeight);
        column->addWidget(m_scroll);
        QScrollBar* bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
            if (m_followNewest)
                bar->setValue(maximum);
        });
        // The teacher scrolled back to read: the list stays there until a new line comes.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { m_followNewest = false; });
        m_rows = std::make_unique<LiveRoomRows<ChatMessage>>(
            linesColumn, [](const ChatMessage& message) { return QString::number(message.id); },
            [this, lines](const ChatMessage& message) { return line(message, lines); });
    }

    void showMessages(const std::vector<ChatMessage>& messages)
    {
        m_none->setVisible(messages.empty());
        m_scroll->setVisible(!messages.empty());
        const qint64 newest = messages.empty() ? 0 : messages.back().id;
        if (!m_rows->show(messages))
            return;
        QWidget* lines = m_scroll->widget();
        m_scroll->setMinimumHeight(std::min(kChatListMaxHeight, lines->sizeHint().height()));
        if (newest == m_newest)
            return;
        m_newest = newest;
        // The newest message on view, now and as the list takes its new size.
        m_followNewest = true;
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    }

    // The lines go, to be made again in the current colours.
    void recolour()
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        m_none->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
        m_rows->clear();
        m_newest = -1;
    }

    void addRow(QWidget* row) { column->addWidget(row); }

private:
    ZorvaText* line(const ChatMessage& message, QWidget* lines) const
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        // Names and texts come from students' computers: plain spans, never markup.
        auto* line = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodyMedium), lines);
        line->setObjectName(u"liveRoomChatLine"_qs);
        line->setSpans({{message.senderName + u": "_qs, scheme.text(ZorvaTextRole::LabelLarge)},
                        {message.text, scheme.text(ZorvaTextRole::BodyMedium)},
                        {u"  "_qs + liveRoomTime(message.sentAt()),
                         tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)}});
        return line;
    }

    ZorvaText* m_title;
    ZorvaText* m_none;
    QScrollArea* m_scroll;
    std::unique_ptr<LiveRoomRows<ChatMessage>> m_rows;
    // The id of the newest line scrolled to.
    qint64 m_newest = -1;
    // The list keeps to its bottom while it grows.
    bool m_followNewest = false;
};

// What the students sent, newest first, and how much of the session's room it takes.
class LiveClassroomScreen::AttachmentsPanel : public LiveRoomCard {
public:
    explicit AttachmentsPanel(const LiveClassroomService& service, QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomFiles"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        column->addWidget(content_ui::text(l10n.liveRoomFilesTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        ZorvaText* kept = content_ui::text(
            fillIn(l10n.liveRoomFilesKept(),
                   {{u"mb", arabicDigits(service.attachmentBytes() / kLiveRoomMiB, liveRoomArabic())}}),
            ZorvaTextRole::BodySmall, scheme.hint, this);
        kept->setObjectName(u"liveRoomFilesKept"_qs);
        column->addWidget(kept);
        for (const ReceivedAttachment& file : service.attachments()) {
            column->addWidget(liveRoomLine(
                u"description"_qs, scheme.primary, file.fileName, ZorvaTextRole::BodyLarge, u"liveRoomFileName"_qs,
                file.studentName + classroomJoiner() + liveRoomTime(QDateTime::fromMSecsSinceEpoch(file.receivedAt)), nullptr,
                this));
        }
    }
};

// Who holds each roster name this session, and the way to free one.
class LiveClassroomScreen::SeatsPanel : public LiveRoomCard {
public:
    SeatsPanel(LiveClassroomScreen& screen, QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomSeats"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        column->addWidget(content_ui::text(l10n.liveRoomSeatsTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        m_hint = content_ui::text(l10n.liveRoomSeatsHint(), ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint, this);
        column->addWidget(m_hint);
        // A class joining takes sixty seats in a few seconds.
        auto* stack = new LiveRoomStack(column->spacing(), this);
        column->addWidget(stack);
        QPointer<LiveClassroomScreen> page(&screen);
        m_rows = std::make_unique<LiveRoomRows<LiveClassroomSeat>>(
            stack, [](const LiveClassroomSeat& seat) { return seat.studentId; },
            [this, stack, page](const LiveClassroomSeat& seat) {
                const AppLocalizations& l10n = AppLocalizations::of();
                auto* free = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveRoomFreeSeat(), u"person_remove"_qs);
                free->setObjectName(u"liveRoomFreeSeat"_qs);
                free->setAccessibleName(seat.studentName);
                const QString id = seat.studentId;
                connect(free, &QPushButton::clicked, this, [page, id] {
                    if (page)
                        fireAndForget(page->freeSeat(id), u"live classroom: free a seat"_qs);
                });
                return liveRoomLine(u"chair"_qs, ZorvaScheme::of(*this).primary, seat.studentName,
                                    ZorvaTextRole::BodyLarge, u"liveRoomSeatName"_qs,
                                    fillIn(l10n.liveRoomSeatFrom(), {{u"address", seat.peer}}), free, stack);
            });
    }

    void showSeats(const std::vector<LiveClassroomSeat>& seats)
    {
        setVisible(!seats.empty());
        m_rows->show(seats);
    }

    void recolour()
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        m_hint->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
        m_rows->clear();
    }

private:
    ZorvaText* m_hint;
    std::unique_ptr<LiveRoomRows<LiveClassroomSeat>> m_rows;
};

// A card for each connected student, most recently seen first. About three times
// a second a hello moves a card to the top or a hand-in changes one: the other
// cards stay where they are, and a card changed is changed in place.
class LiveClassroomScreen::PresenceTiles : public LiveRoomStack {
public:
    explicit PresenceTiles(QWidget* parent = nullptr) : LiveRoomStack(8, parent)
    {
        m_rows = std::make_unique<LiveRoomRows<LiveRoomPresenceCard>>(
            this, [](const LiveRoomPresenceCard& card) { return card.studentId; },
            [this](const LiveRoomPresenceCard& entry) { return card(entry); },
            [this](QWidget* row, const LiveRoomPresenceCard& was, const LiveRoomPresenceCard& now) {
                return update(row, was, now);
            });
    }

    void showPresent(const std::vector<ClassroomPresence>& present)
    {
        std::vector<LiveRoomPresenceCard> cards;
        cards.reserve(present.size());
        for (const ClassroomPresence& entry : present)
            cards.push_back({entry.studentId, entry.studentName, entry.machineName, entry.submittedAtMillis});
        m_rows->show(cards);
    }

    void recolour() { m_rows->clear(); }

private:
    // The mark and the state at the end: submitted or connected.
    struct Look {
        QString icon;
        QColor tint;
        QString state;
    };

    Look look(const LiveRoomPresenceCard& entry) const
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        if (entry.submittedAtMillis > 0)
            return {u"check_circle"_qs, ZorvaEduTheme::successOn(palette()),
                    fillIn(l10n.liveRoomSubmitted(),
                           {{u"time", liveRoomTime(QDateTime::fromMSecsSinceEpoch(entry.submittedAtMillis))}})};
        return {u"radio_button_checked"_qs, ZorvaScheme::of(*this).primary, l10n.liveRoomConnected()};
    }

    QWidget* card(const LiveRoomPresenceCard& entry)
    {
        const Look shown = look(entry);
        auto* card = new LiveRoomCard(this);
        card->setObjectName(u"liveRoomPresence"_qs);
        ZorvaText* state = content_ui::text(shown.state, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
        state->setObjectName(u"liveRoomPresenceState"_qs);
        card->column->addWidget(liveRoomLine(shown.icon, shown.tint, entry.studentName, ZorvaTextRole::TitleMedium,
                                             u"liveRoomPresenceName"_qs, entry.machineName, state, card));
        return card;
    }

    // The same student hands in work: the mark and the state change, the names stay.
    bool update(QWidget* row, const LiveRoomPresenceCard& was, const LiveRoomPresenceCard& now) const
    {
        auto* mark = row->findChild<ZorvaIconView*>();
        auto* state = row->findChild<ZorvaText*>(u"liveRoomPresenceState"_qs);
        if (!mark || !state || was.studentName != now.studentName || was.machineName != now.machineName)
            return false;
        const Look shown = look(now);
        mark->setName(shown.icon);
        mark->setColor(shown.tint);
        state->setText(shown.state);
        return true;
    }

    std::unique_ptr<LiveRoomRows<LiveRoomPresenceCard>> m_rows;
};

LiveClassroomOpeners liveClassroomOpeners()
{
    LiveClassroomOpeners openers;
    openers.queuePanel = [](LiveClassroomService& service, QWidget* parent) -> QWidget* {
        return new TasmeeQueuePanel(service, parent);
    };
    openers.gameHost = [](QWidget* context, LiveClassroomService& service) -> QCoro::Task<> {
        return openClassroomGameHost(context, service.game());
    };
    return openers;
}

QCoro::Task<void> openLiveClassroom(QWidget* context, ProfileManager& profiles)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LiveClassroomScreen(profiles, Clock::system(), LanServerOptions{}, {}, liveClassroomOpeners());
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"classroom-live"_qs);
    co_await std::move(shown);
}

LiveClassroomScreen::LiveClassroomScreen(ProfileManager& profiles, Clock& clock, LanServerOptions options,
                                         LiveClassroomService::IdentitySource identity, LiveClassroomOpeners openers,
                                         QWidget* parent)
    : ZorvaThemedWidget(parent), m_openers(std::move(openers))
{
    m_service = std::make_unique<LiveClassroomService>(profiles, clock, options, std::move(identity));
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, l10n.classroomLiveTitle());

    if (auto* back = findChild<QAbstractButton*>(u"pageBack"_qs)) {
        // A running session is not ended by a stray click: the teacher is asked.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        connect(back, &QAbstractButton::clicked, this, [this] { fireAndForget(content_ui::withoutAnswer(leave()), u"live classroom"_qs); });
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(kGap);
    ZorvaText* intro = content_ui::text(l10n.liveRoomIntro(), ZorvaTextRole::BodyMedium, std::nullopt, body);
    m_hints << intro;
    column->addWidget(intro);
    m_top = new ZorvaBodySlot(body);
    column->addWidget(m_top);
    m_errorText = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, body);
    m_errorText->setObjectName(u"liveRoomError"_qs);
    column->addWidget(m_errorText);
    m_sessionButton = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.liveRoomStart(), u"play_arrow"_qs, body);
    m_sessionButton->setObjectName(u"liveRoomSession"_qs);
    connect(m_sessionButton, &QPushButton::clicked, this, [this] { fireAndForget(toggle(), u"live classroom"_qs); });
    column->addWidget(m_sessionButton, 0, Qt::AlignLeading);

    m_running = new QWidget(body);
    auto* running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(kGap);
    m_gameButton = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.liveRoomGame(), u"sports_esports"_qs, m_running);
    m_gameButton->setObjectName(u"liveRoomGame"_qs);
    connect(m_gameButton, &QPushButton::clicked, this, [this] {
        if (m_openers.gameHost)
            fireAndForget(m_openers.gameHost(this, *m_service), u"live classroom: game"_qs);
        else
            fireAndForget(showFeatureUnavailable(this, AppLocalizations::of().liveRoomGame()), u"live classroom"_qs);
    });
    running->addWidget(m_gameButton, 0, Qt::AlignLeading);
    if (m_openers.queuePanel) {
        m_queuePanel = m_openers.queuePanel(*m_service, m_running);
        if (m_queuePanel)
            running->addWidget(m_queuePanel);
    }

    m_chat = new ChatPanel(m_running);
    auto* sendRow = new QWidget(m_chat);
    auto* flow = new ZorvaFlow(8, false, sendRow);
    auto* recipientBox = new QWidget(sendRow);
    auto* recipientColumn = new QVBoxLayout(recipientBox);
    recipientColumn->setContentsMargins(0, 0, 0, 0);
    recipientColumn->setSpacing(2);
    recipientColumn->addWidget(content_ui::text(l10n.liveRoomTo(), ZorvaTextRole::LabelMedium, std::nullopt, recipientBox));
    m_recipient = new QComboBox(recipientBox);
    m_recipient->setObjectName(u"liveRoomRecipient"_qs);
    m_recipient->setFixedWidth(kRecipientWidth);
    recipientColumn->addWidget(m_recipient);
    flow->addWidget(recipientBox);
    m_chatField = new QLineEdit(sendRow);
    m_chatField->setObjectName(u"liveRoomChatField"_qs);
    m_chatField->setPlaceholderText(l10n.liveRoomWriteMessage());
    m_chatField->setFixedWidth(kMessageFieldWidth);
    connect(m_chatField, &QLineEdit::returnPressed, this, &LiveClassroomScreen::sendChat);
    flow->addWidget(m_chatField);
    auto* send = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), u"send"_qs, sendRow);
    send->setObjectName(u"liveRoomChatSend"_qs);
    send->setToolTip(l10n.liveRoomSend());
    send->setAccessibleName(l10n.liveRoomSend());
    connect(send, &QPushButton::clicked, this, &LiveClassroomScreen::sendChat);
    flow->addWidget(send);
    m_chat->addRow(sendRow);
    m_devices = new ZorvaBodySlot(m_running);
    running->addWidget(m_devices);
    running->addWidget(m_chat);
    m_files = new ZorvaBodySlot(m_running);
    running->addWidget(m_files);
    m_seats = new SeatsPanel(*this, m_running);
    running->addWidget(m_seats);
    m_presence = new ZorvaBodySlot(m_running);
    running->addWidget(m_presence);
    m_tiles = new PresenceTiles(m_running);
    running->addWidget(m_tiles);
    column->addWidget(m_running);

    m_firewall = content_ui::text(
        fillIn(l10n.liveRoomFirewall(), {{u"port", arabicDigits(kFirewallPort, liveRoomArabic())}}),
        ZorvaTextRole::BodySmall, std::nullopt, body);
    m_firewall->setObjectName(u"liveRoomFirewall"_qs);
    m_hints << m_firewall;
    column->addWidget(m_firewall);
    column->addStretch(1);
    slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)));

    // A class of students polling changes the service many times a second: the
    // page follows once a turn, and only in the parts that changed.
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(0);
    connect(&m_refreshSoon, &QTimer::timeout, this, &LiveClassroomScreen::refresh);
    connect(m_service.get(), &Observable::changed, &m_refreshSoon, qOverload<>(&QTimer::start));
    restyle();
}

LiveClassroomScreen::~LiveClassroomScreen()
{
    // The queue panel watches the service: it goes first.
    delete m_queuePanel;
    m_queuePanel = nullptr;
    // What watches the session's game goes with this page: the game's host screen
    // above it when the window closes. Ending the session tells it nothing, so
    // nothing is built again into a window being taken apart.
    m_service->game().dispose();
    m_service->stop();
}

QString LiveClassroomScreen::codeText(const std::optional<QString>& code)
{
    bool ok = false;
    const qint64 value = code ? code->trimmed().toLongLong(&ok) : 0;
    const QString digits = QString::number(ok && value > 0 ? value : 0).rightJustified(kCodeDigits, u'0');
    return arabicDigits(digits, liveRoomArabic());
}

QCoro::Task<> LiveClassroomScreen::toggle()
{
    if (m_busy)
        co_return;
    QPointer<LiveClassroomScreen> alive(this);
    m_busy = true;
    m_error.reset();
    refresh();
    try {
        if (m_service->isRunning()) {
            m_service->stop();
        } else {
            QCoro::Task<> starting = m_service->start();
            co_await std::move(starting);
        }
    } catch (const DeviceIdentityUnavailable& locked) {
        qDebug().noquote() << "live classroom:" << locked.what();
        if (alive)
            m_error = AppLocalizations::of().classroomKeyLocked();
    } catch (const std::exception& failure) {
        if (alive)
            m_error = QString::fromUtf8(failure.what());
    }
    if (!alive)
        co_return;
    m_busy = false;
    refresh();
}

void LiveClassroomScreen::sendChat()
{
    const QString recipient = m_recipient->currentIndex() >= 0 ? m_recipient->currentData().toString() : QString();
    const QString text = m_chatField->text();
    m_chatField->clear();
    if (m_service->isRunning())
        m_service->say(text, recipient);
}

QCoro::Task<> LiveClassroomScreen::freeSeat(QString studentId)
{
    QString name;
    QString address;
    for (const LiveClassroomSeat& seat : m_service->seats())
        if (seat.studentId == studentId) {
            name = seat.studentName;
            address = seat.peer;
        }
    if (name.isEmpty() && address.isEmpty())
        co_return;
    QPointer<LiveClassroomScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking = classroomConfirm(
        this, fillIn(l10n.liveRoomFreeSeatBody(), {{u"name", name}, {u"address", address}}), l10n.liveRoomFreeSeat(),
        l10n.liveRoomFreeSeatTitle());
    const bool yes = co_await std::move(asking);
    if (yes && alive)
        m_service->freeSeat(studentId);
}

QCoro::Task<bool> LiveClassroomScreen::leave()
{
    if (m_leaving)
        co_return false;
    QPointer<LiveClassroomScreen> alive(this);
    if (m_service->isRunning()) {
        m_leaving = true;
        const AppLocalizations& l10n = AppLocalizations::of();
        QCoro::Task<bool> asking =
            classroomConfirm(this, l10n.liveRoomLeaveBody(), l10n.liveRoomEnd(), l10n.liveRoomLeaveTitle());
        const bool yes = co_await std::move(asking);
        if (!alive)
            co_return false;
        m_leaving = false;
        if (!yes)
            co_return false;
    }
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
    co_return true;
}

void LiveClassroomScreen::refreshRecipients(const std::vector<ClassroomPresence>& present)
{
    // The chosen student stays chosen while away: messages still go to that id.
    const QString chosen = m_recipient->currentIndex() >= 0 ? m_recipient->currentData().toString() : QString();
    const QString chosenName = m_recipient->currentText();
    std::vector<std::pair<QString, QString>> items{{AppLocalizations::of().liveRoomWholeClass(), QString()}};
    bool seen = chosen.isEmpty();
    for (const ClassroomPresence& entry : present) {
        items.emplace_back(entry.studentName, entry.studentId);
        seen = seen || entry.studentId == chosen;
    }
    if (!seen)
        items.emplace_back(chosenName, chosen);
    bool same = m_recipient->count() == int(items.size());
    for (int i = 0; same && i < int(items.size()); ++i)
        same = m_recipient->itemText(i) == items[size_t(i)].first
            && m_recipient->itemData(i).toString() == items[size_t(i)].second;
    if (same)
        return;
    QSignalBlocker quiet(m_recipient);
    m_recipient->clear();
    for (const auto& [name, id] : items)
        m_recipient->addItem(name, id);
    m_recipient->setCurrentIndex(std::max(0, m_recipient->findData(chosen)));
}

void LiveClassroomScreen::refreshTop(const std::vector<ClassroomPresence>& present)
{
    // The code, the addresses and the end stay for the session, and the part is
    // made again only when one of them changed; the counts move in place.
    const QString shown = m_service->code().value_or(QString()) + u'\n' + m_service->addresses().join(u' ') + u'\n'
        + (m_service->stopsAt() ? m_service->stopsAt()->toString(Qt::ISODateWithMs) : QString()) + u'\n'
        + QString::number(int(m_service->isGuessed()));
    const QString connected = arabicDigits(qint64(present.size()), liveRoomArabic());
    const QString received = arabicDigits(m_service->received(), liveRoomArabic());
    if (shown == m_shownTop && m_top->body() && m_stats) {
        m_stats->setValue(0, connected);
        m_stats->setValue(1, received);
        return;
    }
    m_shownTop = shown;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(kGap);
    topColumn->addWidget(new JoinCard(*m_service, top));
    if (m_service->isGuessed()) {
        auto* warning = new LiveRoomCard(top);
        warning->setObjectName(u"liveRoomGuessWarning"_qs);
        auto* row = new QHBoxLayout;
        row->setSpacing(kGap);
        auto* mark = new ZorvaIconView(u"gpp_maybe"_qs, kLiveRoomIconSize, warning);
        mark->setColor(ZorvaEduTheme::amberOn(palette()));
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(content_ui::text(l10n.liveRoomManyWrongCodes(), ZorvaTextRole::BodyMedium, std::nullopt, warning),
                       1);
        warning->column->addLayout(row);
        topColumn->addWidget(warning);
    }
    auto* stats = new ZorvaStatStrip(
        {{connected, l10n.liveRoomConnected(), scheme.primary},
         {received, l10n.liveRoomReceived(), ZorvaEduTheme::successOn(palette())}}, std::nullopt, top);
    stats->setObjectName(u"liveRoomStats"_qs);
    topColumn->addWidget(stats);
    m_stats = stats;
    m_top->setBody(top);
}

void LiveClassroomScreen::refreshDevices()
{
    std::vector<LiveClassroomNewDevice> devices = m_service->newDevices();
    if (m_shownDevices == devices)
        return;
    m_shownDevices = devices;
    if (devices.empty()) {
        m_devices->setBody(nullptr);
        return;
    }
    std::vector<ClassroomDeviceRow> rows;
    for (const LiveClassroomNewDevice& device : devices)
        rows.push_back({device.studentId, device.studentName, device.publicKeyHex, device.signer});
    LiveClassroomService* service = m_service.get();
    QPointer<LiveClassroomService> guard(service);
    ClassroomDevicesPanel::Answer answer = [guard](ClassroomDeviceRow row, bool trusted) -> QCoro::Task<> {
        if (!guard)
            co_return;
        QCoro::Task<> answering = trusted ? guard->trustDevice(row.studentId, row.publicKeyHex)
                                          : guard->refuseDevice(row.studentId, row.publicKeyHex);
        co_await std::move(answering);
    };
    m_devices->setBody(new ClassroomDevicesPanel(std::move(rows), std::move(answer)));
}

void LiveClassroomScreen::refreshPresence(const std::vector<ClassroomPresence>& present, bool seatsTaken)
{
    // Nobody has joined only while no name is taken either: a student who joined
    // and went quiet still holds a seat above.
    const PresenceShown shown =
        !present.empty() ? PresenceShown::tiles : (seatsTaken ? PresenceShown::none : PresenceShown::nobody);
    m_tiles->showPresent(present);
    m_tiles->setVisible(shown == PresenceShown::tiles);
    if (shown == m_shownPresence)
        return;
    m_shownPresence = shown;
    const AppLocalizations& l10n = AppLocalizations::of();
    m_presence->setBody(shown == PresenceShown::nobody
                            ? new ClassroomEmptyState(l10n.liveRoomNobodyHint(), u"devices"_qs, l10n.liveRoomNobodyTitle())
                            : nullptr);
}

void LiveClassroomScreen::refresh()
{
    m_refreshSoon.stop();
    ++m_refreshes;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool running = m_service->isRunning();
    const std::vector<ClassroomPresence> present = running ? m_service->presence() : std::vector<ClassroomPresence>{};

    if (running) {
        refreshTop(present);
    } else {
        m_shownTop.clear();
        m_top->setBody(nullptr);
    }

    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.error));
    m_errorText->setVisible(m_error.has_value());
    m_sessionButton->setText(running ? l10n.liveRoomEnd() : l10n.liveRoomStart());
    m_sessionButton->setIconName(running ? u"stop"_qs : u"play_arrow"_qs);
    m_sessionButton->setEnabled(!m_busy);

    m_running->setVisible(running);
    if (!running)
        return;
    m_chat->showMessages(m_service->messages());
    refreshRecipients(present);
    const std::pair<std::vector<ReceivedAttachment>, qint64> files{m_service->attachments(),
                                                                    m_service->attachmentBytes()};
    if (m_shownFiles != files) {
        m_shownFiles = files;
        m_files->setBody(files.first.empty() ? nullptr : new AttachmentsPanel(*m_service));
    }
    const std::vector<LiveClassroomSeat> seats = m_service->seats();
    m_seats->showSeats(seats);
    refreshDevices();
    refreshPresence(present, !seats.empty());
}

void LiveClassroomScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    for (ZorvaText* hint : m_hints)
        hint->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
    m_firewall->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    // Every part is made again in the new colours.
    m_chat->recolour();
    m_seats->recolour();
    m_tiles->recolour();
    m_shownTop.clear();
    m_shownFiles.reset();
    m_shownDevices.reset();
    m_shownPresence = PresenceShown::unset;
    refresh();
}

} // namespace zorva
