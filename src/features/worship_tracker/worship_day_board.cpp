/*
 * Lays out one day's worships as a board of cards and reports the user's taps through the onChange
 * callback. The board's constructor sorts the plan's items into groups by id, works out from the
 * day's counts which are done, and builds a card for each group that isn't empty. The widgets hold
 * no state that a tap changes: a tap sends the new count out, and the new state appears when a
 * board is built again from fresh counts. So that such a rebuild doesn't cut animations short,
 * tiles, chips, marks and cards write what they show into a shared WorshipBoardLooks map, under
 * keys that start with the day, and their successors carry on from there. The count dialog at the
 * end is the way to set a number directly for a worship done several times a day.
 */
#include "features/worship_tracker/worship_day_board.h"

#include "features/content_status/content_ui.h"
#include "features/worship_tracker/worship_labels.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

const AppLocalizations& boardTexts() { return AppLocalizations::of(); }

// Swaps each {name} in a translated text for its value, so translators may put the placeholders in
// any order: "{read} / {goal}" with read 3 and goal 10 becomes "3 / 10". The pairs are applied one
// after another, so a value that itself held a later placeholder would be filled in too. A name
// the text lacks changes nothing.
QString boardFilled(QString text, std::initializer_list<std::pair<const char*, QString>> args)
{
    for (const auto& [name, value] : args)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return text;
}

// Falls back to the icon when no asset is named or its picture comes back null; the tint colours
// the icon, not the picture. The widget returned has no parent yet, so the caller must place it in
// one.
QWidget* worshipPictureOrIcon(const QString& asset, const QString& icon, int size, const QColor& tint)
{
    const QImage picture = asset.isEmpty() ? QImage() : AppPictures::picture(asset);
    if (!picture.isNull()) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        label->setFixedSize(size, size);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    auto* view = new ZorvaIconView(icon, size);
    view->setColor(tint);
    return view;
}

// A round badge in a tint of the primary colour holding a picture or an icon.
class WorshipRoundBadge : public QWidget {
public:
    // Places the inner widget by hand, with no layout, which works because the badge's size is
    // fixed: a 26 px icon in a 44 px badge sits at (44 - 26) / 2 = 9. A plain widget without a
    // layout has no valid size hint, so its present size is used instead.
    WorshipRoundBadge(QWidget* inner, int size, std::optional<QColor> fill = std::nullopt) : m_fill(fill)
    {
        setFixedSize(size, size);
        inner->setParent(this);
        const QSize own = inner->sizeHint().isValid() ? inner->sizeHint() : inner->size();
        inner->setGeometry((size - own.width()) / 2, (size - own.height()) / 2, own.width(), own.height());
        // Lets a press on the picture fall through to the badge; the prayer tile does the same for
        // the badge, so that the press ends at the button.
        inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The scheme is read at paint time, so a repaint after a theme change picks up the new
        // colours.
        p.setBrush(m_fill.value_or(withOpacity(ZorvaScheme::of(*this).primary, 0.12)));
        p.drawEllipse(rect());
    }

private:
    std::optional<QColor> m_fill;
};

// One prayer of the prayer row: a round badge with a check or the prayer's picture, the name under it.
class WorshipPrayerTile : public QAbstractButton {
public:
    // The background fades in or out over this time when the prayer is ticked or unticked.
    static constexpr int kBackgroundMs = 200;

