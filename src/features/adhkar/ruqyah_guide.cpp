/*
 * Joins the ruqyah dhikrs, the guide's base file and an optional language overlay into a list of
 * steps, and shows them as cards filtered by two choices: whom the ruqyah is for, and whether the
 * sihr steps are included. The screen keeps the loaded guide, so a changed choice rebuilds the
 * cards without reading files, while a changed language loads the guide again. Cards, start
 * positions and the deck all rest on the same flattened sequence of dhikrs. The deck gets the
 * choices by value and loads that sequence itself in its own language.
 */
#include "features/adhkar/ruqyah_guide.h"

#include "content/content_root.h"
#include "features/adhkar/adhkar_screen.h"
#include "l10n/app_localizations.h"
#include "base/async.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/json.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// This one name leads to the base content id, to the overlay and to the file named on the failure
// page.
const QString kGuideFile = QStringLiteral("ruqyah.json");

// Whatever is not English reads the Arabic; the screen compares the result with m_language to
// decide on a reload.
QString guideLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// Exactly "self" or "other"; anything else is for both.
std::optional<RuqyahFor> forOf(const Json& object)
{
    const std::optional<QString> value = jsonString(object, "for");
    if (value && *value == QLatin1String("self"))
        return RuqyahFor::self;
    if (value && *value == QLatin1String("other"))
        return RuqyahFor::other;
    return std::nullopt;
}

// An entry without a restriction applies to both persons; one marked "self" is left out when the
// ruqyah is for someone else.
bool appliesTo(const std::optional<RuqyahFor>& only, RuqyahFor forWhom)
{
    return !only || *only == forWhom;
}

// An absent key is an empty list; anything but a list is a broken guide.
const Json& listAt(const Json& object, const char* key, const QString& where)
{
    // Static, because a reference to it is returned. In the other case the reference points into
    // the object passed in, which must outlive its use.
    static const Json empty = Json::array();
    if (!object.is_object())
        return empty;
    const auto found = object.find(key);
    if (found == object.end())
        return empty;
    // Ends the whole load and not just this list; on the screen that leads to the failure message.
    // The content id in the text tells which file is broken.
    if (!found->is_array())
        throw RuqyahLoadException(where + QStringLiteral(": \"") + QString::fromLatin1(key)
                                  + QStringLiteral("\" is not a list"));
    return *found;
}

