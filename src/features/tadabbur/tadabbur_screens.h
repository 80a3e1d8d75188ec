#pragma once
// The tadabbur screens: the 114 surahs with their card counts, a surah's cards in
// four tabs (optionally narrowed to one ayah), the favourite cards and the note
// about the content; with the failure view and the credit banner they share.

#include "content/live/tadabbur_service.h"
#include "features/tadabbur/tadabbur_entry.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace zorva {

class TadabburCardList;
class TadabburConfig;
class TadabburFavorites;
class TadabburRepository;
class ZorvaBodySlot;

// What the screens stand on; the app's instances unless a test gives its own.
struct TadabburParts {
    TadabburConfig* config = nullptr;
    TadabburRepository* repository = nullptr;
    TadabburFavorites* favorites = nullptr;
    static TadabburParts app();
};

// The active profile's account session, handed down from the root; none without one.
ZorvaAccountSession* tadabburSession(const QWidget* context);

// A sign-in card for the session with the feature's reason.
QWidget* tadabburSignInCard(ZorvaAccountSession* session);

class TadabburFailureView : public QWidget {
    Q_OBJECT
public:
    enum class Shows { signIn, withdrawn, offline, failed };
    TadabburFailureView(std::exception_ptr error, ZorvaAccountSession* session, std::function<void()> retry,
                        QWidget* parent = nullptr);
    Shows shows() const { return m_shows; }

private:
    Shows m_shows;
};

class TadabburScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, signIn, withdrawn, list };
    TadabburScreen(TadabburParts parts, ZorvaAccountSession* session, QWidget* parent = nullptr);
    ~TadabburScreen() override;
    Body body() const { return m_body; }
    QLineEdit* searchField() const { return m_search; }
    // The surahs listed now, in order.
    QList<int> listedSurahs() const { return m_listed; }

signals:
    void bodyChanged();

private:
    void onSession();
    QCoro::Task<> start();
    QCoro::Task<> refresh();
    void rebuild();
    void fillRows();

    TadabburParts m_parts;
    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_lastAccount;
    std::unique_ptr<TadabburService> m_service;
    bool m_coreLoaded = false;
    Body m_body = Body::loading;
    bool m_shown = false;
    ZorvaBodySlot* m_slot = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QWidget*> m_rowWidgets;
    QList<int> m_listed;
};

class TadabburSurahScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, cards };
    TadabburSurahScreen(TadabburParts parts, int surah, std::optional<int> ayah, ZorvaAccountSession* session,
                        QWidget* parent = nullptr);
    ~TadabburSurahScreen() override;
    Body body() const { return m_body; }
    QTabBar* tabs() const { return m_tabs; }
    std::optional<int> ayahFilter() const { return m_ayah; }
    // The list of the tab shown now.
    TadabburCardList* currentList() const;
    void retry();
    void clearAyah();

signals:
    void bodyChanged();

private:
    void onSession();
    QCoro::Task<> load(int attempt);
    void showFailure(const std::exception_ptr& failure);
    void showCards();

    TadabburParts m_parts;
    int m_surah;
    std::optional<int> m_ayah;
    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_lastAccount;
    std::unique_ptr<TadabburService> m_service;
    int m_attempt = 0;
    Body m_body = Body::loading;
    TadabburSurahPtr m_cards;
    ZorvaBodySlot* m_slot = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
};

class TadabburFavoritesScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, cards };
    TadabburFavoritesScreen(TadabburParts parts, ZorvaAccountSession* session, QWidget* parent = nullptr);
    ~TadabburFavoritesScreen() override;
    Body body() const { return m_body; }
    TadabburCardList* list() const { return m_list; }
    void retry();

signals:
    void bodyChanged();

private:
    QCoro::Task<> load(int attempt);
    void showFailure(const std::exception_ptr& failure);
    void showList();

    TadabburParts m_parts;
    QPointer<ZorvaAccountSession> m_session;
    std::unique_ptr<TadabburService> m_service;
    int m_attempt = 0;
    Body m_body = Body::loading;
    QList<TadabburEntry> m_loaded;
    ZorvaBodySlot* m_slot = nullptr;
    TadabburCardList* m_list = nullptr;
};

class TadabburAboutScreen : public QWidget {
    Q_OBJECT
public:
    explicit TadabburAboutScreen(QWidget* parent = nullptr);
};

QCoro::Task<> openTadabbur(QWidget* context);
QCoro::Task<> openTadabburSurah(QWidget* context, int surah, std::optional<int> ayah);

} // namespace zorva
