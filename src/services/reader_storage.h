#pragma once
// The Quran reader's key-value box: "reader/quran_reader.json" (with its ".bak"
// backup) in the application data folder. Earlier versions kept the same files
// in the user's documents folder; the first start that finds no box here moves
// the first readable copy of them in, through "quran_reader.json.migrating".
// The legacy files stay where they are.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class KeyValueBox;

class ReaderStorage {
public:
    static inline const QString kFolderName = QStringLiteral("reader");
    static inline const QString kBoxFile = QStringLiteral("quran_reader.json");

    // Gives the documents folder; throws when there is none.
    using DocumentsFolder = std::function<QString()>;

    ReaderStorage(QString appDataFolder, DocumentsFolder documentsFolder, Clock& clock);
    ~ReaderStorage();

    static ReaderStorage& instance();

    QString boxFolder() const { return m_boxFolder; }

    // Start-up step "reader": makes the box folder, migrates a legacy box once and
    // opens the box.
    QCoro::Task<> initialize();

    // The opened box; nothing before initialize() completed.
    KeyValueBox* box() const { return m_opened ? m_box.get() : nullptr; }

private:
    std::optional<QByteArray> readLegacy() const;

    QString m_boxFolder;
    DocumentsFolder m_documentsFolder;
    std::unique_ptr<KeyValueBox> m_box;
    bool m_opened = false;
};

} // namespace zorva
