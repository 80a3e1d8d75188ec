#pragma once
// The counting deck of one list of dhikrs: the page bar with its view switch,
// the progress strip, and one card at a time or all cards in a list. Space counts
// the current card; the arrow keys move in reading order.

#include "features/adhkar/adhkar_deck.h"
#include "features/adhkar/adhkar_share.h"
#include "widgets/zorva_tween.h"

#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QScrollArea;
class QStackedLayout;

namespace zorva {

class ContentRoot;
class DhikrJournal;
class ZorvaButton;
class ZorvaText;
class AdhkarProgressStrip;
class DhikrCard;

namespace adhkar_ui {
constexpr int kCardRadius = 16;
constexpr int kCardPadding = 20;
constexpr int kGap = 12;
constexpr int kTurnButton = 44;
constexpr double kDoneOpacity = 0.6;
constexpr int kFadeMs = 180;
constexpr double kRevealAt = 0.2; // the current row stands this far down the list
// A move to another card, in either view, takes the deck's turn time on this curve.
constexpr QEasingCurve::Type kTurnCurve = QEasingCurve::OutCubic;
constexpr double kQuranSize = 26;
constexpr double kQuranLineHeight = 2.0;
constexpr double kProseLineHeight = 1.9;
} // namespace adhkar_ui

class AdhkarDeckScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        const ContentRoot* root = nullptr;
        Clock* clock = nullptr;
        UnfinishedAdhkar* nudge = nullptr;
        DhikrJournal* journal = nullptr;
        AdhkarPlayer::BackendFactory makeBackend;
        AdhkarSurahAudio* surahs = nullptr;
        SleepTimer* sleepTimer = nullptr;
        AlertAudioFocus* alertFocus = nullptr;
        std::function<void()> saidOne;
        std::function<void(const QString& setId)> setCompleted;
        bool listView = false;
        std::function<QCoro::Task<>(bool listView)> keepListView;
        AdhkarPdfPicker pickPdfLocation;

        // The application's own services for whatever is not set, found from `context`.
        Services resolved(const QWidget* context) const;
    };

    AdhkarDeckScreen(AdhkarDeckSpec spec, Services services, QWidget* parent = nullptr);
    ~AdhkarDeckScreen() override;

    AdhkarDeck& deck() const { return *m_deck; }
    AdhkarProgressStrip* strip() const { return m_strip; }
    // The cards shown now: the current one in the cards view, every row in the list.
    QList<DhikrCard*> cards() const;
    QWidget* previousButton() const { return m_previous; }
    QWidget* nextButton() const { return m_next; }
    QWidget* viewToggle() const { return m_viewToggle; }
    QWidget* focusArea() const { return m_focusArea; }
    QString shownMessage() const;
    QWidget* shareButton() const { return m_share; }
    bool exporting() const { return m_exporting; }

    // The "Share and print" flow over the loaded list.
    QCoro::Task<> share();
    // The platform's save dialog for the deck's PDFs.
    static QCoro::Task<std::optional<QString>> pickPdfLocation(QWidget* context, QString suggestedName);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setExporting(bool exporting);
    void rebuildView();
    void updateCards();
    QCoro::Task<> turnTo(int index);
    void revealCurrent(bool animate);
    DhikrCard* makeCard(int index, bool listRow, std::optional<double> shownBefore = std::nullopt);

    Services m_services;
    std::unique_ptr<AdhkarDeck> m_deck;
    QStackedLayout* m_body = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QPointer<QWidget> m_notInstalled;
    QString m_title;
    QStringList m_contentIds;
    QWidget* m_focusArea = nullptr;
    AdhkarProgressStrip* m_strip = nullptr;
    QWidget* m_viewToggle = nullptr;
    QWidget* m_share = nullptr;
    QWidget* m_exportRing = nullptr;
    bool m_exporting = false;
    QWidget* m_viewHolder = nullptr;
    QBoxLayout* m_viewLayout = nullptr;
    QWidget* m_previous = nullptr;
    QWidget* m_next = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<DhikrCard*> m_cards;
    // What the shown view was built for; a change of any rebuilds it.
    int m_builtItems = -1;
    bool m_builtList = false;
    int m_builtCurrent = -1;
    QString m_builtLanguage;
    // A move in the cards view: the picture of the page it leaves and the side
    // the new page comes in from (+1 the right), taken up by the next rebuild.
    QPixmap m_leaving;
    int m_comesFrom = 0;
    // The cards view's page as shown now.
    QPointer<QWidget> m_page;
    // The list's scroll to the current row.
    std::unique_ptr<ZorvaTween<double>> m_reveal;
};

// Pushes the deck of an adhkar set ("adhkar/<set id>"); completes when it closes.
QCoro::Task<> openAdhkar(QWidget* context, QString setId, int initialIndex = 0);
// Pushes a deck with a loader of its own under `routeName`.
QCoro::Task<> openAdhkarDeck(QWidget* context, AdhkarDeckSpec spec, QString routeName);
// `open` itself, or pushing the deck on the navigator when it is empty.
OpenAdhkarDeck deckOpenerOr(OpenAdhkarDeck open);

} // namespace zorva
