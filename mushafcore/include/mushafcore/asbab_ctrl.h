#pragma once
// The occasions of revelation as the reader shows them: the application's book
// read once into each ayah's reports, by the ayah's unique number, so the ayah
// menu can tell at once whether an ayah has any. A failed read keeps nothing
// and the next request reads again.

#include "base/shared_task.h"
#include "mushafcore/reader_hosts.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace mushafcore {

class QuranCtrl;

struct AsbabEntry {
    QString text;
    bool operator==(const AsbabEntry&) const = default;
};

class AsbabCtrl : public QObject {
    Q_OBJECT
public:
    using Reports = std::function<QCoro::Task<std::vector<AsbabReport>>()>;
    // Empty reports: the application's hook; empty reader: the process's controller.
    explicit AsbabCtrl(Reports reports = {}, std::function<QuranCtrl*()> reader = {}, QObject* parent = nullptr);
    static AsbabCtrl& instance();

    // Never fails: a failure is logged and the next call tries again.
    QCoro::Task<> ensureLoaded();
    bool isLoaded() const { return m_loaded; }
    bool hasAsbab(int ayahUq) const { return m_byAyah.count(ayahUq) > 0; }
    std::vector<AsbabEntry> forAyah(int ayahUq) const;

private:
    QCoro::Task<bool> load();

    Reports m_reports;
    std::function<QuranCtrl*()> m_reader;
    std::map<int, std::vector<AsbabEntry>> m_byAyah;
    bool m_loaded = false;
    zorva::SharedLoad<bool> m_load;
};

} // namespace mushafcore
