#pragma once
// The observable state of auto-scroll: running or paused, the speed in minutes
// per juz, the stop rule and the pages the column starts at, shows at its top
// and pauses at.

#include <QObject>
#include <QString>

#include <optional>

namespace mushafcore {

// Stored by index.
enum class AutoScrollStopCondition { nextHizb = 0, nextJuz = 1, pageCount = 2, manual = 3 };

QString toName(AutoScrollStopCondition condition);
// Nothing for an index outside 0..3.
std::optional<AutoScrollStopCondition> stopConditionFromIndex(int index);

class AutoScrollState : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinMinutesPerJuz = 2;
    static constexpr int kMaxMinutesPerJuz = 90;

    bool isRunning() const { return m_isRunning; }
    bool isPaused() const { return m_isPaused; }
    int minutesPerJuz() const { return m_minutesPerJuz; }
    AutoScrollStopCondition stopCondition() const { return m_stopCondition; }
    int pageCount() const { return m_pageCount; }
    int startPage() const { return m_startPage; }
    int currentPage() const { return m_currentPage; }
    // 0: none.
    int targetPage() const { return m_targetPage; }

    void setRunning(bool on) { set(m_isRunning, on); }
    void setPaused(bool on) { set(m_isPaused, on); }
    void setMinutesPerJuz(int minutes) { set(m_minutesPerJuz, minutes); }
    void setStopCondition(AutoScrollStopCondition condition) { set(m_stopCondition, condition); }
    void setPageCount(int count) { set(m_pageCount, count); }
    void setStartPage(int page) { set(m_startPage, page); }
    void setCurrentPage(int page) { set(m_currentPage, page); }
    void setTargetPage(int page) { set(m_targetPage, page); }

signals:
    void changed();

private:
    template <typename T>
    void set(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    bool m_isRunning = false;
    bool m_isPaused = false;
    int m_minutesPerJuz = 15;
    AutoScrollStopCondition m_stopCondition = AutoScrollStopCondition::manual;
    int m_pageCount = 10;
    int m_startPage = 1;
    int m_currentPage = 1;
    int m_targetPage = 0;
};

} // namespace mushafcore
