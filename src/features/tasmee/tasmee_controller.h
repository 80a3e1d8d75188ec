#pragma once
// The reveal side of the drill behind the tasmee bar: reveal and hide requests
// and page moves passed to the reader, and the auto-reveal timer, which reveals
// one ayah a period and, once the page is all shown, turns to the next page or
// stops. The reveal state itself stays the reader's.

#include "utils/observable.h"

#include <QCoroTask>

class QTimer;

namespace zorva {

class ProfileToolData;
class TasmeeReader;

class TasmeeController : public Observable {
    Q_OBJECT
public:
    static constexpr int kMaxPage = 604;
    static constexpr int kDefaultIntervalSeconds = 5;
    // A stored interval below this would tick without pause.
    static constexpr int kMinIntervalSeconds = 1;

    TasmeeController(TasmeeReader& reader, ProfileToolData& profiles, QObject* parent = nullptr);
    ~TasmeeController() override;

    // Takes the stored interval and auto-next flag; the defaults hold until then.
    QCoro::Task<> init();

    int revealCount() const;
    int pageAyahCount() const;
    int currentPage() const;
    int intervalSeconds() const { return m_intervalSeconds; }
    bool autoNextPage() const { return m_autoNextPage; }
    bool timerRunning() const { return m_timer != nullptr; }
    // The running timer's period; 0 while stopped.
    int timerIntervalMs() const;
    bool disposed() const { return m_disposed; }

    void revealNext();
    void hideLast();
    void hideAll();
    void revealAll();
    void gotoPage(int delta);
    void toggleTimer();
    void startTimer();
    void stopTimer();
    QCoro::Task<> setIntervalSeconds(int seconds);
    QCoro::Task<> setAutoNextPage(bool flag);
    // One period of the auto-reveal.
    void tick();
    void dispose();

private:
    void notify();

    TasmeeReader& m_reader;
    ProfileToolData& m_profiles;
    QTimer* m_timer = nullptr;
    int m_intervalSeconds = kDefaultIntervalSeconds;
    bool m_autoNextPage = true;
    bool m_disposed = false;
};

} // namespace zorva