// Accepts null and returns null for whatever is missing, so lookups can be chained: without an
// overlay, its steps, a step in them and that step's title all come out null. The result points
// into the given object.
const Json* memberAt(const Json* object, const std::string& key)
{
    if (!object || !object->is_object())
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

// The overlay's text when it is not blank, else the base's text (which may be empty).
QString pickText(const Json& base, const char* key, const Json* overlayValue)
{
    // The overlay value comes already looked up, and key is used for the base alone. An overlay
    // value of "  " or one that is not a string falls through to the base text.
    if (overlayValue && overlayValue->is_string()) {
        const QString text = fromStd(overlayValue->get<std::string>()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    const Json* value = memberAt(&base, key);
    if (value && value->is_string())
        return fromStd(value->get<std::string>()).trimmed();
    return {};
}

} // namespace

// Keeps the order of the step, which sequence() relies on for the order of the deck.
QList<Dhikr> RuqyahStep::itemsFor(RuqyahFor forWhom) const
{
    QList<Dhikr> list;
    for (const RuqyahItem& entry : items)
        if (appliesTo(entry.only, forWhom))
            list.append(entry.item);
    return list;
}

QList<RuqyahPoint> RuqyahStep::pointsFor(RuqyahFor forWhom) const
{
    QList<RuqyahPoint> list;
    for (const RuqyahPoint& point : points)
        if (appliesTo(point.only, forWhom))
            list.append(point);
    return list;
}

// Flattens the steps in guide order. With steps of 2, 1 and 3 matching dhikrs, the middle one
// marked sihr, the result has 5 entries without sihr and 6 with it. A dhikr used in two steps
// appears twice.
QList<Dhikr> RuqyahGuide::sequence(RuqyahFor forWhom, bool sihr) const
{
    QList<Dhikr> list;
    for (const RuqyahStep& step : steps)
        if (!step.sihr || sihr)
            list.append(step.itemsFor(forWhom));
    return list;
}

RuqyahGuide RuqyahGuide::fromMaps(const QList<Dhikr>& items, const Json& base, const std::optional<Json>& overlay)
{
    const QString where = AdhkarSets::baseContentId(kGuideFile);
    // If two dhikrs share an id, the later one is kept.
    QHash<QString, Dhikr> byId;
    for (const Dhikr& dhikr : items)
        byId.insert(dhikr.id, dhikr);
    const Json* overlayObject = overlay ? &*overlay : nullptr;

    // Maps a source id to its title, for points that name a work by "ref". The overlay gives the
    // title directly under the id, whereas its steps are objects with members.
    QHash<QString, QString> sources;
    const Json* overlaySources = memberAt(overlayObject, "sources");
    for (const Json& element : listAt(base, "sources", where)) {
        const Json* id = memberAt(&element, "id");
        if (!id || !id->is_string())
            continue;
        const std::string key = id->get<std::string>();
        sources.insert(fromStd(key), pickText(element, "title", memberAt(overlaySources, key)));
    }

    RuqyahGuide guide;
    // Overlay steps are matched by id, so the base decides which steps exist and in what order; an
    // overlay step unknown to the base has no effect.
    const Json* overlaySteps = memberAt(overlayObject, "steps");
    for (const Json& element : listAt(base, "steps", where)) {
        const Json* id = memberAt(&element, "id");
        if (!id || !id->is_string())
            continue;
        const Json* overlayStep = memberAt(overlaySteps, id->get<std::string>());
        const Json* overlayPoints = memberAt(overlayStep, "points");
        // A broken overlay list costs only the translation, and the base texts are shown; a broken
        // list in the base ends the load.
        if (overlayPoints && !overlayPoints->is_array())
            overlayPoints = nullptr;

        RuqyahStep step;
        step.title = pickText(element, "title", memberAt(overlayStep, "title"));
        const Json& points = listAt(element, "points", where);
        // Points have no id and are matched with the overlay by position. A skipped base element
        // still uses up its index: if element 1 is not an object, element 2 still takes overlay
        // point 2.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Json& point = points[i];
            if (!point.is_object())
                continue;
            // An overlay with fewer points than the base leaves the remaining ones in the base
            // text.
            const Json* overlayPoint = overlayPoints && i < overlayPoints->size() && (*overlayPoints)[i].is_object()
                                           ? &(*overlayPoints)[i]
                                           : nullptr;
            RuqyahPoint made;
            made.text = pickText(point, "text", memberAt(overlayPoint, "text"));
            made.source = pickText(point, "source", memberAt(overlayPoint, "source"));
            // A ref that no source declares gives an empty title, and the card then shows no
            // attribution for it.
            if (const std::optional<QString> ref = jsonString(point, "ref"))
                made.refTitle = sources.value(*ref);
            made.only = forOf(point);
            step.points.append(made);
        }
        for (const Json& item : listAt(element, "items", where)) {
            // An item whose id is not among the loaded dhikrs is passed over, so a step can end up
            // with fewer items than the file lists, or none.
            const std::optional<QString> dhikrId = item.is_object() ? jsonString(item, "id") : std::nullopt;
            if (!dhikrId || !byId.contains(*dhikrId))
                continue;
            step.items.append({byId.value(*dhikrId), forOf(item)});
        }
        // Keeps only the set ids that have a file, since each link becomes a button that opens its
        // set.
        for (const Json& link : listAt(element, "links", where))
            if (link.is_string() && AdhkarSets::fileFor(fromStd(link.get<std::string>())))
                step.links.append(fromStd(link.get<std::string>()));
        const Json* sihr = memberAt(&element, "sihr");
        // Only a real boolean true counts; a string "true" leaves the step an ordinary one that is
        // shown in both settings.
        step.sihr = sihr && sihr->is_boolean() && sihr->get<bool>();
        guide.steps.append(step);
    }
    return guide;
}

QCoro::Task<RuqyahGuide> RuqyahGuide::load(const ContentRoot& root, QString language)
{
    const QString id = AdhkarSets::baseContentId(kGuideFile);
    // These dhikrs are loaded in the requested language; the overlay read further down translates
    // the titles, points and sources of the guide.
    const QList<Dhikr> items = co_await AdhkarSets::load(root, QString::fromLatin1("islamic_ruqyah"), language);
    const std::optional<QByteArray> bytes = co_await root.read(id);
    // A set without dhikrs is treated like a missing file, since the guide would have nothing to
    // recite.
    if (!bytes || items.isEmpty())
        throw RuqyahLoadException(id + QString::fromLatin1(" is not installed"));
    QString error;
    const std::optional<Json> parsed = tryParseJson(*bytes, &error);
    if (!parsed)
        throw RuqyahLoadException(id + QString::fromLatin1(" is not valid JSON: ") + error);
    if (!parsed->is_object())
        throw RuqyahLoadException(id + QString::fromLatin1(" is not an object"));
    // The base is the Arabic text, so no overlay is read for Arabic. When another language has
    // none, the guide is built from the base alone.
    std::optional<Json> over;
    if (language != u"ar")
        over = co_await AdhkarSets::overlay(root, kGuideFile, language);
    co_return fromMaps(items, *parsed, over);
}

// --- screen ---

namespace {

// Reads the guide afresh for the deck. A load failure passes on as an exception to whoever awaits
// the task, and root must outlive it.
QCoro::Task<QList<Dhikr>> ruqyahSequence(const ContentRoot& root, QString language, RuqyahFor forWhom, bool sihr)
{
    const RuqyahGuide guide = co_await RuqyahGuide::load(root, std::move(language));
    co_return guide.sequence(forWhom, sihr);
}

// A tinted, rounded row that opens the deck at one dhikr.
class RuqyahTextRow : public ZorvaInkWell {
public:
    RuqyahTextRow(const Dhikr& dhikr, std::function<void()> onTap) : ZorvaInkWell(12)
    {
        setObjectName(QStringLiteral("ruqyahDhikr"));
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 20);
        book->setColor(scheme.primary);
        row->addWidget(book, 0, Qt::AlignTop);
        auto* text = new ZorvaText(dhikr.label.value_or(dhikr.text), scheme.text(ZorvaTextRole::BodyMedium));
        // Long texts are cut after two lines; the accessible name below carries the whole text.
        text->setMaxLines(2);
        text->setOverflow(ZorvaTextOverflow::Ellipsis);
        row->addWidget(text, 1);
        ZorvaTextStyle repeatStyle = scheme.text(ZorvaTextRole::LabelMedium);
        repeatStyle.color = scheme.primary;
        auto* repeat = new ZorvaText(l10n.adhkarRepeatTarget(dhikr.repeat), repeatStyle);
        repeat->setObjectName(QStringLiteral("ruqyahRepeat"));
        row->addWidget(repeat, 0, Qt::AlignVCenter);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 20);
        // Points towards the end of the row in both reading directions.
        chevron->setMirroredInRightToLeft(true);
        chevron->setColor(scheme.hint);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        setAccessibleName(dhikr.label.value_or(dhikr.text));
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class paints, because Qt does not
            // allow two active painters on one widget.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(ZorvaScheme::of(*this).primary, 0.07));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        ZorvaInkWell::paintEvent(event);
    }
};

