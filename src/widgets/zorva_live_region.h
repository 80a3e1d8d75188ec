#pragma once
// A live region: a part of a screen whose words a screen reader reads out as
// they appear or change (a notice, a count, a status line). Its accessible name
// becomes the words, and an alert event asks the reader to say them now.

#include <QString>

#include <optional>

class QWidget;

namespace zorva {

// Reads `words` out once, whatever was said before; `region` takes them as its name.
void announceLiveRegion(QWidget* region, const QString& words);

// For a region that its screen rebuilds (on a timer, a refresh): the same words
// rebuilt are not read again.
class ZorvaLiveRegion {
public:
    // Names `region` by `words`; reads them out when they differ from the last said.
    void say(QWidget* region, const QString& words);
    // The region left the screen: whatever it says next is read out.
    void forget() { m_said.reset(); }
    // The words last read out, and how many times words were read out.
    const std::optional<QString>& said() const { return m_said; }
    int readings() const { return m_readings; }

private:
    std::optional<QString> m_said;
    int m_readings = 0;
};

} // namespace zorva
