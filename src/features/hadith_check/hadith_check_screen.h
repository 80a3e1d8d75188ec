#pragma once
// The hadith verifier: a pasted or typed hadith wording is looked up on the
// hadith-grading site, and the screen shows how many results came, the grade most
// scholars gave, a filter by grade and one card per result with its details, its
// takhrij to copy and its page on the site. Before the first search it offers the
// active profile's recent queries.

#include "features/hadith_check/dorar_client.h"
#include "widgets/zorva_live_region.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QVBoxLayout;

namespace zorva {

class HadithCheckHistory;
class ProfileToolData;
class ZorvaBodySlot;
class ZorvaButton;

struct HadithCheckServices {
    // The grading client's search; throws DorarUnavailable.
    std::function<QCoro::Task<DorarSearchResult>(QString query)> search;
    DorarSource source = DorarSource::app();
    // Where the active profile's history lives; none keeps no history.
    ProfileToolData* profiles = nullptr;
    static HadithCheckServices app();
};

enum class HadithCheckPhase { idle, loading, results, empty, offline, refused, tooLarge };

QString hadithCheckGradeLabel(DorarGrade grade);
QColor hadithCheckGradeColour(DorarGrade grade);

class HadithCheckScreen : public QWidget {
    Q_OBJECT
public:
    HadithCheckScreen(HadithCheckServices services, std::optional<QString> query = std::nullopt,
                      QWidget* parent = nullptr);
    ~HadithCheckScreen() override;

    HadithCheckPhase phase() const { return m_phase; }
    const DorarSearchResult& result() const { return m_result; }
    const QStringList& recent() const { return m_recent; }
    std::optional<DorarGrade> gradeFilter() const { return m_filter; }
    // The results' count line, read out as each answer comes.
    const ZorvaLiveRegion& countRegion() const { return m_countRegion; }
    QPlainTextEdit* queryField() const { return m_field; }
    ZorvaButton* verifyButton() const { return m_verify; }
    ZorvaButton* pasteButton() const { return m_paste; }
    // The hadiths the cards show now, in order.
    QList<DorarHadith> shownHadiths() const;

    // With a query (a recent item), the field takes it first.
    QCoro::Task<> search(std::optional<QString> query = std::nullopt);
    void setGradeFilter(std::optional<DorarGrade> grade);
    void paste();
    QCoro::Task<> clearHistory();
    void copyTakhrij(const DorarHadith& hadith);
    QCoro::Task<> openDorar(std::optional<DorarHadith> hadith = std::nullopt);
    void showLegend();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> loadHistory();
    void onQueryChanged();
    void rebuildBody();
    QWidget* buildIdle();
    QWidget* buildResults();
    QWidget* buildNotice(const QString& icon, const QString& message, const QString& detail,
                         const QList<QWidget*>& actions);
    QWidget* resultCard(const DorarHadith& hadith);
    ZorvaButton* openOnButton(ZorvaButton* button);
    ZorvaButton* retryButton();

    HadithCheckServices m_services;
    std::unique_ptr<HadithCheckHistory> m_history;
    HadithCheckPhase m_phase = HadithCheckPhase::idle;
    QString m_searched;
    DorarSearchResult m_result;
    std::optional<DorarGrade> m_filter;
    QStringList m_recent;
    int m_request = 0;
    QPlainTextEdit* m_field = nullptr;
    QWidget* m_clearField = nullptr;
    ZorvaButton* m_verify = nullptr;
    ZorvaButton* m_paste = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaLiveRegion m_countRegion;
};

// The route "hadith-check"; with a query the screen verifies it at once.
QCoro::Task<> openHadithCheck(QWidget* context, std::optional<QString> query = std::nullopt);

} // namespace zorva