// One step: its number and title, the points for the chosen person with their
// source lines, the dhikrs to recite and the related sets.
class RuqyahStepCard : public QWidget {
public:
    RuqyahStepCard(int number, const RuqyahStep& step, RuqyahFor forWhom, const std::function<void(const Dhikr&)>& onTap)
        : m_sihr(step.sihr)
    {
        setObjectName(QStringLiteral("ruqyahStep"));
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool arabic = !l10n.isEnglish();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 16, 18, 16);
        column->setSpacing(10);

        auto* head = new QHBoxLayout;
        head->setSpacing(10);
        auto* badge = new ZorvaText(arabicDigits(number, arabic), scheme.text(ZorvaTextRole::LabelLarge));
        badge->setObjectName(QStringLiteral("ruqyahStepNumber"));
        badge->setAlignment(Qt::AlignHCenter);
        auto* circle = new QWidget;
        circle->setFixedSize(28, 28);
        auto* centred = new QVBoxLayout(circle);
        centred->setContentsMargins(0, 0, 0, 0);
        centred->addWidget(badge, 0, Qt::AlignCenter);
        // The circle widget draws nothing itself. It reserves 28 by 28 pixels for the number, and
        // paintEvent draws the disc behind it at its geometry.
        m_badge = circle;
        head->addWidget(circle, 0, Qt::AlignTop);
        ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleMedium);
        titleStyle.weight = 700;
        auto* title = new ZorvaText(step.title, titleStyle);
        title->setObjectName(QStringLiteral("ruqyahStepTitle"));
        head->addWidget(title, 1);
        column->addLayout(head);

        for (const RuqyahPoint& point : step.pointsFor(forWhom)) {
            ZorvaTextStyle pointStyle = scheme.text(ZorvaTextRole::BodyMedium);
            pointStyle.height = 1.8;
            auto* text = new ZorvaText(point.text, pointStyle);
            text->setObjectName(QStringLiteral("ruqyahPoint"));
            column->addWidget(text);
            // The point's own source line comes first; the title of the referenced work is used
            // only when that is empty, and with neither no line is added.
            QString line = point.source;
            if (line.isEmpty() && !point.refTitle.isEmpty())
                line = fillIn(l10n.ruqyahAttribution(), {{u"work", point.refTitle}});
            if (!line.isEmpty()) {
                ZorvaTextStyle sourceStyle = scheme.text(ZorvaTextRole::BodySmall);
                sourceStyle.color = scheme.hint;
                auto* source = new ZorvaText(line, sourceStyle);
                source->setObjectName(QStringLiteral("ruqyahSource"));
                column->addWidget(source);
            }
        }
        // The lambda copies both the callback and the dhikr, since the references end with this
        // constructor and loop while the tap comes later.
        for (const Dhikr& dhikr : step.itemsFor(forWhom))
            column->addWidget(new RuqyahTextRow(dhikr, [onTap, dhikr] { onTap(dhikr); }));
        if (!step.links.isEmpty()) {
            auto* links = new QWidget;
            auto* flow = new ZorvaFlow(8, false, links);
            for (const QString& setId : step.links) {
                auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.adhkarSetName(setId));
                button->setObjectName(QStringLiteral("ruqyahLink_") + setId);
                // The button is both the receiver, so the connection ends with it, and the context
                // from which the set is opened. Links do not pass through the screen's deck
                // opener.
                connect(button, &QAbstractButton::clicked, button, [button, setId] {
                    fireAndForget(openAdhkar(button, setId), QStringLiteral("[adhkar] ruqyah link"));
                });
                flow->addWidget(button);
            }
            column->addWidget(links);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPalette& context = palette();
        const QColor accent = m_sihr ? ZorvaEduTheme::goldOn(context) : ZorvaEduTheme::emeraldOn(context);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 1.2));
        painter.setBrush(ZorvaScheme::of(*this).surface);
        // Moved in by 0.6, half the 1.2 pen width, so the outline lies wholly inside the widget
        // and is not clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 16, 16);
        // The circle is a direct child of the card, so its geometry is already in the coordinates
        // of this painter.
        const QRect circle = m_badge->geometry();
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, 0.16));
        painter.drawEllipse(circle);
    }

