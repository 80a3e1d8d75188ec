#pragma once
// The drill's stored settings in the active profile's "tasmee" tool data: the
// last drill page, the auto-reveal interval and the automatic move on to the
// next page. Without an active profile reads give the defaults and writes do
// nothing. Each write changes its one key of the section as stored at that
// moment, so the other keys survive.

#include <QCoroTask>
#include <QString>

namespace zorva {

class ProfileToolData;

class TasmeeStore {
public:
    static inline const QString kSection = QStringLiteral("tasmee");
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 604;
    static constexpr int kDefaultTimerSeconds = 5;

    static QCoro::Task<int> pageRead(ProfileToolData& profiles);
    static QCoro::Task<> recordPage(ProfileToolData& profiles, int page);
    // As stored; a value that is not an integer reads as the default.
    static QCoro::Task<int> timerSeconds(ProfileToolData& profiles);
    static QCoro::Task<bool> autoNextPage(ProfileToolData& profiles);
    static QCoro::Task<> setTimerSeconds(ProfileToolData& profiles, int seconds);
    static QCoro::Task<> setAutoNextPage(ProfileToolData& profiles, bool flag);
};

} // namespace zorva
