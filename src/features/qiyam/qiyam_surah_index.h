#pragma once
// The qiyam mushaf's surah index: the 114 surahs with number, name, place of
// revelation and ayah count, the one being read marked and kept in sight, filtered
// by a typed name. It closes with the surah picked.

#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zorva {

class QiyamSurahIndex : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr double kMaxWidth = 520;
    // The surahs, or a throw when they cannot be read; empty while they are not loaded.
    using SurahLoader = std::function<QCoro::Task<std::vector<mushafcore::SurahNamesModel>>()>;

    QiyamSurahIndex(int currentSurah, SurahLoader loader, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QScrollArea* list() const { return m_scroll; }
    // The surah numbers listed now, in order.
    std::vector<int> shownSurahs() const;
    // "pending", "failed", "empty" (no match) or "list".
    QString state() const { return m_state; }
    void pick(int surah);
    QCoro::Task<> load();

    // The search key of a surah: its Arabic name normalised, a space, its English name lower-cased.
    static QString searchKey(const mushafcore::SurahNamesModel& surah);
    // The indexes into `keys` of those holding the query.
    static std::vector<int> matches(const std::vector<QString>& keys, const QString& query);
    // The detail line: place of revelation (when given), " · ", the ayah count.
    static QString detailLine(const mushafcore::SurahNamesModel& surah, bool english);

private:
    void rebuild();
    void revealCurrent();

    int m_current;
    SurahLoader m_loader;
    std::vector<mushafcore::SurahNamesModel> m_surahs;
    std::vector<QString> m_keys;
    bool m_failed = false;
    QString m_state = QStringLiteral("pending");
    QLineEdit* m_field = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

// The surah picked, or none when closed without one.
QCoro::Task<std::optional<int>> showQiyamSurahIndex(QWidget* context, int currentSurah,
                                                    QiyamSurahIndex::SurahLoader loader = {});

} // namespace zorva