private:
    bool m_sihr;
    QWidget* m_badge = nullptr;
};

} // namespace

RuqyahScreen::RuqyahScreen(const ContentRoot& root, OpenAdhkarDeck openDeck, QWidget* parent)
    : LoadingPage(AppLocalizations::of().ruqyahTitle(), parent), m_root(root),
      m_openDeck(deckOpenerOr(std::move(openDeck)))
{
    setObjectName(QStringLiteral("ruqyahScreen"));
    load();
}

void RuqyahScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // A new language needs the files read again, while a new palette needs only new cards from the
    // kept guide. Both calls are queued, so the widgets change after this event has been handled.
    if (event->type() == QEvent::LanguageChange && guideLanguage() != m_language)
        QMetaObject::invokeMethod(this, &RuqyahScreen::load, Qt::QueuedConnection);
    // The step cards take their colours when they are made.
    else if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &RuqyahScreen::rebuildSteps, Qt::QueuedConnection);
}

void RuqyahScreen::load()
{
    m_language = guideLanguage();
    showLoading();
    // The raised generation makes a load still under way stale, so a slow load in the old language
    // cannot overwrite the newer one.
    fireAndForget(run(m_language, ++m_generation), QStringLiteral("[adhkar] ruqyah guide"));
}

QCoro::Task<> RuqyahScreen::run(QString language, int generation)
{
    // Turns null if the screen is deleted while the guide is awaited.
    QPointer<RuqyahScreen> self(this);
    const ContentRoot& root = m_root;
    std::optional<RuqyahGuide> guide;
    try {
        // If this throws, guide stays empty, and showGuide takes that as the failed load.
        guide = co_await RuqyahGuide::load(root, language);
    } catch (const std::exception& error) {
        qDebug().noquote() << QString::fromLatin1("[adhkar] ruqyah guide: ") + QString::fromUtf8(error.what());
    }
    // The pointer must be tested before m_generation, which is a member of the screen that may be
    // gone.
    if (!self || generation != m_generation)
        co_return;
    m_guide = std::move(guide);
    showGuide();
    emit loaded();
}

