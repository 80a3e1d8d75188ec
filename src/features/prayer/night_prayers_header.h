#pragma once
// The tiles that lead from the night prayer's teaching to its supplications and,
// when the Quran is installed, to the night reading plan. They follow the
// installed packs, so the plan's tile comes and goes without reopening the page.

#include <QWidget>

namespace zorva {

class ContentRoot;
class ZorvaActionTile;

class NightPrayersHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileGap = 16;

    // Without a root the plan's tile is never shown.
    explicit NightPrayersHeader(const ContentRoot* root, QWidget* parent = nullptr);

    ZorvaActionTile* duasTile() const { return m_duas; }
    // Absent while the content root provides no Quran.
    ZorvaActionTile* planTile() const { return m_plan; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    const ContentRoot* m_root;
    ZorvaActionTile* m_duas = nullptr;
    ZorvaActionTile* m_plan = nullptr;
};

} // namespace zorva
