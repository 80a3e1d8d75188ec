#pragma once
// The how-to-pray hub, the steps of the obligatory prayer and the text guides
// (Eid, funeral, istikharah). The guide screens load through the service in the
// interface language, load again when it changes, and offer a retry when the
// guide is missing or unreadable.

#include "features/content_status/loading_page.h"
#include "features/prayer/how_to_pray_service.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>

namespace zorva {

class ContentRoot;

// A circle tinted with the primary colour around a short bold text.
class PrayerNumberDisc : public QWidget {
    Q_OBJECT
public:
    PrayerNumberDisc(const QString& text, int diameter, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// A step's picture, packaged with the application ("assets/images/how_to_pray/
// <stem>.webp"); a null image when it is not there or the stem is no plain name.
QImage prayerStepImage(const PrayerStep& step);

class ZoomablePicture;

// A step's picture, fitted on a white ground with a gold border and an enlarge
// mark at the end corner; a click opens it in a window where it zooms and moves.
class PrayerStepPicture : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double kHeightShare = 0.32;
    static constexpr int kLeastHeight = 170;
    static constexpr int kMostHeight = 320;
    static constexpr int kEnlargedWidth = 900;
    static constexpr double kEnlargedHeight = 0.9;
    static constexpr double kMostZoom = 4.0;

    explicit PrayerStepPicture(const PrayerStep& step, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    void enlarge();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();

    QString m_title;
    QImage m_image;
};

// The enlarged picture: the title with a close button, the picture on a white
// rounded ground that zooms up to four times, and how to zoom it.
class PrayerStepPictureWindow : public QWidget {
    Q_OBJECT
public:
    PrayerStepPictureWindow(const QString& title, const QImage& image, QWidget* parent = nullptr);
    ZoomablePicture* viewer() const { return m_viewer; }

private:
    ZoomablePicture* m_viewer;
};

QWidget* prayerRecitationBlock(const PrayerRecitation& recitation);
QWidget* prayerNoteBand(const QString& text);
QWidget* prayerGuideIntro(const QString& text, const QString& icon);

class HowToPrayHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit HowToPrayHubScreen(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
};

// A screen of one guide: the obligatory prayer's steps when `kind` is none.
class PrayerGuideScreen : public LoadingPage {
    Q_OBJECT
public:
    PrayerGuideScreen(const ContentRoot* root, std::optional<PrayerTextGuideKind> kind,
                      HowToPrayService& service = HowToPrayService::instance(), QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const QString& loadedLanguage() const { return m_language; }
    QCoro::Task<> load();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* stepsBody(const PrayerStepsGuide& guide);
    QWidget* textBody(const PrayerTextGuide& guide);
    QString title() const;

    const ContentRoot* m_root;
    std::optional<PrayerTextGuideKind> m_kind;
    HowToPrayService& m_service;
    QString m_language;
    bool m_loading = true;
    bool m_failed = false;
    std::shared_ptr<const PrayerStepsGuide> m_steps;
    std::shared_ptr<const PrayerTextGuide> m_guide;
};

QCoro::Task<> openHowToPray(QWidget* context);
QCoro::Task<> openPrayerSteps(QWidget* context);
QCoro::Task<> openPrayerTextGuide(QWidget* context, PrayerTextGuideKind kind);

} // namespace zorva
