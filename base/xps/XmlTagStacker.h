#pragma once

#include <list>
#include <ostream>
#include <string>

namespace base {
namespace xml {

// Writes start tags at once and keeps what closes them until the element
// ends. Texts are element texts without angle brackets ("Canvas Width=\"1\"");
// the tags are made by the subclass.
template <class CharT>
class XmlTagStackerBase {
public:
    typedef std::basic_string<CharT> String;

    explicit XmlTagStackerBase(std::basic_ostream<CharT>* output) : m_pOutput(output) {}
    // Closes everything still open, newest first.
    virtual ~XmlTagStackerBase() { PopAll(); }
    XmlTagStackerBase(const XmlTagStackerBase&) = delete;
    XmlTagStackerBase& operator=(const XmlTagStackerBase&) = delete;

    virtual String NormalizeTag(const String& text) const = 0;
    virtual String MakeStartTag(const String& text) const = 0;
    virtual String MakeEndTag(const String& text) const = 0;

    // Writes the start tag now; its end tag is written by Pop.
    void Push(const String& text)
    {
        String tag = NormalizeTag(text);
        Write(MakeStartTag(tag));
        m_pending.push_back(MakeEndTag(tag));
    }

    // Keeps the whole element for Pop: text ends with "/" and so makes an
    // empty element that appears after the content of what is open.
    void PushDeferred(const String& text) { m_pending.push_back(MakeStartTag(NormalizeTag(text))); }

    // Writes the newest pending text; false when nothing is pending.
    bool Pop()
    {
        if (m_pending.empty()) return false;
        Write(m_pending.back());
        m_pending.pop_back();
        return true;
    }

    void PopAll()
    {
        while (Pop()) {
        }
    }

    bool IsEmpty() const { return m_pending.empty(); }

private:
    void Write(const String& text)
    {
        if (m_pOutput) m_pOutput->write(text.data(), std::streamsize(text.size()));
    }

    std::list<String> m_pending;
    std::basic_ostream<CharT>* m_pOutput;
};

// The stacker for UTF-8 markup.
class XmlTagStacker : public XmlTagStackerBase<char> {
public:
    explicit XmlTagStacker(std::ostream* output) : XmlTagStackerBase<char>(output) {}
    ~XmlTagStacker() override = default;

    // The text without leading and trailing white space.
    std::string NormalizeTag(const std::string& text) const override;
    // "<text>".
    std::string MakeStartTag(const std::string& text) const override;
    // "</name>" with the element name: the text up to its first white space.
    std::string MakeEndTag(const std::string& text) const override;
};

}  // namespace xml
}  // namespace base
