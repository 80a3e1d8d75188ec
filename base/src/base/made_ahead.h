#pragma once
// The last few costly values made from their keys, shared by every thread, that can be
// made ahead on the thread pool: a picture the first paint of a screen needs is started
// as soon as what it depends on is known, and the paint takes it, waiting for the
// making already under way rather than doing it again. A value whose making has not
// begun on the pool when it is wanted is made by the thread that wants it, so a busy
// pool never makes the wait longer than the work. The one used longest ago goes first.

#include "base/kept_few.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <memory>
#include <utility>

namespace zorva {

template <typename Key, typename Value, std::size_t Count>
class MadeAhead {
public:
    // The value for `key`: kept, being made (waited for), or made here by `make()`.
    template <typename Make>
    Value get(const Key& key, Make&& make)
    {
        const std::shared_ptr<Making> making = find(key);
        if (!making->claimed.exchange(true))
            making->run(std::forward<Make>(make));
        return making->done.get();
    }

    // Starts making `key`'s value on the global thread pool, unless it is kept or
    // being made already.
    template <typename Make>
    void prepare(const Key& key, Make make)
    {
        std::shared_ptr<Making> making = find(key);
        if (making->claimed.load())
            return;
        QThreadPool::globalInstance()->start([making = std::move(making), make = std::move(make)]() mutable {
            // Pushed out of the kept few before its turn came, and wanted by no one:
            // nobody could take what it would make.
            if (making.use_count() == 1)
                return;
            if (!making->claimed.exchange(true))
                making->run(make);
        });
    }

    // Whether a value for `key` is kept or under way.
    bool holds(const Key& key) const
    {
        const QMutexLocker lock(&m_lock);
        return m_kept.contains(key);
    }

private:
    struct Making {
        std::atomic<bool> claimed = false;
        std::promise<Value> promise;
        std::shared_future<Value> done = promise.get_future().share();

        template <typename Make>
        void run(Make&& make)
        {
            try {
                promise.set_value(std::forward<Make>(make)());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }
    };

    std::shared_ptr<Making> find(const Key& key)
    {
        const QMutexLocker lock(&m_lock);
        return m_kept.get(key, [] { return std::make_shared<Making>(); });
    }

    mutable QMutex m_lock;
    KeptFew<Key, std::shared_ptr<Making>, Count> m_kept;
};

} // namespace zorva
