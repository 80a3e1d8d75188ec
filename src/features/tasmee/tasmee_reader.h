#pragma once
// What the tasmee drill and session need of the reader: its tasmee state (the
// page, how many of its ayahs are revealed), the page moves, the recitation
// words of a page, and the session's word marks and word clicks. The reader
// controller holds that state; QuranTasmeeReader passes each call on to it.

#include <mushafcore/page_reader_state.h>

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace mushafcore {
class QuranCtrl;
}

namespace zorva {

class TasmeeReader : public QObject {
    Q_OBJECT
public:
    using WordTap = std::function<void(const mushafcore::WordRef&)>;
    using QObject::QObject;

    // 1-based.
    virtual int currentPage() const = 0;
    virtual int revealCount() const = 0;
    virtual int pageAyahCount() const = 0;
    virtual bool pageFullyRevealed() const = 0;
    virtual void revealNext() = 0;
    virtual void hideLast() = 0;
    virtual void hideAll() = 0;
    virtual void revealAll() = 0;
    // Shows the 1-based page, then makes it the tasmee page with every ayah hidden.
    virtual void turnTo(int page) = 0;
    // Throws when the page cannot be laid out.
    virtual int pageWordCount(int page) = 0;
    // Completes once the 1-based page is laid out, when its words can be counted: the
    // reader lays a page out off the event loop, after it first showed.
    virtual QCoro::Task<> layOut(int page) = 0;
    virtual std::optional<QString> plainWordText(const mushafcore::WordRef& word) = 0;
    virtual void setSessionMarkedWords(const QSet<mushafcore::WordRef>& words) = 0;
    // While set, clicks on revealed words go to it; none restores the reader's own.
    virtual void setSessionWordTap(WordTap tap) = 0;

signals:
    // Every recompute of the hidden ayahs: a reveal, a hide, a page change.
    void revealTick();
};

class QuranTasmeeReader : public TasmeeReader {
    Q_OBJECT
public:
    explicit QuranTasmeeReader(mushafcore::QuranCtrl& ctrl, QObject* parent = nullptr);

    int currentPage() const override;
    int revealCount() const override;
    int pageAyahCount() const override;
    bool pageFullyRevealed() const override;
    void revealNext() override;
    void hideLast() override;
    void hideAll() override;
    void revealAll() override;
    void turnTo(int page) override;
    int pageWordCount(int page) override;
    QCoro::Task<> layOut(int page) override;
    std::optional<QString> plainWordText(const mushafcore::WordRef& word) override;
    void setSessionMarkedWords(const QSet<mushafcore::WordRef>& words) override;
    void setSessionWordTap(WordTap tap) override;

private:
    mushafcore::QuranCtrl& m_ctrl;
};

} // namespace zorva
