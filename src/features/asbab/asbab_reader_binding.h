#pragma once
// Gives the reader's ayah menu and occasions window the occasions of revelation
// from the application's book (the pack file the occasions screen reads), so
// both show the same reports and the file is read once.

namespace zorva {

class ContentRoot;

class AsbabReaderBinding {
public:
    static AsbabReaderBinding& instance();
    // A second attach replaces the first.
    void attach(const ContentRoot* root);
    // Empties the reader's slot when it is still this binding's.
    void detach();

private:
    const ContentRoot* m_root = nullptr;
};

} // namespace zorva
