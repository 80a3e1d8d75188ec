/*
 * Merges the dhikrs of the pool files into one list per reward category, then lists those
 * categories as tiles that open a counting deck. The category file gives the titles and the order,
 * the pool files give the dhikrs, and the merge joins them by category id. The screen starts a
 * load when it is made and again when its language changes, and a generation number lets the
 * newest load alone reach the page. A tile hands the deck a loader and no dhikrs, so the deck
 * builds the index anew in its own language.
 */
#include "features/adhkar/reward_adhkar.h"

#include "content/content_root.h"
#include "features/adhkar/adhkar_screen.h"
#include "l10n/app_localizations.h"
#include "base/async.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "utils/json.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

// Whatever is not English reads the Arabic. The screen keeps the result in m_language to tell
// whether a later language event calls for a reload.
QString rewardLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// A value that is not an object, a missing key, a value that is not a string and a blank string
// all give an empty string, so callers need one isEmpty test for "nothing to show".
QString usableText(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return fromStd(found->get<std::string>()).trimmed();
}

// The overlay's text, else the file's English, else its Arabic; Arabic reads the
// Arabic alone.
QString pickCategoryText(const Json& element, const Json* overlayEntry, const std::string& key, bool arabic)
{
    // The Arabic is the starting value and gives way only to text that is not empty. With titleAr
    // alone in the file, an English reader therefore still gets a title.
    QString text = usableText(element, key + "Ar");
    if (!arabic) {
        QString other = overlayEntry ? usableText(*overlayEntry, key) : QString();
        if (other.isEmpty())
            other = usableText(element, key + "En");
        if (!other.isEmpty())
            text = other;
    }
    return text;
}

// The number of a category's dhikrs in a small round badge.
class CountBadge : public QWidget {
public:
    static constexpr int kSize = 40;
    explicit CountBadge(QString count) : m_count(std::move(count))
    {
        setObjectName(QStringLiteral("rewardCount"));
        setFixedSize(kSize, kSize);
        // The number is painted and not held in a label, so the accessible name is where a screen
        // reader finds it.
        setAccessibleName(m_count);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at paint time, so a repaint after a theme change takes the new colours.
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(scheme.primary, 0.14));
        painter.drawEllipse(rect());
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleSmall);
        style.color = scheme.primary;
        style.weight = 700;
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(rect(), Qt::AlignCenter, m_count);
    }

private:
    QString m_count;
};

// The deck's loader runs in the deck's language, so a category reads its overlays.
QCoro::Task<QList<Dhikr>> rewardCategoryItems(const ContentRoot& root, QString language, QString id)
{
    // Builds the whole index again to take one category from it. The coroutine holds root by
    // reference, so root must outlive the load; language and id are held by value.
    const RewardIndex index = co_await AdhkarSets::rewards(root, std::move(language));
    co_return index.itemsFor(id);
}

} // namespace

namespace AdhkarSets {

// The order matters: it sets the place of a dhikr within its category, and the earlier file wins
// when two copies have equal repeats.
const QStringList& rewardPoolFiles()
{
    static const QStringList files{
        QStringLiteral("adhkar_morning.json"), QStringLiteral("adhkar_evening.json"),
        QStringLiteral("adhkar_prayer.json"),  QStringLiteral("adhkar_after_prayer.json"),
        QStringLiteral("adhkar_sleep.json"),   QStringLiteral("adhkar_waking.json"),
        QStringLiteral("dua_quran.json"),      QStringLiteral("dua_prophet.json"),
        QStringLiteral("dua_occasions.json"),  QStringLiteral("adhkar_rewards.json"),
        QStringLiteral("ruqyah.json"),         QStringLiteral("dua_hajj_umrah.json"),
    };
    return files;
}

QCoro::Task<QList<RewardCategory>> rewardCategories(const ContentRoot& root, QString language)
{
    const std::optional<Json> file = co_await readObject(root, kRewardCategoriesId);
    QList<RewardCategory> categories;
    if (!file || !file->contains("categories") || !(*file)["categories"].is_array())
        co_return categories;
    const bool arabic = language == u"ar";
    // Holds its own copy of the overlay's items, because the entry pointers below point into it
    // after the overlay itself has gone out of scope.
    std::optional<Json> items;
    if (!arabic) {
        const std::optional<Json> over = co_await overlay(root, QString::fromLatin1("reward_categories.json"), language);
        if (over && over->contains("items"))
            items = (*over)["items"];
    }
    for (const Json& element : (*file)["categories"]) {
        // An element that is not an object also gives an empty id here, so it is dropped together
        // with the blank ones.
        const QString id = usableText(element, "id");
        if (id.isEmpty())
            continue;
        const Json* entry = nullptr;
        if (items && items->is_object()) {
            const auto found = items->find(toStd(id));
            if (found != items->end())
                entry = &*found;
        }
        categories.append(RewardCategory{id, pickCategoryText(element, entry, "title", arabic),
                                         pickCategoryText(element, entry, "subtitle", arabic)});
    }
    co_return categories;
}

QCoro::Task<RewardIndex> rewards(const ContentRoot& root, QString language)
{
    const QList<RewardCategory> categories = co_await rewardCategories(root, language);
    struct Pool {
        QStringList order;
        QHash<QString, Dhikr> entries;
    };
    // Made from the listed categories before any dhikr is read, so a reward id that the category
    // file does not list finds no pool and is passed over.
    QHash<QString, Pool> pools;
    for (const RewardCategory& category : categories)
        pools.insert(category.id, Pool());
    for (const QString& file : rewardPoolFiles()) {
        const QList<Dhikr> items = co_await loadFile(root, file, language);
        for (const Dhikr& dhikr : items) {
            if (dhikr.rewards.isEmpty())
                continue;
            // Copies that differ only in marks or letter forms are one dhikr.
            const QString key = ArabicText::normalizeForSearch(dhikr.text);
            // A dhikr that names several categories enters each listed one, and the copies compete
            // separately in each pool.
            for (const QString& id : dhikr.rewards) {
                const auto pool = pools.find(id);
                if (pool == pools.end())
                    continue;
                // A later copy replaces the held one only when its repeat is higher, and it does
                // so in place, leaving the order as it was. Copies with repeats 1, 3 and 3 end as
                // the second copy, standing where the first was met.
                const auto held = pool->entries.find(key);
                if (held == pool->entries.end()) {
                    pool->order.append(key);
                    pool->entries.insert(key, dhikr);
                } else if (held->repeat < dhikr.repeat) {
                    *held = dhikr;
                }
            }
        }
    }
    RewardIndex index;
    for (const RewardCategory& category : categories) {
        // Categories without dhikrs are left out. If the category file lists an id twice, its
        // first entry is kept, since both would share one pool.
        const Pool& pool = pools[category.id];
        if (pool.order.isEmpty() || index.byCategory.contains(category.id))
            continue;
        QList<Dhikr> list;
        for (const QString& key : pool.order)
            list.append(pool.entries.value(key));
        index.byCategory.insert(category.id, list);
        index.categories.append(category);
    }
    co_return index;
}

} // namespace AdhkarSets

