#pragma once
// The reader of an edition printed as one picture per page: the pages turn
// right to left like a book, the place and the khatmah follow the profile, and
// pages are bookmarked and found through the edition's index.

#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/mushaf_text_data.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace zorva {

class EditionDeck;
class EditionKhatmahStrip;
class EditionReaderError;
class EditionTopBar;
class ImageMushafSource;
class ProfileManager;
class ZorvaBodySlot;

// One page's picture, fitted whole with room above and below; a picture that
// cannot be read shows the reader's error with its own retry.
class ImageEditionLeaf : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;

    ImageEditionLeaf(QString file, QString accessibleText, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }
    EditionReaderError* error() const { return m_error; }
    void reload();

    // Decoded pictures, shared by every leaf; a failed decode gives a null image.
    static QImage picture(const QString& file);
    static void forget(const QString& file);
    static bool isCached(const QString& file);
    static void clearCache();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_file;
    QImage m_picture;
    QPointer<EditionReaderError> m_error;
};

class ImageEditionReaderScreen : public QWidget {
    Q_OBJECT
public:
    ImageEditionReaderScreen(std::shared_ptr<const ImageMushafSource> source, int page, ProfileManager* profiles,
                             QWidget* parent = nullptr);
    ~ImageEditionReaderScreen() override;

    // Opens the edition's index; the lead may route it elsewhere.
    using IndexOpener = std::function<QCoro::Task<std::optional<int>>(QWidget* context, const ImageMushafSource& source,
                                                                      int page, ProfileManager* profiles)>;
    static IndexOpener& indexOpener();

    int currentPage() const { return m_currentPage; }
    bool failed() const { return m_failed; }
    bool isReady() const { return m_deck != nullptr; }
    bool chromeShown() const { return m_chrome.shown(); }
    bool bookmarked() const { return m_bookmarked; }
    bool khatmahActive() const { return m_khatmahActive; }
    QString title() const;
    EditionDeck* deck() const { return m_deck; }
    EditionTopBar* topBar() const { return m_chrome.topBar(); }
    EditionKhatmahStrip* khatmahStrip() const { return m_chrome.strip(); }
    EditionReaderError* error() const { return m_error; }

    void toggleChrome();
    QCoro::Task<> toggleBookmark();
    QCoro::Task<> openIndex();
    QCoro::Task<> loadState();

signals:
    // The body changed (loading, failed, ready) or the state read from the store arrived.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> load();
    void record(int page);
    void precacheAround(int page);
    void onPageChanged(int index);
    void rebuildBody();
    void rebuildChrome();
    void back();

    std::shared_ptr<const ImageMushafSource> m_source;
    ProfileManager* m_profiles;
    int m_currentPage;
    std::optional<QString> m_folder;
    QList<MushafTextSurah> m_surahs;
    bool m_failed = false;
    bool m_bookmarked = false;
    bool m_khatmahActive = false;
    ZorvaBodySlot* m_body = nullptr;
    EditionDeck* m_deck = nullptr;
    EditionReaderError* m_error = nullptr;
    EditionChrome m_chrome{this};
};

} // namespace zorva
