#pragma once
// The media feature: the hub that gathers the listening and watching screens, and
// the screens that show one of the makers' published feeds. A feed screen owns a
// FeedController, which loads its feed once at a time and keeps the last result;
// FeedStateView turns that result into what the screen shows.

#include "content/feeds/feed_client.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class FeedControllerBase : public Observable {
    Q_OBJECT
public:
    FeedControllerBase(FeedName name, FeedClient& client, QObject* parent = nullptr);
    ~FeedControllerBase() override;

    FeedName name() const { return m_name; }
    FeedClient& client() const { return m_client; }
    const std::optional<FeedLoad>& last() const { return m_last; }
    bool loading() const { return m_loading; }
    bool disposed() const { return m_disposed; }
    // Counts stored results, so a view can tell a new list from a reload of the same one.
    int generation() const { return m_generation; }
    virtual bool hasItems() const = 0;

    // One load at a time: a call while one runs returns at once.
    QCoro::Task<> load();
    // Later results are dropped and nobody is told any more.
    void dispose();

protected:
    virtual void readItems() = 0;

private:
    FeedName m_name;
    FeedClient& m_client;
    std::optional<FeedLoad> m_last;
    bool m_loading = false;
    bool m_disposed = false;
    int m_generation = 0;
    // A load outliving the controller must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// T reads one item: static std::optional<T> fromJson(const Json&).
template <typename T>
class FeedController : public FeedControllerBase {
public:
    using FeedControllerBase::FeedControllerBase;

    // The items of a fresh or kept snapshot that read; empty otherwise.
    const std::vector<T>& items() const { return m_items; }
    bool hasItems() const override { return !m_items.empty(); }

protected:
    void readItems() override
    {
        m_items.clear();
        if (!last())
            return;
        if (const FeedSnapshot* snapshot = snapshotOf(*last()))
            for (const Json& item : snapshot->items)
                if (std::optional<T> read = T::fromJson(item))
                    m_items.push_back(std::move(*read));
    }

private:
    std::vector<T> m_items;
};

} // namespace zorva
