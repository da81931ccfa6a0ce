#include "base/xps/printschema/ImageableAreaHandler.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/PrintSchemaHandler.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"
#include "base/xml/XmlUtility.h"

#include <atlbase.h>

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

const int PageTicketScope = 0;  // the PrintTicket API's numbering

// The media size of a near-standard custom entry is the standard option with
// its own size, which a ticket cannot hold: ask for the standard size instead
// of failing after the copy's PageMediaSize was removed.
void MakeWritable(MediaSizeData* pMedia)
{
    int id = pMedia->TryGetOptionId();
    if (!MediaSizeSchema::IsStandardId(id)) return;
    const MediaSize& standard = *FindMediaSizeById(id);
    if (standard.m_width == pMedia->GetWidth() && standard.m_height == pMedia->GetHeight()) return;
    logging::Log::WriteError(3, BASE_WFILE, __LINE__, 0, L"Imageable area of %d x %d asked as %ls (%d x %d).",
                             pMedia->GetWidth(), pMedia->GetHeight(), standard.m_name.c_str(), standard.m_width,
                             standard.m_height);
    pMedia->SetOptionId(id);
}

// The first Property of that name below pScope, the first node the parent's
// query selects; null when there is none or no scope. The parent's query
// followed by this step selects that Property first whenever there is one:
// a match below a later node of the parent's query lies inside the first
// node's subtree or after it.
CComPtr<IXMLDOMNode> PropertyBelow(IXMLDOMNode* pScope, const wchar_t* name, const std::wstring& psfPrefix,
                                   const std::wstring& pskPrefix)
{
    CComPtr<IXMLDOMNode> node;
    PrintTicketQueryBuilder step(psfPrefix);
    std::wstring query;
    if (pScope && SUCCEEDED(step.AddProperty(name, pskPrefix)) && SUCCEEDED(step.GetQuery(&query)))
        pScope->selectSingleNode(CComBSTR((L"." + query).c_str()), &node);
    return node;
}

// The integer of one Property below the query's Property (its Value, or the
// ParameterInit its ParameterRef names): looked for below the first node the
// parent's query selects (pScope) and, when it is not there, in the whole
// document.
bool ReadInteger(PrintSchemaHandler& handler, const PrintTicketQueryBuilder& parent, IXMLDOMNode* pScope,
                 const wchar_t* name, int* pValue)
{
    const std::wstring psf = handler.GetPrefix(SchemaNamespace::Psf), psk = handler.GetPrefix(SchemaNamespace::Psk);
    if (CComPtr<IXMLDOMNode> node = PropertyBelow(pScope, name, psf, psk))
        return SUCCEEDED(handler.GetIntegerOfNode(node, pValue));
    PrintTicketQueryBuilder builder(parent);
    std::wstring query;
    return SUCCEEDED(builder.AddProperty(name, psk)) && SUCCEEDED(builder.GetQuery(&query)) &&
           SUCCEEDED(handler.GetIntegerByQuery(query, pValue));
}

bool ReadAllValues(PrintSchemaHandler& handler, ImageableArea* pArea)
{
    std::wstring psk = handler.GetPrefix(SchemaNamespace::Psk), psf = handler.GetPrefix(SchemaNamespace::Psf);
    PrintTicketQueryBuilder size(psf);
    std::wstring query;
    CComPtr<IXMLDOMNode> sizeNode;
    if (FAILED(size.AddProperty(L"PageImageableSize", psk)) || FAILED(size.GetQuery(&query)) ||
        FAILED(handler.SelectSingleNode(query, &sizeNode)) || !sizeNode)
        return false;
    int width = 0, height = 0;
    if (!ReadInteger(handler, size, sizeNode, L"ImageableSizeWidth", &width) ||
        !ReadInteger(handler, size, sizeNode, L"ImageableSizeHeight", &height))
        return false;
    PrintTicketQueryBuilder area(size);
    if (FAILED(area.AddProperty(L"ImageableArea", psk))) return false;
    CComPtr<IXMLDOMNode> areaNode = PropertyBelow(sizeNode, L"ImageableArea", psf, psk);
    int originWidth = 0, originHeight = 0, extentWidth = 0, extentHeight = 0;
    if (!ReadInteger(handler, area, areaNode, L"OriginWidth", &originWidth) ||
        !ReadInteger(handler, area, areaNode, L"OriginHeight", &originHeight) ||
        !ReadInteger(handler, area, areaNode, L"ExtentWidth", &extentWidth) ||
        !ReadInteger(handler, area, areaNode, L"ExtentHeight", &extentHeight))
        return false;
    pArea->m_width = width;
    pArea->m_height = height;
    pArea->m_rect.m_left = originWidth;
    pArea->m_rect.m_top = originHeight;
    pArea->m_rect.m_right = originWidth + extentWidth;
    pArea->m_rect.m_bottom = originHeight + extentHeight;
    return true;
}

}  // namespace

ImageableAreaHandler::ImageableAreaHandler(PrintTicketManager* pManager) : m_pManager(pManager)
{
    if (!pManager) BASE_THROW(std::invalid_argument, "pManager is null.");
}

void ImageableAreaHandler::GetImageableArea(const MediaSize& mediaSize, ImageableArea* pArea) const
{
    if (!pArea) BASE_THROW(std::invalid_argument, "pArea is null.");
    IXMLDOMDocument2* pPageTicket = nullptr;
    BASE_THROW_IF_FAILED(m_pManager->GetTicket(PageTicketScope, &pPageTicket));
    CComPtr<IXMLDOMDocument2> clone;
    BASE_THROW_IF_FAILED(PrintTicketManager::CloneTicket(pPageTicket, &clone));
    MediaSizeData media(mediaSize);
    MakeWritable(&media);
    media.WriteTo(clone, media.GetScope());
    // Pages of one job mostly ask about the same ticket: the area read once
    // is kept, without a copy of the capabilities and the queries on it.
    const std::string key = xml::XmlUtility::SaveToString(clone);
    std::optional<ImageableArea> kept;
    if (!m_pManager->FindImageableArea(key, &kept)) {
        CComPtr<IXMLDOMDocument2> capabilities;
        BASE_THROW_IF_FAILED(m_pManager->GetPrintCapabilities(clone, &capabilities));
        kept = ReadArea(capabilities);
        m_pManager->KeepImageableArea(key, kept);
    }
    if (kept) *pArea = *kept;
}

void ImageableAreaHandler::ReadImageableArea(IXMLDOMDocument2* pCapabilities, ImageableArea* pArea)
{
    if (!pArea) BASE_THROW(std::invalid_argument, "pArea is null.");
    if (const std::optional<ImageableArea> read = ReadArea(pCapabilities)) *pArea = *read;
}

std::optional<ImageableArea> ImageableAreaHandler::ReadArea(IXMLDOMDocument2* pCapabilities)
{
    PrintCapabilitiesHandler handler(pCapabilities);
    ImageableArea read;
    try {
        if (ReadAllValues(handler, &read)) return read;
    } catch (const exception::HresultError&) {
        // A document without the prefixes to build the queries describes no area.
    }
    return std::nullopt;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
