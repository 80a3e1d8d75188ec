#pragma once
// What the home screen's Quran feature opens: a short chooser leading to the
// mushaf at the last page read, to the qiyam mushaf and to the other printed
// editions, whose own screen lists each edition that is installed or offered
// for download.

#include "features/mushaf/quran_page_location.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zorva {

class ContentDownloads;
class ContentRoot;
class KhatmahStore;
class ProfileManager;
class ZorvaActionTile;
struct MushafEdition;

// Installed, or not marked unpublished by a loaded download catalog.
bool editionOffered(const MushafEdition& edition, const ContentRoot* root, const ContentDownloads* downloads);
bool anyOtherEdition(const ContentRoot* root, const ContentDownloads* downloads);

// The read card's subtitle.
QString quranEntryReadSubtitle(std::optional<int> lastPage, const QuranPageLocation& location, bool arabic);

struct QuranEntryServices {
    const ContentRoot* root = nullptr;
    ContentDownloads* downloads = nullptr;
    ProfileManager* profiles = nullptr;
    // Null leaves the khatmah list out.
    KhatmahStore* khatmahs = nullptr;
    std::function<std::optional<int>()> lastPage;
    std::function<QuranPageLocation(int page, bool arabic)> locate;
    std::function<QCoro::Task<>(QWidget* context)> openMushaf;
    // Empty: there is no qiyam mushaf to open and its card is left out.
    std::function<QCoro::Task<>(QWidget* context)> openQiyam;
    // The reader of an installed edition at a page; null leaves the edition closed.
    using ReaderMaker = std::function<QWidget*(const MushafEdition& edition, const ContentRoot& root, int page)>;
    ReaderMaker makeTextReader;
    ReaderMaker makeImageReader;

    // These services with every empty field filled: the content root handed down
    // to `context`, the shared downloads, the process-wide profiles, the reader's
    // last page and the mushaf screen.
    QuranEntryServices resolved(const QWidget* context) const;
};

// Pushes "quran"; completes when it closes.
QCoro::Task<> openQuranEntry(QWidget* context);
// Pushes "editions".
QCoro::Task<> openOtherEditions(QWidget* context, QuranEntryServices services);

class QuranEntryScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuranEntryScreen(QuranEntryServices services, QWidget* parent = nullptr);

    ZorvaActionTile* readCard() const { return m_readCard; }
    ZorvaActionTile* qiyamCard() const { return m_qiyamCard; }
    ZorvaActionTile* editionsCard() const { return m_editionsCard; }
    std::optional<int> lastPage() const { return m_lastPage; }

    QCoro::Task<> readMushaf();

private:
    void rebuild();

    QuranEntryServices m_services;
    std::optional<int> m_lastPage;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    ZorvaActionTile* m_readCard = nullptr;
    ZorvaActionTile* m_qiyamCard = nullptr;
    ZorvaActionTile* m_editionsCard = nullptr;
};

class OtherEditionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit OtherEditionsScreen(QuranEntryServices services, QWidget* parent = nullptr);

    // The shown cards' edition ids, in order.
    QStringList shownEditions() const;
    bool isInstalledCard(const QString& editionId) const;
    QWidget* card(const QString& editionId) const;

    // The stored place, else the first page; an unreadable place is logged.
    QCoro::Task<int> startPage(const MushafEdition& edition);
    QCoro::Task<> openEdition(const MushafEdition& edition);

private:
    void rebuild();
    QWidget* editionCard(const MushafEdition& edition, bool installed);

    QuranEntryServices m_services;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    struct Shown {
        QString id;
        bool installed;
        QPointer<QWidget> card;
    };
    QList<Shown> m_shown;
};

} // namespace zorva