void RuqyahScreen::showGuide()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // These point into the page that is about to be replaced. Clearing them first means that on
    // the failure page the setters and rebuildSteps find null and leave the widgets alone.
    m_person = nullptr;
    m_sihrChip = nullptr;
    m_begin = nullptr;
    m_steps = nullptr;
    m_stepCards.clear();
    if (!m_guide) {
        showLoadFailure(m_root, {AdhkarSets::baseContentId(kGuideFile)}, QStringLiteral("ruqyahLoadFailed"),
                        l10n.adhkarLoadFailed(), l10n.adhkarRetry(), [this] { load(); });
        return;
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(14);
    auto* controls = new QWidget;
    auto* flow = new ZorvaFlow(10, false, controls);
    // The two choices live in the screen and not in the controls, so they survive a reload and the
    // new controls start from them.
    m_person = new ZorvaSegmented({l10n.ruqyahMyself(), l10n.ruqyahSomeoneElse()},
                                  m_forWhom == RuqyahFor::self ? 0 : 1);
    m_person->setObjectName(QStringLiteral("ruqyahPerson"));
    connect(m_person, &ZorvaSegmented::chosen, this,
            [this](int index) { setForWhom(index == 0 ? RuqyahFor::self : RuqyahFor::other); });
    flow->addWidget(m_person);
    m_sihrChip = new ZorvaChoiceChip(l10n.ruqyahIncludeSihr(), m_sihr);
    m_sihrChip->setObjectName(QStringLiteral("ruqyahSihr"));
    // The new state is worked out from m_sihr, and setSihr then sets the chip to match, so the
    // member decides and not the chip.
    connect(m_sihrChip, &QAbstractButton::clicked, this, [this] { setSihr(!m_sihr); });
    flow->addWidget(m_sihrChip);
    m_begin = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.ruqyahBegin(), QStringLiteral("play_arrow"));
    m_begin->setObjectName(QStringLiteral("ruqyahBegin"));
    connect(m_begin, &QAbstractButton::clicked, this, [this] { recite(true, 0); });
    flow->addWidget(m_begin);
    column->addWidget(controls);
    auto* steps = new QWidget;
    m_steps = new QVBoxLayout(steps);
    m_steps->setContentsMargins(0, 0, 0, 0);
    m_steps->setSpacing(14);
    column->addWidget(steps);
    column->addStretch(1);
    auto* content = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    content->setObjectName(QStringLiteral("ruqyahGuide"));
    showContent(content);
    // Comes last, because it fills m_steps and enables or disables m_begin, both made above.
    rebuildSteps();
}

