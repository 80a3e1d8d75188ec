#pragma once
// What a content screen shows when what it reads is not there: "not installed"
// with the ways to bring it (a pack from a file; a download when the build names
// a content server), told apart from "could not be read", where a retry can help.

#include "widgets/zorva_themed_widget.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;

namespace zorva {

class ContentRegistry;
class ContentRoot;
class ZorvaText;

enum class ContentProblem { notInstalled, unreadable };

// notInstalled when one of `ids` is in no source (no pack, no machine folder, not
// carried by the program); unreadable when all are there but a load still failed.
ContentProblem contentProblem(const ContentRoot& root, const QStringList& ids);

// "The content of “<name>” is not installed on this computer.", then what brings it.
class ContentNotInstalledView : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 32;
    static constexpr int kIconSize = 48;
    static constexpr int kGap = 16;
    static constexpr int kButtonGap = 8;
    static constexpr double kLineHeight = 1.6;

    // `name` is what the user opened (the screen's title). `installed` runs once,
    // after the registry next changes (a pack installed from here or elsewhere), so
    // the screen loads again; the view may be gone by then.
    ContentNotInstalledView(const QString& name, ContentRegistry& registry, std::function<void()> installed,
                            QWidget* parent = nullptr);

    ZorvaText* messageText() const { return m_title; }
    ZorvaText* hintText() const { return m_hint; }
    QPushButton* installButton() const { return m_install; }
    // Absent when the build names no content server.
    QPushButton* downloadButton() const { return m_download; }

protected:
    void restyle() override;

private:
    ZorvaText* m_title = nullptr;
    ZorvaText* m_hint = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_download = nullptr;
};

} // namespace zorva