    // `looks`/`key`: where the board keeps what this prayer showed across its rebuilds.
    WorshipPrayerTile(const QString& id, const QString& name, bool done, std::function<void()> tap,
                      std::shared_ptr<WorshipBoardLooks> looks, QString key)
        : m_done(done), m_looks(std::move(looks)), m_key(std::move(key)), m_background(kBackgroundMs, done ? 1.0 : 0.0, [this] {
              // Records each step of the fade, not just its end, so a tile rebuilt halfway through
              // can start from the value last seen.
              if (m_looks)
                  m_looks->shown[m_key] = m_background.value();
              update();
          })
    {
        // Compares what the last tile under this key showed with what this one should show. If a
        // fade to 1 was cut off at 0.4, this tile jumps to 0.4 and moves on to 1 rather than
        // starting again from 0.
        if (m_looks) {
            const double target = done ? 1.0 : 0.0;
            const auto before = m_looks->shown.constFind(m_key);
            if (before != m_looks->shown.constEnd() && *before != target) {
                m_background.jumpTo(*before);
                m_background.moveTo(target);
            } else {
                // First showing, or nothing changed: no fade, but the value is noted so that the
                // next rebuild has something to compare with.
                m_looks->shown[m_key] = target;
            }
        }
        setObjectName(u"prayer-"_qs + id);
        setText(name);
        setCheckable(true);
        setChecked(done);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(2, 6, 2, 6);
        column->setSpacing(6);
        const QColor primary = ZorvaScheme::of(*this).primary;
        // A done prayer shows a check, another one its picture. The file names follow the ids
        // except for two: fajr uses midnight.png and dhuhr uses duhr.png. The cast gives both
        // branches of the conditional the same type.
        QWidget* inner = done ? static_cast<QWidget*>(new ZorvaIconView(u"check"_qs, 26))
                              : worshipPictureOrIcon(QStringLiteral("assets/icons/prayers/%1.png")
                                                  .arg(id == u"fajr" ? u"midnight"_qs : id == u"dhuhr" ? u"duhr"_qs : id),
                                              u"mosque"_qs, 26, primary);
        // Recolours the check alone, since it lies on a solid primary badge. A fallback mosque
        // icon keeps the primary tint, which would be lost on the pale badge if it took onPrimary.
        if (auto* icon = dynamic_cast<ZorvaIconView*>(inner); icon && done)
            icon->setColor(ZorvaScheme::of(*this).onPrimary);
        auto* badge = new WorshipRoundBadge(inner, 44, done ? std::optional<QColor>(primary) : std::nullopt);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(badge, 0, Qt::AlignHCenter);
        ZorvaText* label = worship_ui::text(name, int(ZorvaTextRole::LabelMedium));
        label->setAlignment(Qt::AlignHCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
        // A checkable button flips its own state before it emits clicked. Setting it back keeps
        // the tile true to the counts until a rebuild brings the new ones; setChecked emits no
        // clicked, so this doesn't loop.
        connect(this, &QAbstractButton::clicked, this, [this, tap] {
            setChecked(m_done);
            tap();
        });
    }

protected:
    // Replaces the button's drawing altogether, so the text and checked state set above aren't
    // drawn here; the child label and badge show them. What is painted is the faint background, at
    // most 8% primary when the fade is complete.
    void paintEvent(QPaintEvent*) override
    {
        const double shown = std::clamp(m_background.value(), 0.0, 1.0);
        if (shown <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZorvaScheme::of(*this).primary, 0.08 * shown));
        p.drawRoundedRect(rect(), 12, 12);
    }

private:
    bool m_done;
    // These two must stay declared before the tween: members are initialised in this order, and
    // the tween's callback reads both.
    std::shared_ptr<WorshipBoardLooks> m_looks;
    QString m_key;
    ZorvaTween<double> m_background;
};

// A filled bar of a share 0..1 over a faint track.
class WorshipShareBar : public QWidget {
public:
    // The clamp keeps a share above 1 inside the track: 30 pages of a goal of 20 gives 1.5 and a
    // full bar.
    WorshipShareBar(double share, int height) : m_share(std::clamp(share, 0.0, 1.0)) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ZorvaScheme::of(*this).primary;
        // Half the height as the corner radius gives the track round ends.
        const double r = height() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(primary, 0.14));
        p.drawRoundedRect(rect(), r, r);
        if (m_share <= 0)
            return;
        // The filled part starts at the reading side. In a bar 200 wide with a share of 0.25 it
        // covers 0 to 50, and in a right-to-left layout moveRight shifts it to 150 to 200.
        QRectF fill(0, 0, width() * m_share, height());
        if (layoutDirection() == Qt::RightToLeft)
            fill.moveRight(width());
        p.setBrush(primary);
        p.drawRoundedRect(fill, r, r);
    }

private:
    double m_share;
};

