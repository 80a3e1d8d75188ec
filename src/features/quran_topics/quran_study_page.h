#pragma once
// What the pages of the Quran study screens (topics, occasions of revelation)
// share: the push onto the navigator, the body below the bar that shows one state
// at a time, and a load that awaits the screen's content beside the verse index.

#include "features/quran_topics/quran_verse_index.h"

#include <QCoroTask>
#include <QString>

#include <exception>

class QVBoxLayout;
class QWidget;

namespace zorva {

// Pushes the page as the route `name` over the navigator that shows `context`;
// completes when the page leaves.
QCoro::Task<> pushQuranStudyPage(QWidget* context, QWidget* page, QString name);

// The space under a page's bar: each new body replaces the one before.
class QuranStudyBody {
public:
    explicit QuranStudyBody(QVBoxLayout* holder) : m_holder(holder) {}
    void replace(QWidget* content);

private:
    QVBoxLayout* m_holder;
    QWidget* m_content = nullptr;
};

template <typename T>
struct QuranStudyLoad {
    T content{};
    VerseIndexPtr verses;
    QString failure; // the first error's text; empty when both loaded
};

// Both tasks run at once; both are awaited, so neither is left running when the
// other fails.
template <typename T>
QCoro::Task<QuranStudyLoad<T>> awaitWithVerses(QCoro::Task<T> content, QCoro::Task<VerseIndexPtr> verses)
{
    QuranStudyLoad<T> load;
    try {
        load.content = co_await std::move(content);
    } catch (const std::exception& error) {
        load.failure = QString::fromUtf8(error.what());
    }
    try {
        load.verses = co_await std::move(verses);
    } catch (const std::exception& error) {
        if (load.failure.isEmpty())
            load.failure = QString::fromUtf8(error.what());
    }
    if (load.failure.isEmpty() && !load.verses)
        load.failure = QStringLiteral("the verse index is not there");
    co_return load;
}

} // namespace zorva
