#pragma once

#include <streambuf>
#include <string>

namespace inkforge {
namespace rasterfilter {

// The stream buffer a fixed document's chain writes through. The document's
// opening (PJL header and Brix job record) is held back until its first page
// record follows, so a document that reaches the printer without pages sends
// nothing; the opening and, on request, the document's end are kept, so that
// a later copy of the document can be written as a PJL job of its own.
class DocumentOutputBuffer : public std::streambuf {
public:
    // The target is not owned and must outlive the buffer.
    explicit DocumentOutputBuffer(std::streambuf* pTarget) : m_pTarget(pTarget) {}

    // The opening is written: the next byte is a page record's and sends the
    // opening first.
    void OpeningWritten() { if (m_state == State::Holding) m_state = State::Armed; }
    // Whether a page record of the document has gone out.
    bool HasPages() const { return m_state == State::Passing; }
    // A document without pages: what is held and whatever follows is dropped.
    void DropDocument() { m_state = State::Dropping; m_held.clear(); }
    // The bytes of the opening (empty until it is sent).
    const std::string& GetOpening() const { return m_opening; }
    // While a capture is set, the bytes that go out are also appended to it;
    // null ends it. Not owned.
    void CaptureTo(std::string* pCapture) { m_pCapture = pCapture; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    enum class State { Holding, Armed, Passing, Dropping };

    // Sends the held opening; false when the target refused part of it.
    bool Release();

    std::streambuf* m_pTarget;
    State m_state = State::Holding;
    std::string m_held;
    std::string m_opening;
    std::string* m_pCapture = nullptr;
};

}  // namespace rasterfilter
}  // namespace inkforge
