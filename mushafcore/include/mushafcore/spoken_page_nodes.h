#pragma once
// What a screen reader is offered for a page in place of its glyph text, which
// means nothing to it: one node per surah banner, basmalah and ayah, in reading
// order, each with an Arabic label from the Quran model, exposed through Qt's
// accessibility as read-only text elements over the page area.

#include "mushafcore/page_blocks.h"
#include "mushafcore/page_reader_state.h"

#include <QAccessibleInterface>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace mushafcore {

class QuranGetters;

struct SpokenPageNode {
    QString label;
    int sortOrder = 0;
    bool operator==(const SpokenPageNode&) const = default;
};

// Empty when the platform asks for no accessible navigation.
std::vector<SpokenPageNode> qpcV4PageA11yNodes(const std::vector<QpcV4RenderBlock>& blocks, bool accessibleNavigation,
                                               const QuranGetters& quran, const ThematicState& thematic = {},
                                               const std::function<std::optional<QString>(int ayahUq)>& titleOpeningAt = {});
QString qpcV4AyahA11yLabel(const QuranGetters& quran, int ayahUq,
                           const std::function<std::optional<QString>(int ayahUq)>& titleOpeningAt = {});
// The nodes of a run of words, as the flowing text offers them.
std::vector<SpokenPageNode> runA11yNodes(const std::vector<QpcV4WordSegment>& segments, bool accessibleNavigation,
                                         const QuranGetters& quran);

// One node as Qt's accessibility sees it: a read-only text over the page area.
class SpokenNodeAccessible final : public QAccessibleInterface {
public:
    SpokenNodeAccessible(QAccessibleInterface* page, SpokenPageNode node, std::function<QRect()> area);
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_page ? m_page->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_page; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return m_area ? m_area() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    QAccessibleInterface* m_page;
    SpokenPageNode m_node;
    std::function<QRect()> m_area;
};

} // namespace mushafcore
