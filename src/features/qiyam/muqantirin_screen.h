#pragma once
// The night reading plan's page: the progress toward a thousand verses with
// its milestones, ready-made picks, the 114 surahs to tick whole or in part,
// and the button that opens the qiyam mushaf at the first chosen verse.

#include "features/qiyam/muqantirin_hadith.h"
#include "features/qiyam/muqantirin_store.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;

namespace zorva {

class ContentRoot;
class ProfileToolData;
class ZorvaRangeSlider;
class ZorvaText;

// What the page needs to know of a surah.
struct MuqantirinSurah {
    int number = 0;
    QString name;        // Arabic
    QString englishName;
    int verses = 0;
};

QString muqantirinMilestoneLabel(int milestone);
// "Verses 5–10 · 6 verses", or the verse count of a whole or untouched surah.
QString muqantirinSubtitle(const MuqantirinSurah& surah, const std::optional<QiyamPortion>& portion);

class MuqantirinSurahRow : public QWidget {
    Q_OBJECT
public:
    MuqantirinSurahRow(const MuqantirinSurah& surah, std::function<void()> onToggle, std::function<void()> onRange,
                       QWidget* parent = nullptr);
    void show(const std::optional<QiyamPortion>& portion);
    QCheckBox* checkBox() const { return m_check; }
    QWidget* rangeButton() const { return m_range; }
    ZorvaText* name() const { return m_name; }
    ZorvaText* subtitle() const { return m_subtitle; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MuqantirinSurah m_surah;
    std::function<void()> m_onToggle;
    QCheckBox* m_check;
    ZorvaText* m_name;
    ZorvaText* m_subtitle;
    QWidget* m_range;
};

class MuqantirinScreen : public QWidget {
    Q_OBJECT
public:
    using SurahLoader = std::function<QCoro::Task<std::vector<MuqantirinSurah>>()>;
    using QiyamOpener = std::function<QCoro::Task<>(QWidget* context, int startAyahUq)>;

    // `root`: where the hadith card's narrator, sources and grading come from.
    MuqantirinScreen(ProfileToolData& profiles, SurahLoader surahs, QiyamOpener openQiyam,
                     const ContentRoot* root = nullptr, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const MuqantirinPlan& plan() const { return m_plan; }
    const VerseCounts& counts() const { return m_counts; }
    const QString& lastAnnouncement() const { return m_announced; }
    MuqantirinSurahRow* row(int surah) const { return m_rows.value(surah - 1); }

    QCoro::Task<> load();
    // The hadith card's references, in the interface language.
    QCoro::Task<> loadReferences();
    bool referencesRead() const { return m_referencesRead; }
    void update(MuqantirinPlan plan);
    // Opens the range window for the surah and applies what it is closed with.
    QCoro::Task<> editRange(int surah);
    QCoro::Task<> read();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void rebuildLeft();
    QCoro::Task<> save(MuqantirinPlan plan);

    MuqantirinStore m_store;
    const ContentRoot* m_root;
    std::optional<MuqantirinHadithReferences> m_references;
    bool m_referencesRead = false;
    SurahLoader m_loadSurahs;
    QiyamOpener m_openQiyam;
    bool m_loading = true;
    bool m_failed = false;
    std::vector<MuqantirinSurah> m_surahs;
    VerseCounts m_counts;
    MuqantirinPlan m_plan;
    QString m_announced;
    QList<MuqantirinSurahRow*> m_rows;
    QWidget* m_body = nullptr;
    QWidget* m_left = nullptr;
};

// The range window's content: from and to verse on a two-handle slider (for a
// surah of more than one verse) and with their steppers.
class MuqantirinRangeWindow : public QWidget {
    Q_OBJECT
public:
    MuqantirinRangeWindow(const MuqantirinSurah& surah, int from, int to, QWidget* parent = nullptr);
    int from() const { return m_from; }
    int to() const { return m_to; }
    // Absent for a surah of one verse.
    ZorvaRangeSlider* slider() const { return m_slider; }
    void step(bool fromValue, int delta);
    bool canStep(bool fromValue, int delta) const;

private:
    void refresh();

    int m_verses;
    int m_from;
    int m_to;
    ZorvaText* m_fromLabel;
    ZorvaText* m_toLabel;
    ZorvaText* m_count;
    ZorvaRangeSlider* m_slider = nullptr;
    QList<QWidget*> m_buttons;
};

QCoro::Task<> openMuqantirin(QWidget* context);

} // namespace zorva
