#pragma once
// The process-wide word mistakes: the active profile's marks in memory, kept in
// its tool data and handed to the reader, which shades the marked words. It is
// the reader's word-mistakes delegate once attached.

#include "features/mistakes/word_mistake_store.h"
#include "utils/observable.h"

#include <mushafcore/reader_hosts.h>

#include <QColor>
#include <QHash>

#include <functional>
#include <memory>

namespace zorva {

class Clock;
class ProfileToolData;

class WordMistakes : public Observable, public mushafcore::WordMistakesDelegate {
    Q_OBJECT
public:
    // What the service reaches outside itself; the application's defaults
    // are the reader controller and the application settings.
    struct Hooks {
        std::function<std::optional<QString>(const mushafcore::WordRef&)> wordText;
        std::function<void(const QHash<mushafcore::WordRef, int>&, bool show)> publish;
        std::function<bool()> enabled;
        std::function<QCoro::Task<>(bool)> storeEnabled;
        Clock* clock = nullptr;
    };

    static inline const QColor kLightShade = QColor::fromRgba(0xFFC0392Bu);
    static inline const QColor kDarkShade = QColor::fromRgba(0xFFF07167u);

    static WordMistakes& instance();
    explicit WordMistakes(Hooks hooks, QObject* parent = nullptr);
    ~WordMistakes() override;

    // Stores through `profiles`, follows its changes, fills the reader's slot and loads.
    QCoro::Task<> attach(ProfileToolData& profiles);
    QCoro::Task<> load();

    bool isEnabled() const override;
    QCoro::Task<> setEnabled(bool enabled) override;
    QCoro::Task<> markMistake(mushafcore::WordRef word) override;
    QCoro::Task<> clearMistake(mushafcore::WordRef word) override;
    QCoro::Task<> clearAll();

    // Most marked first; among equal counts the latest first.
    std::vector<WordMistake> entries() const;
    int totalWords() const { return int(m_marks.size()); }
    int totalMarks() const;
    bool loaded() const { return m_loaded; }
    const WordMistakeMap& marks() const { return m_marks; }

signals:
    void loadSettled();

private:
    QCoro::Task<> afterLoads();
    QCoro::Task<> persist();
    void publish();
    void syncShade();

    Hooks m_hooks;
    std::unique_ptr<WordMistakeStore> m_store;
    WordMistakeMap m_marks;
    bool m_loaded = false;
    int m_loadsRunning = 0;
    quint64 m_loadGeneration = 0;
};

} // namespace zorva
