#pragma once
// The similar-verses screens: the browse screen lists every surah or juz with
// the number of its ayat that have similar verses; the list screen shows a set
// of ayat, each with its similar verses and their differing words coloured.

#include "features/mutashabihat/mutashabihat_catalog.h"

#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace zorva {

class ZorvaSegmented;

// How a screen opens what it leads to; tests give their own.
struct MutashabihatOpeners {
    std::function<QCoro::Task<>(QWidget* context, std::vector<AyahRef> ayahs, QString title, bool fromMushaf)> list;
    // The reader jumps to the ayah (from the mushaf), or the mushaf screen opens on it.
    std::function<QCoro::Task<>(QWidget* context, mushafcore::AyahModel verse, bool fromMushaf)> mushaf;
    static MutashabihatOpeners app();
};

// The state both screens share: a load of the links, its failure with Retry.
class MutashabihatLoadingPage : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, ready };
    Body body() const { return m_body; }
    // Throws away the kept load and starts another (the Retry button).
    void retry();

signals:
    void bodyChanged();

protected:
    MutashabihatLoadingPage(MutashabihatCatalog& catalog, const QString& title, MutashabihatOpeners openers,
                            QWidget* parent);
    void startLoad();
    virtual QWidget* buildReady(const MutashabihatLinks& links) = 0;
    void rebuild();
    MutashabihatOpeners& openers() { return m_openers; }

private:
    QCoro::Task<> awaitLoad(int token);

    MutashabihatCatalog& m_catalog;
    MutashabihatOpeners m_openers;
    Body m_body = Body::loading;
    MutashabihatCatalog::Links m_links;
    int m_token = 0;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

class MutashabihatScreen : public MutashabihatLoadingPage {
    Q_OBJECT
public:
    enum class Browse { surah, juz };
    static constexpr double kDimmed = 0.55;

    explicit MutashabihatScreen(MutashabihatCatalog& catalog, MutashabihatOpeners openers = MutashabihatOpeners::app(),
                                QWidget* parent = nullptr);
    Browse browse() const { return m_browse; }
    void setBrowse(Browse browse);

protected:
    QWidget* buildReady(const MutashabihatLinks& links) override;

private:
    Browse m_browse = Browse::surah;
};

class MutashabihatListScreen : public MutashabihatLoadingPage {
    Q_OBJECT
public:
    static constexpr int kCardGap = 16;

    MutashabihatListScreen(MutashabihatCatalog& catalog, QString title, std::vector<AyahRef> ayahs, bool fromMushaf,
                           MutashabihatOpeners openers = MutashabihatOpeners::app(), QWidget* parent = nullptr);
    bool fromMushaf() const { return m_fromMushaf; }

protected:
    QWidget* buildReady(const MutashabihatLinks& links) override;

private:
    QWidget* card(const mushafcore::AyahModel& verse, const std::vector<mushafcore::AyahModel>& similar);
    QWidget* openButton(const mushafcore::AyahModel& verse);

    std::vector<AyahRef> m_ayahs;
    bool m_fromMushaf;
};

// The reference of an ayah as the screens write it: its surah's name and number.
QString mutashabihatRefLabel(const QWidget* context, AyahRef ref);
// The ayah of the reader's model, when it has one.
std::optional<mushafcore::AyahModel> mutashabihatVerse(AyahRef ref);

QCoro::Task<> openMutashabihat(QWidget* context);
QCoro::Task<> openMutashabihatList(QWidget* context, std::vector<AyahRef> ayahs, QString title,
                                   bool fromMushaf = false);

} // namespace zorva
