#pragma once
// The occasions of revelation: the list of the 114 surahs with the count of each
// one's narrations, and a surah's narrations, each with the text of its ayah.

#include "features/asbab/asbab_service.h"
#include "features/quran_topics/quran_study_page.h"
#include "features/quran_topics/quran_verse_index.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace zorva {

class ContentRoot;

// What the screens stand on; tests give their own.
struct AsbabServices {
    const ContentRoot* root = nullptr;
    AsbabService* service = nullptr;
    std::function<QCoro::Task<VerseIndexPtr>()> verses;
    // Opens the mushaf on a page.
    std::function<QCoro::Task<>(QWidget* context, int page)> openMushaf;
    static AsbabServices app(const QWidget* context);
};

class AsbabScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, loaded };

    explicit AsbabScreen(AsbabServices services, QWidget* parent = nullptr);
    Body body() const { return m_body; }
    // The failure shown, when the load failed.
    const QString& failure() const { return m_failure; }
    void retry();

signals:
    void bodyChanged();

private:
    QCoro::Task<> load(int attempt);
    void setBody(Body body, QWidget* content);

    AsbabServices m_services;
    Body m_body = Body::loading;
    QString m_failure;
    int m_attempt = 0;
    QuranStudyBody m_holder{nullptr};
};

class AsbabSurahScreen : public QWidget {
    Q_OBJECT
public:
    AsbabSurahScreen(QList<AsbabNarration> narrations, int surah, VerseIndexPtr verses,
                     std::function<QCoro::Task<>(QWidget* context, int page)> openMushaf, QWidget* parent = nullptr);
};

QCoro::Task<> openAsbab(QWidget* context);
QCoro::Task<> openAsbabSurah(QWidget* context, QList<AsbabNarration> narrations, int surahNumber,
                             VerseIndexPtr verses, std::function<QCoro::Task<>(QWidget* context, int page)> openMushaf);

} // namespace zorva
