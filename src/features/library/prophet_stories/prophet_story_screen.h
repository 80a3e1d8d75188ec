#pragma once
// The reader of one prophet's story: its title and subtitle, a note when the
// story is not in the interface language, its blocks, the previous and next
// prophets' stories, a chapters window, a text size kept across runs and the
// reading progress along the bar.

#include "features/library/prophet_stories/prophet_story_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;

namespace mushafcore {
struct SurahModel;
}

namespace zorva {

class ContentRoot;
class SettingsStore;
class ZorvaBodySlot;

class ProphetStoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.85;
    static constexpr double kMaxScale = 1.6;
    static constexpr double kScaleStep = 0.1;
    static constexpr int kChaptersReveal = 350; // ms
    static inline const char* kScaleKey = "library.prophetStoryTextScale";

    struct Inputs {
        int number = 0;
        std::map<int, QString> names{};
        std::optional<int> block{};
        // Opens the mushaf at a page; the mushaf screen when empty.
        std::function<QCoro::Task<>(QWidget* context, int page)> openMushaf{};
    };
    struct Services {
        const ContentRoot* root = nullptr;
        ProphetStoryService* stories = nullptr;
        SettingsStore* settings = nullptr;
        // The Quran's surahs once loaded; the reader controller's when empty.
        std::function<QCoro::Task<const std::vector<mushafcore::SurahModel>*>()> surahs{};
    };

    ProphetStoryScreen(Inputs inputs, Services services, QWidget* parent = nullptr);
    ~ProphetStoryScreen() override;

    const std::optional<ProphetStory>& story() const { return m_story; }
    bool failed() const { return m_failed; }
    double scale() const { return m_scale; }
    double progress() const { return m_progress; }
    std::optional<int> previousNumber() const;
    std::optional<int> nextNumber() const;
    QString pageTitle() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // The view of block `index`, when shown.
    QWidget* blockView(int index) const { return m_blockViews.value(index); }

    void resize(double delta);
    QCoro::Task<> showChapters();
    void reveal(int index, int durationMs = 0);
    void retry();
    // The chapter the reading is in: the last one starting at or before the first visible block.
    std::optional<int> currentChapter() const;

private:
    QCoro::Task<> load(bool reload);
    void rebuild();
    void rebuildBar();
    void onScroll();
    int firstVisible() const;
    void openOther(int number);

    Inputs m_inputs;
    Services m_services;
    std::optional<ProphetStory> m_story;
    bool m_failed = false;
    double m_scale = 1.0;
    double m_progress = 0;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    QWidget* m_progressBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QWidget*> m_blockViews;
    QList<QObject*> m_shortcuts;
    const std::vector<mushafcore::SurahModel>* m_surahs = nullptr;
};

// Pushes the reader as the route "prophet_story".
QCoro::Task<> openProphetStory(QWidget* context, ProphetStoryScreen::Inputs inputs);

} // namespace zorva