// The tick or the counting ring of one of the user's own worships.
class WorshipCountMark : public QWidget {
public:
    // `looks`/`key`: where the board keeps what this mark showed across its rebuilds.
    WorshipCountMark(int count, int target, std::shared_ptr<WorshipBoardLooks> looks, QString key)
        : m_count(count), m_target(target), m_looks(std::move(looks)), m_key(std::move(key)),
          m_tick(WorshipChip::kTickMs, count >= target ? 1.0 : 0.0, [this] { keep(); }),
          m_check(WorshipChip::kCheckMs, count >= target ? 1.0 : 0.0, [this] { keep(); }, QEasingCurve::OutElastic)
    {
        setFixedSize(36, 36);
        // With nowhere to look up an earlier state, both tweens stay at the end values they were
        // built with.
        if (!m_looks)
            return;
        // The row before this one showed another state: the tick and the check move on from it.
        const double goal = count >= m_target ? 1.0 : 0.0;
        // A missing entry counts as the goal itself, so a mark shown for the first time doesn't
        // animate. The tick and the check are stored apart because they run for their own times
        // and on different curves, and a rebuild can catch them at different points.
        const double tick = m_looks->shown.value(m_key + u"/tick"_qs, goal);
        const double check = m_looks->shown.value(m_key + u"/check"_qs, goal);
        if (tick != goal || check != goal) {
            m_tick.jumpTo(tick);
            m_check.jumpTo(check);
            m_tick.moveTo(goal);
            m_check.moveTo(goal);
        }
        // Stores the starting values even when nothing moves, so the next mark under this key can
        // tell whether the state changed.
        keep();
    }

protected:
    // Draws one of two looks. A worship done once a day, or one that has reached its target, gets
    // a circle with a check; one still being counted gets a ring with its number. A counted
    // worship that drops below its target therefore changes to the ring at once, without a fade.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        // Leaves 3 px on each side for the pens, which draw half their width outside the ellipse.
        // The circle is 30 px across in the 36 px mark.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        const bool done = m_count >= m_target;
        if (m_target < 2 || done) {
            const double tick = std::clamp(m_tick.value(), 0.0, 1.0);
            // The outline fades out as the fill fades in, and at full tick the pen is gone.
            p.setPen(tick < 1 ? QPen(withOpacity(scheme.divider, 1 - tick), 2) : QPen(Qt::NoPen));
            p.setBrush(withOpacity(scheme.primary, tick));
            p.drawEllipse(r);
            // Left unclamped on purpose of the elastic curve: it swings past its end value, so the
            // mark briefly grows beyond full size. On the way back to 0 it can dip below it, and
            // the test underneath skips drawing then, as a negative scale would turn the mark
            // over.
            const double check = m_check.value();
            if (check > 0) {
                // The check mark grows from the circle's centre.
                p.translate(r.center());
                p.scale(check, check);
                p.translate(-r.center());
                QPen mark(scheme.onPrimary, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.setPen(mark);
                p.setBrush(Qt::NoBrush);
                QPainterPath path;
                // The three points are shares of the circle, so the mark follows its size. With
                // the circle from 3 to 33 they are about (11.4, 18), (16.2, 22.8) and (25.2,
                // 12.6).
                path.moveTo(r.left() + r.width() * 0.28, r.center().y());
                path.lineTo(r.left() + r.width() * 0.44, r.center().y() + r.height() * 0.16);
                path.lineTo(r.right() - r.width() * 0.26, r.top() + r.height() * 0.32);
                p.drawPath(path);
            }
            return;
        }
        p.setPen(QPen(withOpacity(scheme.primary, 0.18), 3));
        p.drawEllipse(r);
        p.setPen(QPen(scheme.primary, 3, Qt::SolidLine, Qt::RoundCap));
        // The target is at least 2 on this path, so there is no division by zero.
        const double share = std::clamp(double(m_count) / m_target, 0.0, 1.0);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90 * 16 puts the start at the top, and the minus sign makes the ring fill
        // clockwise: 1 of 4 gives -1440, a quarter turn.
        p.drawArc(r, 90 * 16, int(-share * 360 * 16));
        p.setPen(scheme.ink);
        p.drawText(rect(), Qt::AlignCenter, worship_ui::digits(m_count));
    }

private:
    // Called on steps of either tween. It saves both values together and asks for a repaint, so
    // the stored pair matches what is drawn next.
    void keep()
    {
        if (m_looks) {
            m_looks->shown[m_key + u"/tick"_qs] = m_tick.value();
            m_looks->shown[m_key + u"/check"_qs] = m_check.value();
        }
        update();
    }

    int m_count;
    int m_target;
    // Declared ahead of the tweens, whose callbacks go through keep() and read the map and the
    // key.
    std::shared_ptr<WorshipBoardLooks> m_looks;
    QString m_key;
    ZorvaTween<double> m_tick;
    ZorvaTween<double> m_check;
};

