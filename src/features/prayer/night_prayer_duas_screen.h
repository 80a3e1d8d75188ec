#pragma once
// The night prayer's supplications, a section per place in the prayer with a card
// per dua. It loads in the interface language, loads again when that changes, and
// offers a retry when neither set gives a dua.

#include "features/content_status/loading_page.h"
#include "features/prayer/night_prayer_duas.h"

#include <QCoroTask>

namespace zorva {

class ContentRoot;

class NightPrayerDuasScreen : public LoadingPage {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kSectionGap = 24;
    static constexpr int kCardGap = 12;
    static constexpr double kDuaLineHeight = 1.9;
    static constexpr double kParagraphGap = 14;

    explicit NightPrayerDuasScreen(const ContentRoot* root, QWidget* parent = nullptr);

    bool failed() const { return m_failed; }
    const QList<NightDuaSection>& sections() const { return m_sections; }
    // Loads again for the kept language.
    QCoro::Task<> retry();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* sectionsBody() const;

    const ContentRoot* m_root;
    int m_generation = 0;
    bool m_loading = true;
    bool m_failed = false;
    QList<NightDuaSection> m_sections;
};

// One dua: its label, the Arabic text justified, the transliteration and the
// translation outside the Arabic interface, the virtue and the source.
QWidget* nightDuaCard(const Dhikr& dhikr, bool arabic);

QCoro::Task<> openNightPrayerDuas(QWidget* context);

} // namespace zorva
