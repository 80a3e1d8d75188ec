#pragma once
// The tasmee screens outside the mushaf: the hub (the way into the drill and
// the sums of the recorded sessions), the session log with the weakest pages,
// and one session's page with its takes, marks and note.

#include "features/tasmee/tasmee_session.h"
#include "features/tasmee/tasmee_recorder.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;

namespace zorva {

class ZorvaBodySlot;

class ProfileManager;

struct TasmeeScreenServices {
    ProfileManager* profiles = nullptr;
    // Opens the mushaf in tasmee mode; ends when it closes.
    std::function<QCoro::Task<>(QWidget* context)> openDrill;
    // Empty: stored takes are listed but not played.
    TasmeeRecorderMaker makeRecorder;
};

// "2024/03/05  09:07" in local time; Arabic-Indic digits when `arabic`.
QString formatTasmeeDate(const QDateTime& time, bool arabic);
// "Page 5", "Pages 5–7" (smallest to largest) or "No pages".
QString tasmeePagesLabel(const std::vector<int>& pages, bool arabic);
// The average of the session scores, halves away from zero; 0 without sessions.
int tasmeeAverageScore(const std::vector<TasmeeSession>& sessions);

struct TasmeeWeakPage {
    int average = 0;
    int page = 0;
    bool operator==(const TasmeeWeakPage&) const = default;
};
// The three pages with the lowest average score, ties by page; none with fewer than two pages.
std::vector<TasmeeWeakPage> tasmeeWeakestPages(const std::vector<TasmeeSession>& sessions);

// "1:05" for 65,400 ms; empty for 0 or less.
QString tasmeeTakeLength(qint64 ms, bool arabic);

// A screen over the active profile's sessions: its bar, a spinner until the
// list has come, then what the screen makes of the list.
class TasmeeSessionsScreen : public QWidget {
    Q_OBJECT
public:
    bool loading() const { return m_loading; }
    const std::vector<TasmeeSession>& sessions() const { return m_sessions; }
    QCoro::Task<> load();

signals:
    void loaded();

protected:
    // `sweeps`: loading also clears the take files no session names.
    TasmeeSessionsScreen(TasmeeScreenServices services, const QString& title, bool sweeps, QWidget* parent);
    void changeEvent(QEvent* event) override;
    virtual QWidget* buildBody() = 0;

    TasmeeScreenServices m_services;

private:
    void rebuild();

    bool m_sweeps;
    bool m_loading = true;
    std::vector<TasmeeSession> m_sessions;
    ZorvaBodySlot* m_holder = nullptr;
};

class TasmeeHubScreen : public TasmeeSessionsScreen {
    Q_OBJECT
public:
    explicit TasmeeHubScreen(TasmeeScreenServices services, QWidget* parent = nullptr);

    QCoro::Task<> startDrill();
    QCoro::Task<> openLog();

protected:
    QWidget* buildBody() override;
};

class TasmeeLogScreen : public TasmeeSessionsScreen {
    Q_OBJECT
public:
    explicit TasmeeLogScreen(TasmeeScreenServices services, QWidget* parent = nullptr);

    QCoro::Task<> open(QString sessionId);

protected:
    QWidget* buildBody() override;

private:
    QWidget* buildList();
};

class TasmeeSessionScreen : public QWidget {
    Q_OBJECT
public:
    TasmeeSessionScreen(TasmeeScreenServices services, QString sessionId, QWidget* parent = nullptr);
    ~TasmeeSessionScreen() override;

    bool loading() const { return m_loading; }
    const std::optional<TasmeeSession>& session() const { return m_session; }
    QCoro::Task<> load();
    QCoro::Task<> deleteSession();

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildBody(const TasmeeSession& session);

    TasmeeScreenServices m_services;
    QString m_id;
    bool m_loading = true;
    std::optional<TasmeeSession> m_session;
    std::unique_ptr<TasmeeRecorder> m_recorder;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_holder = nullptr;
};

// Pushes the log as the route "tasmee-log"; completes when it closes.
QCoro::Task<> openTasmeeLog(QWidget* context, TasmeeScreenServices services);
// The home screen's way in: pushes the hub as the route "tasmee".
QCoro::Task<> openTasmee(QWidget* context, TasmeeScreenServices services);
// The same over the application's profiles and mushaf.
QCoro::Task<> openTasmee(QWidget* context);
TasmeeScreenServices tasmeeScreenServices(ProfileManager& profiles);

} // namespace zorva