// A coroutine of its own: the row that asked may be rebuilt while the dialog is open.
QCoro::Task<> askWorshipCount(QPointer<QWidget> anchor, WorshipCountSetter onChange, QString id, int count, int target)
{
    // The parameters are taken by value, so the id, the numbers and the callback live on in the
    // coroutine even if the row is deleted during the wait. The anchor is a QPointer, which turns
    // null when its widget goes.
    const std::optional<int> chosen = co_await showWorshipCountDialog(anchor, count, target);
    // Tests whether there is an answer, not whether it is non-zero: a reset returns 0 and must be
    // passed on, while a cancel returns none and changes nothing.
    if (chosen)
        onChange(id, *chosen);
}

// Stacks an optional caption over a flowing row of chips. The fasts and the daily portion pass an
// empty caption, as their card's title already says what the chips are. The box returned has no
// parent until the caller adds it to a layout.
QWidget* worshipChipGroup(const QString& caption, const QList<QWidget*>& chips)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!caption.isEmpty())
        column->addWidget(worship_ui::text(caption, int(ZorvaTextRole::LabelLarge), ZorvaScheme::of(*box).hint));
    auto* flowBox = new QWidget;
    auto* flow = new ZorvaFlow(8, false, flowBox);
    for (QWidget* chip : chips)
        flow->addWidget(chip);
    column->addWidget(flowBox);
    return box;
}

} // namespace

// --- card ---

