/*
 * Builds the shelf of stories for a language from JSON files in the content root and keeps it in
 * memory. A call to shelf answers from the kept copy, or else goes through that language's shared
 * attempt, which runs read. There the prophets encyclopedia gives the numbers, and story is asked
 * for each in the wanted language and then in Arabic. A file that is missing or unusable costs one
 * story, not the shelf.
 */
#include "features/library/prophet_stories/prophet_story_service.h"

#include "base/log.h"
#include "content/content_root.h"
#include "features/library/encyclopedia/encyclopedia_catalog.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace zorva {

ProphetStoryService& ProphetStoryService::instance()
{
    static ProphetStoryService service;
    return service;
}

QString ProphetStoryService::storyId(int n, const QString& lang)
{
    return QStringLiteral("library/prophets_full/") + lang + u'/' + QString::number(n) + QStringLiteral(".json");
}

QCoro::Task<ProphetStoryShelf> ProphetStoryService::shelf(const ContentRoot& root, QString lang, bool reload)
{
    // Drops the kept copy of this language alone; shelves in other languages stay.
    if (reload)
        m_shelves.remove(lang);
    else if (const auto kept = m_shelves.constFind(lang); kept != m_shelves.constEnd())
        co_return ProphetStoryShelf(*kept);
    std::shared_ptr<SharedAttempt<ProphetStoryShelf>>& slot = m_loads[lang];
    if (!slot)
        slot = std::make_shared<SharedAttempt<ProphetStoryShelf>>();
    // Held by value across the co_await: a call for another language may insert into m_loads
    // meanwhile and leave the reference slot dangling.
    const std::shared_ptr<SharedAttempt<ProphetStoryShelf>> attempt = slot;
    // Only the address is kept, so the root must outlive the read.
    const ContentRoot* from = &root;
    // Named before the co_await: GCC 12 destroys temporaries made inside a co_await expression twice.
    std::function<QCoro::Task<ProphetStoryShelf>()> start = [this, from, lang] { return read(*from, lang); };
    ProphetStoryShelf shelf = co_await attempt->run(std::move(start));
    co_return shelf;
}

QCoro::Task<ProphetStoryShelf> ProphetStoryService::read(const ContentRoot& root, QString lang)
{
    const QList<int> numbers = co_await prophetNumbers(root);
    ProphetStoryShelf shelf;
    for (const int n : numbers) {
        std::optional<ProphetStory> found;
        // An Arabic shelf skips this step, or a missing Arabic file would be tried twice.
        if (lang != u"ar")
            found = co_await story(root, n, lang);
        if (!found)
            found = co_await story(root, n, QStringLiteral("ar"));
        if (found)
            shelf.insert_or_assign(n, std::move(*found));
    }
    // Kept even when numbers are missing or the shelf is empty, so content added later shows only
    // after a reload.
    m_shelves.insert(lang, shelf);
    co_return shelf;
}

QCoro::Task<std::optional<ProphetStory>> ProphetStoryService::story(const ContentRoot& root, int n, QString lang)
{
    const QString id = storyId(n, lang);
    // Counts attempts, so a file that is not there counts too.
    ++m_reads;
    const std::optional<QByteArray> bytes = co_await root.read(id);
    if (!bytes)
        co_return std::nullopt;
    QString error;
    const std::optional<Json> json = tryParseJson(*bytes, &error);
    if (!json) {
        logLine(QStringLiteral("[prophet-story] ") + id + QStringLiteral(" unreadable: ") + error);
        co_return std::nullopt;
    }
    std::optional<ProphetStory> made = ProphetStory::fromJson(*json);
    // The number inside the file must match its name: 7.json holding story 8 is refused, and the
    // caller goes on as if it were missing.
    if (!made || made->n != n) {
        logLine(QStringLiteral("[prophet-story] ") + id + QStringLiteral(" is not the story of ") + QString::number(n));
        co_return std::nullopt;
    }
    co_return made;
}

QCoro::Task<QList<int>> ProphetStoryService::prophetNumbers(const ContentRoot& root)
{
    const QString id = prophetsEncyclopediaContentId();
    ++m_reads;
    const std::optional<QByteArray> bytes = co_await root.read(id);
    QList<int> numbers;
    if (!bytes)
        co_return numbers;
    QString error;
    const std::optional<Json> json = tryParseJson(*bytes, &error);
    if (!json) {
        logLine(QStringLiteral("[prophet-story] ") + id + QStringLiteral(" unreadable: ") + error);
        co_return numbers;
    }
    if (!json->is_array())
        co_return numbers;
    for (const Json& element : *json) {
        if (!element.is_object())
            continue;
        const auto n = element.find("n");
        if (n == element.end() || !n->is_number())
            continue;
        const double whole = std::trunc(n->get<double>());
        // Checked before the cast, because converting a double outside the range of int is
        // undefined. A fraction has already been cut, so 5.9 counts as 5.
        if (whole >= -1e9 && whole <= 1e9)
            numbers.append(int(whole));
    }
    std::sort(numbers.begin(), numbers.end());
    co_return numbers;
}

} // namespace zorva