// Can be called before a guide is shown: the choice is kept, the missing control is skipped, and
// the cards follow it once the guide arrives.
void RuqyahScreen::setForWhom(RuqyahFor forWhom)
{
    m_forWhom = forWhom;
    if (m_person)
        m_person->setSelected(forWhom == RuqyahFor::self ? 0 : 1);
    rebuildSteps();
}

void RuqyahScreen::setSihr(bool sihr)
{
    m_sihr = sihr;
    if (m_sihrChip)
        m_sihrChip->setChecked(sihr);
    rebuildSteps();
}

void RuqyahScreen::rebuildSteps()
{
    // m_begin is set together with m_steps, so this test covers its use below as well.
    if (!m_guide || !m_steps)
        return;
    // Hidden at once, so the old cards do not show beside the new ones, but deleted later, when
    // control is back in the event loop.
    for (QWidget* card : m_stepCards) {
        m_steps->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_stepCards.clear();
    const QList<Dhikr> sequence = m_guide->sequence(m_forWhom, m_sihr);
    // With nothing to recite for the current choices, the deck cannot be started from here.
    m_begin->setEnabled(!sequence.isEmpty());
    // Counts the cards shown and not the steps in the file: with the second of three steps left
    // out as sihr, the others are numbered 1 and 2.
    int number = 0;
    for (const RuqyahStep& step : m_guide->steps) {
        if (step.sihr && !m_sihr)
            continue;
        // A dhikr met in more than one step opens at its first place in the sequence.
        auto* card = new RuqyahStepCard(++number, step, m_forWhom, [this](const Dhikr& dhikr) {
            const QList<Dhikr> sequence = m_guide->sequence(m_forWhom, m_sihr);
            // The index is -1 when the dhikr is not found, and the deck then opens at its start.
            recite(false, std::max<int>(0, int(sequence.indexOf(dhikr))));
        });
        m_steps->addWidget(card);
        m_stepCards.append(card);
    }
}

void RuqyahScreen::recite(bool playAll, int start)
{
    if (!m_guide)
        return;
    const QList<Dhikr> sequence = m_guide->sequence(m_forWhom, m_sihr);
    AdhkarDeckSpec spec;
    spec.title = AppLocalizations::of().ruqyahTitle();
    // The choices are copied at the moment of the tap, so changing them on the screen later does
    // not alter a deck that is already open.
    spec.load = [forWhom = m_forWhom, sihr = m_sihr](const ContentRoot& root, QString language) {
        return ruqyahSequence(root, std::move(language), forWhom, sihr);
    };
    // With 5 dhikrs a start of 7 becomes 4. For an empty sequence the upper bound is raised from
    // -1 to 0, because clamp needs a range whose low end does not exceed its high end.
    spec.initialIndex = std::clamp(start, 0, std::max<int>(0, int(sequence.size()) - 1));
    spec.playAll = playAll;
    m_openDeck(this, std::move(spec), QStringLiteral("ruqyah/recite"));
}

// Completes at once when the context has no navigator or no content root, else when the screen
// closes. The screen refers to the root without owning it, so the root must live longer.
QCoro::Task<> openRuqyah(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    const std::optional<ContentRoot*> root = handedDown<ContentRoot*>(context);
    if (!navigator || !root || !*root)
        co_return;
    co_await navigator->pushAndWait(new RuqyahScreen(**root), QString::fromLatin1("ruqyah"));
}

} // namespace zorva
