#pragma once
// The window of one ayah's stops as the five imams grade them, one tab an imam;
// without the pack it explains the feature and offers its download.

#include "features/mushaf/waqf_imams_catalog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zorva {

class ContentRegistry;

// The texts that take values, in the interface language, digits shaped for Arabic.
namespace waqf_texts {
QString menuHas(int count);
QString ayahRef(const QString& surahName, int ayah);
// The reference line of a ruling, after the imam's source line when he has one.
QString rulingReference(WaqfImam imam, const WaqfRuling& ruling);
QString imamName(WaqfImam imam);
// Author, «title» and editor; empty for the imams without one.
QString sourceLine(WaqfImam imam);
} // namespace waqf_texts

class WaqfImamsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    enum class Body { explanation, loading, failed, tabs };

    // `registry`, when given, is watched so that a pack installed meanwhile loads at once.
    WaqfImamsWindow(int surah, int ayah, WaqfImamsCatalog& catalog, ContentRegistry* registry,
                    QWidget* parent = nullptr);

    Body body() const { return m_body; }
    std::optional<WaqfImam> shownImam() const { return m_shown; }
    // Runs the load again after a failure (the Retry button).
    void retry();
    void selectImam(WaqfImam imam);

signals:
    // The body was rebuilt (load finished, tab picked, packs changed).
    void bodyChanged();

private:
    void dependenciesChanged();
    void startLoad();
    QCoro::Task<> awaitLoad(int token);
    void rebuildBody();
    QWidget* buildTabs(const WaqfImamsMap& imams);
    WaqfImam firstWithStops(const WaqfImamsMap& imams) const;

    int m_surah;
    int m_ayah;
    WaqfImamsCatalog& m_catalog;
    QPointer<ContentRegistry> m_registry;
    Body m_body = Body::explanation;
    std::optional<WaqfImamsMap> m_loaded;
    std::optional<WaqfImam> m_selected;
    std::optional<WaqfImam> m_shown;
    int m_loadToken = 0;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bodyWidget = nullptr;
};

// Shows the window over the window of `context`; completes when it closes.
QCoro::Task<> openWaqfImams(QWidget* context, int surah, int ayah);

} // namespace zorva
