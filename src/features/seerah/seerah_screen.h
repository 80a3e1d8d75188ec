#pragma once
// The Prophet's life as a timeline: a header with his birth and lineage, the years
// of one era at a time with their events, his passing under the last era, a way to
// the tables, and the timeline's source. A search box filters every era at once.

#include "features/seerah/seerah_models.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QLineEdit;

namespace zorva {

class ContentRoot;
class SeerahService;
class ZorvaBodySlot;

// The years whose label or events match the query, each holding only the
// matching events (all of them when the label matches); the events are the
// timeline's own.
QList<SeerahYear> seerahMatches(const SeerahTimeline& timeline, const QString& query);

class SeerahScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineageFoldMs = 180;

    SeerahScreen(const ContentRoot* root, SeerahService& service, QString query = {}, QWidget* parent = nullptr);

    bool failed() const { return m_failed; }
    const SeerahTimeline* timeline() const { return m_timeline.get(); }
    int selectedEra() const { return m_selectedEra; }
    void selectEra(int position);
    QLineEdit* searchField() const { return m_search; }
    // The years on show now.
    QList<SeerahYear> shownYears() const;
    void clearSearch();
    QCoro::Task<> load();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildBar();
    void rebuild();
    void rebuildList();
    QWidget* headerCard();
    QWidget* yearSection(const SeerahYear& year);

    const ContentRoot* m_root;
    SeerahService& m_service;
    std::shared_ptr<const SeerahTimeline> m_timeline;
    bool m_failed = false;
    int m_selectedEra = 0;
    QString m_language;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaBodySlot* m_list = nullptr;
};

// The route "seerah"; with a query the timeline opens filtered.
QCoro::Task<> openSeerah(QWidget* context, QString query = {});

} // namespace zorva
