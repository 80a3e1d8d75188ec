#pragma once
// The words the user marked as recitation mistakes, most-missed first: each
// can be opened in the mushaf or cleared, and all can be cleared at once. It
// follows the service live.

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaBodySlot;

class WordMistakes;
struct WordMistake;

class MistakeReviewScreen : public QWidget {
    Q_OBJECT
public:
    struct Reader {
        // The surah names by number once the Quran data has loaded; empty when it failed.
        std::function<QCoro::Task<QHash<int, std::pair<QString, QString>>>()> surahNames;
        std::function<QCoro::Task<>(QWidget* context, int surah, int ayah)> openAyah;
    };

    MistakeReviewScreen(WordMistakes& service, Reader reader, QWidget* parent = nullptr);
    ~MistakeReviewScreen() override;

    bool ready() const { return m_ready; }
    QString locationOf(const WordMistake& mistake) const;
    QCoro::Task<> clearAll();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> loadNames();
    void rebuild();

    WordMistakes& m_service;
    Reader m_reader;
    bool m_ready = false;
    // Arabic and English name by surah number.
    QHash<int, std::pair<QString, QString>> m_names;
    QWidget* m_actions;
    ZorvaBodySlot* m_holder;
};

QCoro::Task<> openMistakeReview(QWidget* context);

} // namespace zorva
