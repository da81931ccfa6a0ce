#pragma once

#include "base/xps/FixedPageSaxHandlerBase.h"

namespace base {
namespace xps {

// Keeps the page root (start tag with all its attributes, then its end tag)
// and drops everything inside it.
class BlankPageBuildSaxHandler : public FixedPageSaxHandlerBase {
public:
    explicit BlankPageBuildSaxHandler(std::ostream* output);

    HRESULT STDMETHODCALLTYPE startDocument() override;
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                         const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                         int cchQName) override;

protected:
    ~BlankPageBuildSaxHandler() override = default;

private:
    xml::XmlTagStacker m_stacker;
};

}  // namespace xps
}  // namespace base