RewardAdhkarScreen::RewardAdhkarScreen(const ContentRoot& root, OpenAdhkarDeck openDeck, QWidget* parent)
    : LoadingPage(AppLocalizations::of().rewardAdhkarTitle(), parent), m_root(root),
      m_openDeck(deckOpenerOr(std::move(openDeck)))
{
    setObjectName(QStringLiteral("rewardAdhkarScreen"));
    load();
}

void RewardAdhkarScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // Queued, so the page is replaced after this event has been handled and not in the middle of
    // it.
    if (event->type() == QEvent::LanguageChange && rewardLanguage() != m_language)
        QMetaObject::invokeMethod(this, &RewardAdhkarScreen::load, Qt::QueuedConnection);
}

void RewardAdhkarScreen::load()
{
    // The language is stored before the load starts, so a further language event is compared with
    // the one being loaded. Raising the generation makes a load still under way stale.
    m_language = rewardLanguage();
    showLoading();
    fireAndForget(run(m_language, ++m_generation), QStringLiteral("[adhkar] reward categories"));
}

QCoro::Task<> RewardAdhkarScreen::run(QString language, int generation)
{
    // The screen can be deleted while the load is awaited; this pointer then turns null.
    QPointer<RewardAdhkarScreen> self(this);
    const ContentRoot& root = m_root;
    RewardIndex index;
    // A failed load leaves the index empty, which showIndex turns into the failure message.
    try {
        index = co_await AdhkarSets::rewards(root, language);
    } catch (const std::exception& error) {
        qDebug().noquote() << QString::fromLatin1("[adhkar] reward adhkar: ") + QString::fromUtf8(error.what());
    }
    // The pointer is tested first, because m_generation may be read only while the screen exists.
    // A result overtaken by a newer load is dropped without emitting loaded.
    if (!self || generation != m_generation)
        co_return;
    showIndex(index);
    emit loaded();
}

void RewardAdhkarScreen::showIndex(const RewardIndex& index)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Cleared before either outcome, so tiles() is empty when the failure message is shown.
    m_tiles.clear();
    // A load that threw and a pack in which no category has dhikrs both end here, with the same
    // retry.
    if (index.categories.isEmpty()) {
        showLoadFailure(m_root, {AdhkarSets::kRewardCategoriesId}, QStringLiteral("rewardAdhkarFailed"), l10n.adhkarLoadFailed(),
                        l10n.adhkarRetry(), [this] { load(); });
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 12, 16, 24);
    rows->setSpacing(12);
    const bool arabic = !l10n.isEnglish();
    for (const RewardCategory& category : index.categories) {
        // Counts the merged list, so a dhikr found in three files adds one.
        const int count = int(index.itemsFor(category.id).size());
        ZorvaActionTile::Props props;
        props.leading = new CountBadge(arabicDigits(count, arabic));
        props.title = category.title;
        if (!category.subtitle.isEmpty())
            props.subtitle = category.subtitle;
        // The id and title are copied, because the index is gone by the time of a tap.
        props.onTap = [this, id = category.id, title = category.title] {
            AdhkarDeckSpec spec;
            spec.title = title;
            spec.load = [id](const ContentRoot& root, QString language) {
                return rewardCategoryItems(root, std::move(language), id);
            };
            m_openDeck(this, std::move(spec), QStringLiteral("reward_adhkar/") + id);
        };
        auto* tile = new ZorvaActionTile(std::move(props));
        tile->setObjectName(QStringLiteral("rewardCategory_") + category.id);
        rows->addWidget(tile);
        m_tiles.append(tile);
    }
    rows->addStretch(1);
    showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list)));
}

// Without a navigator or a content root around the context it completes at once and opens nothing.
// The screen keeps a reference to the root, which must outlive it.
QCoro::Task<> openRewardAdhkar(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    const std::optional<ContentRoot*> root = handedDown<ContentRoot*>(context);
    if (!navigator || !root || !*root)
        co_return;
    co_await navigator->pushAndWait(new RewardAdhkarScreen(**root), QString::fromLatin1("reward_adhkar"));
}

} // namespace zorva