WorshipBoardCard::WorshipBoardCard(const QString& title, int done, int total, QWidget* body, const QString& icon,
                                   const QString& iconAsset, const QString& note, QWidget* parent)
    : QWidget(parent), m_title(title), m_done(done), m_total(total),
      m_doneLook(kDoneMs, isComplete() ? 1.0 : 0.0, [this] {
          // Until keepLookIn has handed over the map, a step of the fade has nowhere to be stored
          // and just repaints.
          if (m_looks)
              m_looks->shown[m_lookKey] = m_doneLook.value();
          update();
      }, QEasingCurve::OutCubic)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    const QColor primary = ZorvaScheme::of(*this).primary;
    header->addWidget(new WorshipRoundBadge(worshipPictureOrIcon(iconAsset, icon, 22, primary), 40), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    ZorvaText* heading = worship_ui::text(title, int(ZorvaTextRole::TitleMedium));
    heading->setObjectName(u"boardCardTitle"_qs);
    heading->setAccessibleName(title);
    // A screen reader moves from card to card by its headings.
    markAccessibleHeading(heading);
    titles->addWidget(heading);
    if (!note.isEmpty())
        titles->addWidget(worship_ui::text(note, int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint));
    header->addLayout(titles, 1);
    // The header is settled here once, with either a gold check or the count. A change in the
    // counts needs a new card, and the fade between the two is left to the background.
    if (isComplete()) {
        auto* check = new ZorvaIconView(u"check_circle"_qs, 26);
        check->setColor(ZorvaEduTheme::goldOn(palette()));
        check->setAccessibleName(AppLocalizations::of().worshipDone());
        check->setObjectName(u"cardDone"_qs);
        header->addWidget(check, 0, Qt::AlignTop);
    } else {
        ZorvaText* count = worship_ui::text(countText(), int(ZorvaTextRole::LabelLarge));
        count->setObjectName(u"cardCount"_qs);
        header->addWidget(count, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    // Adding the body to the layout makes the card its parent, so the body is deleted along with
    // the card.
    column->addWidget(body);
}

// Joins the card to the shared looks after it has been built; the board calls this once its list
// of cards is complete. With no map the card stays at the look it was built with.
void WorshipBoardCard::keepLookIn(std::shared_ptr<WorshipBoardLooks> looks, const QString& key)
{
    // Both are set before the tween is moved, because its callback writes through them.
    m_looks = std::move(looks);
    m_lookKey = key;
    if (!m_looks)
        return;
    const double target = isComplete() ? 1.0 : 0.0;
    const auto before = m_looks->shown.constFind(key);
    if (before != m_looks->shown.constEnd() && *before != target) {
        // The card before this one showed another look: fade from it.
        m_doneLook.jumpTo(*before);
        m_doneLook.moveTo(target);
    } else {
        // Nothing to fade from, or the same look as before: note it for the card that follows.
        m_looks->shown[key] = target;
    }
}

// Gives a text such as "2 / 5" in the app's digits, and an empty one for a complete card, whose
// header shows the check instead.
QString WorshipBoardCard::countText() const
{
    if (isComplete())
        return QString();
    return worship_ui::digits(m_done) + u" / "_qs + worship_ui::digits(m_total);
}

// Blends from the plain to the finished look by the fade's share: the surface takes on up to 8% of
// the primary colour, while the border goes from the divider colour all the way to primary.
void WorshipBoardCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const double done = std::clamp(doneShare(), 0.0, 1.0);
    content_ui::paintCard(*this, 16, ZorvaEduTheme::mix(scheme.surface, scheme.primary, 0.08 * done),
                          zorvaTweenMix(scheme.divider, scheme.primary, done));
}

// --- board ---

WorshipDayBoard::WorshipDayBoard(const WorshipDayContext& day, const WorshipPlan& plan, const WorshipDayLog& counts,
                                 bool female, const WorshipWird& wird, WorshipCountSetter onChange, QWidget* fastBadge,
                                 std::shared_ptr<WorshipBoardLooks> looks, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"worshipDayBoard"_qs);
    const AppLocalizations& t = boardTexts();
    const bool arabic = worship_ui::arabic();
    // Fixed worships are looked up by id in the map; the user's own are also gathered in a list,
    // which keeps them in the plan's order.
    std::map<QString, WorshipPlanItem> byId;
    std::vector<WorshipPlanItem> customs;
    for (const WorshipPlanItem& item : worshipPlanItems(plan)) {
        byId[item.id] = item;
        if (item.kind == WorshipKind::custom)
            customs.push_back(item);
    }
    // Returns the items in the order of the ids given here, whatever the plan's order, and skips
    // those the plan doesn't hold. Card totals come from these lists, so a plan without witr makes
    // the Sunnah total one smaller rather than leaving the card impossible to finish.
    const auto present = [&](std::initializer_list<const char*> ids) {
        std::vector<WorshipPlanItem> out;
        for (const char* id : ids)
            if (const auto found = byId.find(QString::fromLatin1(id)); found != byId.end())
                out.push_back(found->second);
        return out;
    };
    const auto isDone = [&](const WorshipPlanItem& item) { return worshipCount(counts, item.id) >= item.target; };
    const auto doneOf = [&](const std::vector<WorshipPlanItem>& items) {
        return int(std::count_if(items.begin(), items.end(), isDone));
    };
    // The callback holds copies, since the loop's items are gone by the time of a tap. A chip has
    // two states, so it jumps between 0 and the full target: with a target of 3, a tap on an
    // undone chip sends 3 and not 1.
    const auto tapChip = [onChange](const WorshipPlanItem& item, bool done) {
        return [onChange, item, done] { onChange(item.id, done ? 0 : item.target); };
    };
    const auto chips = [&](const std::vector<WorshipPlanItem>& items, bool shortLabels) {
        QList<QWidget*> out;
        for (const WorshipPlanItem& item : items) {
            const QString full = worshipItemTitle(t, item.id, arabic, day.date, female, &day);
            // A short label leans on the group's caption for its meaning, so the full title is
            // handed to the chip alongside it.
            const QString label = shortLabels ? worshipChipLabel(t, item.id, arabic, day.date, &day, female) : full;
            auto* chip = new WorshipChip(label, isDone(item), tapChip(item, isDone(item)),
                                         shortLabels ? full : QString());
            chip->setObjectName(u"chip-"_qs + item.id);
            // The day is part of the key, so moving to another date doesn't set off a fade from
            // the same chip on the day before.
            chip->keepLookIn(looks, worshipDayKey(day.date) + u"/chip-"_qs + item.id);
            out.append(chip);
        }
        return out;
    };
    // Leaves out an empty group together with its caption, so a card can show one group alone.
    const auto twoGroups = [&](const QString& firstCaption, QList<QWidget*> first, const QString& secondCaption,
                               QList<QWidget*> second) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        if (!first.isEmpty())
            column->addWidget(worshipChipGroup(firstCaption, first));
        if (!second.isEmpty())
            column->addWidget(worshipChipGroup(secondCaption, second));
        return body;
    };

    // These ids must match the plan's exactly. A fixed worship whose id is in none of the lists,
    // and isn't the daily portion looked up further down, appears on no card.
    const std::vector<WorshipPlanItem> prayers = present({"fajr", "dhuhr", "asr", "maghrib", "isha"});
    const std::vector<WorshipPlanItem> fasts = present({"fast_ramadan", "fast_sunnah"});
    const std::vector<WorshipPlanItem> rawatib = present(
        {"sunnah_fajr_before", "sunnah_dhuhr_before", "sunnah_dhuhr_after", "sunnah_maghrib_after", "sunnah_isha_after"});
    const std::vector<WorshipPlanItem> duhaNight = present({"duha", "qiyam", "witr"});
    const std::vector<WorshipPlanItem> morningEvening = present({"adhkar_morning", "adhkar_evening"});
    const std::vector<WorshipPlanItem> afterPrayer =
        present({"adhkar_fajr", "adhkar_dhuhr", "adhkar_asr", "adhkar_maghrib", "adhkar_isha"});

    if (!prayers.empty()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        for (const WorshipPlanItem& item : prayers) {
            // Any count above zero ticks the tile, and a tap writes 1 or 0. The card's total goes
            // by the target instead; for a target of 1 the two agree.
            const bool done = worshipCount(counts, item.id) > 0;
            line->addWidget(new WorshipPrayerTile(item.id, worshipPrayerName(t, item.id, day.date, female), done,
                                           [onChange, id = item.id, done] { onChange(id, done ? 0 : 1); }, looks,
                                           worshipDayKey(day.date) + u"/prayer-"_qs + item.id),
                            1);
        }
        m_cards.append(new WorshipBoardCard(t.worshipCardPrayers(), doneOf(prayers), int(prayers.size()), row,
                                            u"mosque"_qs, u"assets/icons/features/prayer_guidance.png"_qs,
                                            t.worshipCardPrayersNote()));
    }
    if (!fasts.empty()) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(worshipChipGroup(QString(), chips(fasts, false)));
        // The board takes over the badge it is given: here the card's layout becomes its owner,
        // and with no fasts to show it is deleted below. The caller shouldn't hold on to it.
        if (fastBadge)
            column->addWidget(fastBadge);
        // The second-fast note belongs to the voluntary fast, so it isn't asked for when the plan
        // leaves that one out.
        const std::optional<QString> note = byId.count(u"fast_sunnah"_qs) ? worshipSecondFast(day) : std::nullopt;
        m_cards.append(new WorshipBoardCard(t.worshipSectionFast(), doneOf(fasts), int(fasts.size()), body,
                                            u"dark_mode"_qs, QString(), note.value_or(QString())));
    } else if (fastBadge) {
        fastBadge->deleteLater();
    }
    if (!rawatib.empty() || !duhaNight.empty()) {
        // Both groups share a card, so its total is taken over the joined list: five regular
        // prayers and three others make 8.
        std::vector<WorshipPlanItem> all = rawatib;
        all.insert(all.end(), duhaNight.begin(), duhaNight.end());
        m_cards.append(new WorshipBoardCard(t.worshipCardSunnah(), doneOf(all), int(all.size()),
                                            twoGroups(t.worshipGroupRegularSunnah(), chips(rawatib, true),
                                                      t.worshipGroupDuhaNight(), chips(duhaNight, false)),
                                            u"nights_stay"_qs, u"assets/icons/features/night_prayers.png"_qs));
    }
    if (!morningEvening.empty() || !afterPrayer.empty()) {
        std::vector<WorshipPlanItem> all = morningEvening;
        all.insert(all.end(), afterPrayer.begin(), afterPrayer.end());
        m_cards.append(new WorshipBoardCard(t.worshipCardAdhkar(), doneOf(all), int(all.size()),
                                            twoGroups(t.worshipGroupMorningEvening(), chips(morningEvening, false),
                                                      t.worshipGroupAdhkarAfter(), chips(afterPrayer, true)),
                                            u"spa"_qs, u"assets/icons/features/rosary.png"_qs));
    }
    // The daily portion is a single item, so its card counts 0 or 1 of 1 however many pages were
    // read; the pages show in the line and the bar.
    if (const auto found = byId.find(u"quran_wird"_qs); found != byId.end()) {
        const WorshipPlanItem item = found->second;
        const bool done = isDone(item);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(worship_ui::text(
            boardFilled(t.worshipWirdPagesLine(), {{"read", worship_ui::digits(wird.pages)}, {"goal", worship_ui::digits(wird.goal)}}),
            int(ZorvaTextRole::BodyMedium)));
        // A goal of zero gives an empty bar instead of a division by zero. With 5 of 20 pages the
        // bar fills to 0.25.
        column->addWidget(new WorshipShareBar(wird.goal > 0 ? double(wird.pages) / wird.goal : 0, 6));
        // When the reading is already known from wird.read, the chip is ticked and gets an empty
        // callback, so there is nothing to toggle by hand. Otherwise it switches the count like
        // the other chips.
        WorshipChip* chip = wird.read
                                ? new WorshipChip(t.worshipWirdReadInMushaf(), true, {}, t.worshipSectionQuran())
                                : new WorshipChip(t.worshipWirdIRead(), done, tapChip(item, done), t.worshipSectionQuran());
        chip->setObjectName(u"chip-quran_wird"_qs);
        chip->keepLookIn(looks, worshipDayKey(day.date) + u"/chip-quran_wird"_qs);
        column->addWidget(worshipChipGroup(QString(), {chip}));
        m_cards.append(new WorshipBoardCard(t.worshipSectionQuran(), done ? 1 : 0, 1, body, u"menu_book"_qs,
                                            u"assets/icons/features/quran.png"_qs, t.worshipWirdNote()));
    }
    if (!customs.empty()) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        for (const WorshipPlanItem& item : customs) {
            const int count = worshipCount(counts, item.id);
            const QString title = worshipItemTitle(t, item.id, arabic, day.date, female, &day);
            auto* row = new QWidget;
            row->setObjectName(u"mine-"_qs + item.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            auto* tap = new ZorvaButton(ZorvaButton::Kind::Text, QString());
            tap->setObjectName(u"mineTap"_qs);
            tap->setFixedSize(40, 40);
            auto* mark = new WorshipCountMark(count, item.target, looks, worshipDayKey(day.date) + u"/mine-"_qs + item.id);
            mark->setObjectName(u"mineMark"_qs);
            // The mark is a bare child of the button, not in a layout, so it is centred by hand:
            // (40 - 36) / 2 = 2. It lets the mouse through so that the button gets the tap.
            mark->setParent(tap);
            mark->move(2, 2);
            mark->setAttribute(Qt::WA_TransparentForMouseEvents);
            tap->setCheckable(true);
            tap->setChecked(count >= item.target);
            line->addWidget(tap);
            auto* titles = new QVBoxLayout;
            titles->setSpacing(2);
            titles->addWidget(worship_ui::text(title, int(ZorvaTextRole::BodyLarge)));
            if (item.target >= 2) {
                titles->addWidget(worship_ui::text(worship_ui::digits(count) + u" / "_qs + worship_ui::digits(item.target),
                                                   int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*row).hint));
                tap->setAccessibleName(title);
                tap->setAccessibleDescription(boardFilled(t.worshipCountOf(), {{"count", worship_ui::digits(count)},
                                                                          {"target", worship_ui::digits(item.target)}}));
            } else {
                tap->setAccessibleName(title);
            }
            line->addLayout(titles, 1);
            const int target = item.target;
            const QString id = item.id;
            // Puts back the checked state the click has flipped, then sends the new count. A
            // once-a-day worship toggles between 1 and 0. A counted one goes up by one and stops
            // at its target: with 2 of 3 a tap sends 3, and at 3 a tap does nothing, so lowering
            // it takes the dialog. The count is the one from when the row was built, so the next
            // tap goes on correctly only after a rebuild.
            connect(tap, &QAbstractButton::clicked, tap, [tap, onChange, id, count, target] {
                tap->setChecked(count >= target);
                if (target < 2)
                    onChange(id, count < target ? 1 : 0);
                else if (count < target)
                    onChange(id, count + 1);
            });
            if (target >= 2) {
                auto* edit = new ZorvaButton(ZorvaButton::Kind::Text, t.worshipHowMany());
                edit->setObjectName(u"mineEdit"_qs);
                connect(edit, &QAbstractButton::clicked, edit, [edit, onChange, id, count, target] {
                    // A slot can't wait for the dialog, so the coroutine is started on its own,
                    // with its own copies of the values.
                    fireAndForget(askWorshipCount(edit, onChange, id, count, target), u"[worship-tracker] count"_qs);
                });
                line->addWidget(edit);
            }
            column->addWidget(row);
        }
        m_cards.append(new WorshipBoardCard(t.worshipSectionMine(), doneOf(customs), int(customs.size()), body,
                                            u"star"_qs));
    }

    // Each card keeps its look under its day and title, so a rebuilt card fades from the last.
    for (WorshipBoardCard* card : std::as_const(m_cards))
        card->keepLookIn(looks, worshipDayKey(day.date) + u"/card-"_qs + card->title());

    // The same card pointers go into both arrangements; no card is built twice. The two columns
    // are dealt in turn, so five cards split into 0, 2, 4 and 1, 3. With fewer than two cards the
    // wide arrangement stays empty.
    QList<QWidget*> narrow;
    QList<QList<QWidget*>> wide;
    if (m_cards.size() >= 2)
        wide = {{}, {}};
    for (int i = 0; i < m_cards.size(); ++i) {
        narrow.append(m_cards[i]);
        if (!wide.isEmpty())
            wide[i % 2].append(m_cards[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorshipColumns(wide, narrow));
}

// --- count dialog ---

int worshipTypedCount(const QString& typed, int target)
{
    // Text that can't be read, an empty field included, counts as 0. The clamp is done in 64 bits
    // before narrowing to int: with a target of 33, "120" becomes 33. The target must not be
    // negative, as std::clamp needs its lower bound not to exceed the upper.
    const std::optional<qint64> n = parseTypedInt(typed.trimmed());
    return int(std::clamp<qint64>(n.value_or(0), 0, target));
}

QCoro::Task<std::optional<int>> showWorshipCountDialog(QWidget* context, int count, int target)
{
    ZorvaDialogOptions options;
    options.maxWidth = 420;
    // Captures the numbers by value, since the builder is moved into the dialog call and mustn't
    // depend on this function's variables.
    ZorvaDialog::Builder builder = [count, target](ZorvaDialog& dialog) {
            const AppLocalizations& t = boardTexts();
            auto* box = new QWidget;
            box->setObjectName(u"worshipCountDialog"_qs);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(16);
            column->addWidget(worship_ui::text(t.worshipHowMany(), int(ZorvaTextRole::TitleMedium)));
            auto* field = new QLineEdit(QString::number(count));
            field->setObjectName(u"countField"_qs);
            field->setMaxLength(4);
            // Takes up to four digits, Western, Arabic-Indic or Persian. Zero digits are allowed
            // as well, so Return also works on an emptied field: QLineEdit holds back
            // returnPressed while its validator isn't satisfied. The field owns the validator.
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QString::fromUtf8("[0-9٠-٩۰-۹]{0,4}")), field));
            column->addWidget(field);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto* reset = new ZorvaButton(ZorvaButton::Kind::Text, t.worshipReset());
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.worshipCancel());
            auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, t.worshipSave());
            save->setObjectName(u"countSave"_qs);
            reset->setObjectName(u"countReset"_qs);
            buttons->addWidget(reset);
            buttons->addWidget(cancel);
            buttons->addWidget(save);
            column->addLayout(buttons);
            ZorvaDialog* d = &dialog;
            // Shared by the Save button and the Return key, so both go through the same clamping
            // to 0..target.
            const auto saveNow = [d, field, target] { d->done(worshipTypedCount(field->text(), target)); };
            // Reset closes with a real answer of 0, whereas Cancel dismisses the dialog without
            // one.
            QObject::connect(reset, &QAbstractButton::clicked, box, [d] { d->done(0); });
            QObject::connect(cancel, &QAbstractButton::clicked, box, [d] { d->dismiss(); });
            QObject::connect(save, &QAbstractButton::clicked, box, saveNow);
            QObject::connect(field, &QLineEdit::returnPressed, box, saveNow);
            dialog.setInitialFocus(field);
            return box;
        };
    const std::optional<QVariant> result = co_await showZorvaDialog(
        context, std::move(builder),
        options);
    // Keeps "no answer" apart from 0, so that the caller can leave the count alone after a cancel
    // yet clear it after a reset.
    if (!result)
        co_return std::nullopt;
    co_return result->toInt();
}

} // namespace zorva
