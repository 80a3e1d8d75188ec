#pragma once
// The qiyam mushaf as a page: the whole Quran as one continuous text, opening
// at a verse, remembering the verse at the top as the profile's place in its
// "qiyamMushaf" tool data (under "ayah", 1..6236, the first verse when absent).

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace mushafcore {
class QuranCtrl;
class QuranQiyamView;
} // namespace mushafcore

namespace zorva {

class ProfileToolData;

struct QiyamPlace {
    static inline const QString kSection = QStringLiteral("qiyamMushaf");
    static constexpr int kLastAyah = 6236;

    static QCoro::Task<int> read(ProfileToolData& profiles);
    static QCoro::Task<> record(ProfileToolData& profiles, int ayah);
};

class QiyamMushafScreen : public QWidget {
    Q_OBJECT
public:
    // With a start verse, that verse becomes the stored place first.
    QiyamMushafScreen(ProfileToolData& profiles, mushafcore::QuranCtrl& ctrl, std::optional<int> startAyahUq,
                      QWidget* parent = nullptr);
    mushafcore::QuranQiyamView* view() const { return m_view; }
    std::optional<int> startAyah() const { return m_start; }

signals:
    void viewReady();

private:
    QCoro::Task<> open(std::optional<int> startAyahUq);

    ProfileToolData& m_profiles;
    mushafcore::QuranCtrl& m_ctrl;
    std::optional<int> m_start;
    mushafcore::QuranQiyamView* m_view = nullptr;
    QWidget* m_holder = nullptr;
};

QCoro::Task<> openQiyamMushaf(QWidget* context, std::optional<int> startAyahUq);

} // namespace zorva
