#pragma once
// The sirah's records: the timeline (eras, years, events), the reference tables
// and the battle accounts quoted from their source book. Built once by the
// service and then only read: screens and the search share the same objects.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

struct SeerahEvent {
    QString text;
    QString note; // empty when absent
    bool operator==(const SeerahEvent&) const = default;
};
using SeerahEventPtr = std::shared_ptr<const SeerahEvent>;

struct SeerahYear {
    QString id;
    QString label;
    // Shared with the timeline: a search result holds the same events.
    QList<SeerahEventPtr> events;
};

struct SeerahEra {
    QString id;
    QList<SeerahYear> years;
};

struct SeerahTableRow {
    QString name;
    QStringList cells; // as many as the base row has
    bool operator==(const SeerahTableRow&) const = default;
};

struct SeerahTable {
    QString id;
    QList<SeerahTableRow> rows;
};

struct SeerahTimeline {
    QString lineage;
    QString birth;
    QString death;
    QString compiler;
    QList<SeerahEra> eras;
    QList<SeerahTable> tables;

    // The first table of that id.
    const SeerahTable* table(const QString& id) const;
};

struct SeerahQuote {
    QString text; // never empty
    QString page;
    QString pageEnd;
    bool operator==(const SeerahQuote&) const = default;
};

struct SeerahBattleStory {
    QString heading;
    QList<SeerahQuote> quotes; // at least one
    // The distinct non-empty page labels, each quote's page before its end, in
    // order of first appearance.
    QStringList pages() const;
};

struct SeerahBattleStories {
    QString book;
    QString author;
    QMap<int, SeerahBattleStory> byRow; // row of the "battles" table, from 0

    const SeerahBattleStory* forRow(int row) const;
};

class SeerahLoadException : public std::runtime_error {
public:
    explicit SeerahLoadException(const QString& message)
        : std::runtime_error(("SeerahLoadException: " + message).toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zorva
