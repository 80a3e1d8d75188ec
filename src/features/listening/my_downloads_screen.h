#pragma once
// "My downloads": the reciters whose recitation is installed on this computer,
// whole-surah ones (played in the listening screen) and ayah ones (chosen for the
// mushaf), with removal of those installed from the user's own packs. It scans
// the installed content again whenever the registry changes.

#include "features/audio/installed_reciters.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace zorva {

class ContentRoot;

// Pushes the screen ("my-downloads"); completes when it closes.
QCoro::Task<> openMyDownloads(QWidget* context);

class MyDownloadsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 24;
    static constexpr int kRowRadius = 14;

    struct Services {
        ContentRoot& root;
        // How installed reciters are found; empty: InstalledReciters::scan.
        std::function<QCoro::Task<QList<InstalledReciter>>(const ContentRoot&)> scan;
        // Where a surah reciter's play leads; empty: the listening screen on that reciter.
        std::function<void(QWidget* context, int reciterIndex)> openListening;
        // Where an ayah reciter's play leads once the reciter is chosen; empty: the mushaf.
        std::function<void(QWidget* context)> openMushaf;
    };

    explicit MyDownloadsScreen(Services services, QWidget* parent = nullptr);

    // "progress", "failed", "empty" or "list".
    QString view() const { return m_view; }
    // The shown rows' reciter names, in order, per section.
    QStringList surahNames() const { return m_surahNames; }
    QStringList ayahNames() const { return m_ayahNames; }
    // The row of that name, null when none shows.
    QWidget* rowOf(const QString& name) const;
    QAbstractButton* playButtonOf(const QString& name) const;
    QAbstractButton* removeButtonOf(const QString& name) const;

    QCoro::Task<> scan();

private:
    void showView(const QString& view);
    QWidget* row(const InstalledReciter& reciter);
    QCoro::Task<> remove(InstalledReciter reciter);
    void play(const InstalledReciter& reciter);

    Services m_services;
    int m_loadToken = 0;
    bool m_failed = false;
    std::optional<QList<InstalledReciter>> m_reciters;
    QString m_view;
    QStringList m_surahNames;
    QStringList m_ayahNames;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace zorva
