#pragma once
// Keeps the window title in the interface language: "Zorva" or "زورفا".

#include "widgets/root_chain_link.h"

#include <optional>

namespace zorva {

class DesktopWindow;

class WindowTitleSync : public RootChainLink {
    Q_OBJECT
public:
    explicit WindowTitleSync(DesktopWindow& window, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();

    DesktopWindow& m_window;
    std::optional<QString> m_lastTitle;
};

} // namespace zorva
