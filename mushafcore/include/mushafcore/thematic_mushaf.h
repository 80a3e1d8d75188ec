#pragma once
// Thematic colouring of the reader: whether the user has it on, whether its
// pack is installed, the loaded division and the answers the page renderer and
// the thematic window need (which passage covers an ayah, in which tint; the
// passages of a page; going to a passage and flashing it). The user's choice
// is kept in the reader's box under "THEMATIC_MUSHAF".

#include "base/shared_task.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/thematic_mushaf_data.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>

class QTimer;
class QWidget;

namespace mushafcore {

class QuranCtrl;

class ThematicMushaf : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kContentId = "mushaf/thematic/thematic_mushaf.json.gz";
    static constexpr const char* kPrefix = "mushaf/thematic";
    static constexpr int kFlashTickMs = 260;

    // `reader`: the reader controller when one is registered and open; by default the process's.
    explicit ThematicMushaf(std::function<QuranCtrl*()> reader = {}, QObject* parent = nullptr);
    ~ThematicMushaf() override;
    static ThematicMushaf& instance();

    // Installed by the pack binding.
    std::map<QString, QColor> topicColours;
    // The pack is present but its file does not decode: the binding uninstalls it.
    std::function<void()> onDamaged;
    // The pack's download button, shown by the settings row while the pack is missing.
    std::function<QWidget*(QWidget* parent)> downloadControl;

    void load();
    void contentChanged();
    QCoro::Task<bool> setEnabled(bool on);

    bool enabled() const { return m_enabled; }
    bool available() const { return m_available; }
    int revision() const { return m_revision; }
    const ThematicMushafData* data() const { return m_data ? &*m_data : nullptr; }
    bool isActive() const;

    ThematicPassageRef passageFor(int surah, int ayah, int page) const;
    ThematicPassageRef passageAt(int surah, int ayah, int page) const;
    std::vector<ThematicPassageRef> passagesOnPage(int page) const;
    std::optional<QColor> colorOf(const QString& topic) const;
    static QColor tint(const QColor& colour, bool dark, bool lightShade, bool flashing = false);
    bool isFlashing(const ThematicMushafPassage& passage) const;
    std::optional<QString> titleOpeningAt(const AyahModel& ayah);
    std::vector<ThematicPassageRef> breakdownFor(int page) const;
    int firstPageOf(const ThematicMushafPassage& passage) const;
    const std::vector<ThematicPassageRef>& allPassages();

    void open(const ThematicPassageRef& passage);
    void flash(const ThematicPassageRef& passage);
    void stopFlash();
    void onPagesChanged();

    // What the page renderer asks while it draws: a view of this controller.
    ThematicState rendererState() const;
    // Lets the reader controller reach this one (print switches, closing, page drawing).
    void attach(QuranCtrl& ctrl);

    // Reads, parses off the UI thread and indexes; at most one read at a time.
    QCoro::Task<bool> loadData();

signals:
    // Anything that can change tints or titles changed.
    void revisionChanged();
    void enabledChanged(bool on);
    void availableChanged(bool on);

private:
    enum class ReadResult { ok, missing, unreadable, damaged };
    QCoro::Task<ReadResult> readData();
    QCoro::Task<ReadResult> loadShared();
    void index(ThematicMushafData data);
    void drop();
    void setEnabledValue(bool on);
    void setAvailable(bool on);
    void persist(bool on);
    // Pages of the active print; 0 for pages, all pages when empty.
    void refresh(const std::set<int>& pages, bool all);
    void bumpRevision();
    QuranCtrl* reader() const;
    // The page of the ayah in the active print, 0 when it does not resolve.
    int printPage(qint64 surah, qint64 ayah) const;
    std::set<int> pagesOf(const ThematicMushafPassage& passage) const;
    std::map<qint64, ThematicPassageRef> computeOpenings(int page) const;

    std::function<QuranCtrl*()> m_reader;
    bool m_enabled = false;
    bool m_available = false;
    int m_revision = 0;
    std::optional<ThematicMushafData> m_data;
    QHash<qint64, std::vector<ThematicPassageRef>> m_byAyah;
    QHash<qint64, std::vector<ThematicPassageRef>> m_byPage;
    QHash<int, std::map<qint64, ThematicPassageRef>> m_openings;
    std::optional<std::vector<ThematicPassageRef>> m_allPassages;
    // Shared by callers that ask while a read is under way.
    zorva::SharedLoad<ReadResult> m_load;
    ThematicPassageRef m_flashing;
    bool m_flashOn = false;
    int m_flashTicks = 0;
    std::set<int> m_flashPages;
    QTimer* m_flashTimer = nullptr;
};

} // namespace mushafcore
