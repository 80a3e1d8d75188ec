#pragma once
// The application's full-window Quran reader: the reader screen of the reader
// package, the print veil over it, the mouse wheel's page turn and the way
// back. It opens at an ayah, a page or the stored last page.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mushafcore {
class MushafPullChain;
class QuranLibraryScreen;
}

namespace zorva {

class MushafScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWheelThreshold = 8;
    static constexpr int kForceAttempts = 10;

    struct Options {
        std::optional<int> page;  // 1-based
        std::optional<int> ayah;  // unique number 1..6236
    };

    explicit MushafScreen(Options options, QWidget* parent = nullptr);
    ~MushafScreen() override;

    mushafcore::QuranLibraryScreen* reader() const { return m_readerWidget ? m_reader : nullptr; }
    // The page the screen opened at (1-based), once chosen.
    std::optional<int> target() const { return m_target; }
    mushafcore::MushafPullChain* pullChain() const { return m_chain; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildReader();
    static QString chainLabel();
    void start();
    void forceToPage(int page, int attempt);
    void escape();

    Options m_options;
    QPointer<QWidget> m_readerWidget;
    mushafcore::QuranLibraryScreen* m_reader = nullptr;
    std::optional<int> m_target;
    mushafcore::MushafPullChain* m_chain = nullptr;
};

// Pushes the mushaf as the route "mushaf"; completes when it closes.
QCoro::Task<> openMushaf(QWidget* context, std::optional<int> page = std::nullopt, std::optional<int> ayah = std::nullopt);

} // namespace zorva
