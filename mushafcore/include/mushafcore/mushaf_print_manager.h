#pragma once
// The print manager: which printed edition (print) the reader shows, the layout
// and page fonts of the active pack print, the answers the page renderer and the
// reader ask of the active print, and switching between prints. The built-in
// print answers whenever no pack print is both chosen and held. A pack print
// that breaks falls back to the built-in print with a failure notice; a damaged
// pack is removed (see removeDamaged), so that it is offered for download again.

#include "mushafcore/mushaf_print_layout.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mushafcore {

inline constexpr double kBuiltInLineEm = 16.4;

enum class FontLoad { ready, missing, damaged, failed };

class Mushaf1405 : public QObject {
    Q_OBJECT
public:
    static Mushaf1405& instance();

    // Filled at run time by the reader, the print binding and the screens; each may be empty.
    struct Hooks {
        // The reader's current page (1-based), when a reader is open.
        std::function<std::optional<int>()> readerPage;
        // The reader drops its page blocks, regroups its pages through pageOf and rebuilds.
        std::function<void()> printChanged;
        // Lays out the page in view and its neighbours in the active print.
        std::function<QCoro::Task<>(int pageIndex)> prewarmPages;
        // Removes a damaged pack from the machine, not awaited; damagedRemoved tells when it is gone.
        std::function<void(const MushafFontArchive&)> removeDamaged;
        // The reader palette's follow-up when the user adopts a pack print.
        std::function<void()> followPackPrint;
        // The surah banner and page frame choices: adopt a print's, or give them up.
        std::function<void(const MushafFontArchive&)> adoptFrames;
        std::function<void(const MushafFontArchive&)> releaseFrames;
        // Waits between warm-up bursts; empty: a timer.
        std::function<QCoro::Task<>(int milliseconds)> delay;
    };
    Hooks& hooks() { return m_hooks; }

    MushafPrint activePrint() const { return m_activePrint; }
    const MushafFontArchive* activeArchive() const;
    bool isActive() const { return activeArchive() != nullptr; }
    bool installedOf(const MushafFontArchive& archive) const { return m_installed.value(int(archive.print)); }
    bool busy() const { return m_busy; }
    // How many times a print failed to open in this run.
    int failures() const { return m_failures; }
    int revision() const { return m_revision; }
    // Changes whenever pageOf may answer otherwise (another print or layout held).
    int pagesRevision() const { return m_pagesRevision; }

    int pageOf(int ayah, int fallbackPage) const;
    double lineEm(int page) const;
    double glyphScale(int page) const { return kBuiltInLineEm / lineEm(page); }
    std::optional<QPointF> markCentre(int ayah) const;
    QSet<int> hizbMarkWords() const;
    double wordGapEm() const;
    std::shared_ptr<const QpcV4AssetsStore> store() const;
    QString fontFamily(int page) const;
    bool isFontReady(int page) const;

    QCoro::Task<> ensureFontsLoaded(int centre, int radius);
    // Packs may have appeared or gone.
    void contentChanged();
    // Start-up: marks the installed packs and restores the stored choice without waiting.
    void load();
    // A user's choice; true when the print is shown at the end.
    QCoro::Task<bool> select(MushafPrint print);
    // The damaged pack of a print that fell back has been removed.
    void damagedRemoved(const MushafFontArchive& archive) { emit damagedPackRemoved(archive.print); }

    // Pages nearest first: the centre (clamped), then centre + i before centre - i.
    static std::vector<int> pagesAround(int centre, int radius);

    // Shared with the font loader: one pending load per family.
    QCoro::Task<FontLoad> loadFont(const MushafFontArchive& archive, int page);

    // Tests: back to the state of a fresh start, hooks emptied.
    void resetForTests();

signals:
    void activePrintChanged();
    void installedChanged();
    void busyChanged(bool busy);
    // A print failed to open; every failure notifies.
    void failed();
    // A print's damaged pack is gone from the machine and can be downloaded again.
    void damagedPackRemoved(mushafcore::MushafPrint print);

private:

    QCoro::Task<bool> switchTo(MushafPrint print, bool byUser);
    QCoro::Task<std::optional<PreparedLayout>> loadLayout(const MushafFontArchive& archive);
    QCoro::Task<std::optional<PreparedLayout>> readLayout(const MushafFontArchive& archive);
    QCoro::Task<std::pair<int, FontLoad>> loadAround(const MushafFontArchive& archive, int page);
    QCoro::Task<FontLoad> readFont(const MushafFontArchive* archive, int page);
    QCoro::Task<> settleReader();
    QCoro::Task<> warmRemaining(const MushafFontArchive* archive, int page);
    int readerPage() const;

    void show(MushafPrint print);
    void persist(MushafPrint print);
    void release(const MushafFontArchive& archive);
    void adopt(const MushafFontArchive& archive);
    void drop(const MushafFontArchive& archive);
    void fallBack(const MushafFontArchive& archive, bool damaged);
    void reportDamaged(const MushafFontArchive& archive, int page);
    void discardDamaged(const MushafFontArchive& archive, int page);
    void setBusy(bool busy);
    void setInstalled(const MushafFontArchive& archive, bool installed);
    void hold(const MushafFontArchive* archive, const PreparedLayout& prepared);
    void holdNothing();

    Hooks m_hooks;
    MushafPrint m_activePrint = MushafPrint::madinah1441;
    QHash<int, bool> m_installed;
    bool m_busy = false;
    int m_failures = 0;
    int m_revision = 0;
    int m_pagesRevision = 0;
    std::shared_ptr<const Mushaf1405Layout> m_layout;
    const MushafFontArchive* m_layoutArchive = nullptr;
    std::vector<double> m_lineEm;
    QHash<int, QFuture<std::optional<PreparedLayout>>> m_layoutLoads;
    QSet<QString> m_loadedFamilies;
    QHash<QString, QFuture<FontLoad>> m_fontLoads;
    const MushafFontArchive* m_shown = nullptr;
    int m_switchSerial = 0;
    int m_warmGeneration = 0;
};

} // namespace mushafcore
