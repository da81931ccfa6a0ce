// PrintTickets with the driver's private features for the sheetguard tests.
#pragma once

#include "base/xml/XmlUtility.h"

#include <atlbase.h>
#include <msxml6.h>

#include <initializer_list>
#include <string>

namespace sheetguardtest {

// The counter of a new part name "<before><digits><after>", or -1 when the
// name has another form.
inline int CounterInName(const std::string& name, const std::string& before, const std::string& after)
{
    if (name.size() <= before.size() + after.size() || name.compare(0, before.size(), before) != 0 ||
        name.compare(name.size() - after.size(), after.size(), after) != 0)
        return -1;
    const std::string digits = name.substr(before.size(), name.size() - before.size() - after.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return -1;
    return std::stoi(digits);
}

inline int CounterInName(const std::wstring& name, const std::string& before, const std::string& after)
{
    return CounterInName(std::string(name.begin(), name.end()), before, after);
}

// True when the words stand in the text in this order.
inline bool InOrder(const std::string& text, std::initializer_list<const char*> words)
{
    size_t at = 0;
    for (const char* word : words) {
        at = text.find(word, at);
        if (at == std::string::npos) return false;
    }
    return true;
}

inline std::string Ticket(const std::string& features)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket "
           "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           "xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "version=\"1\">" +
           features + "</psf:PrintTicket>";
}

inline std::string Integer(const std::string& element, const std::string& name, int value)
{
    return "<psf:" + element + " name=\"" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_string(value) +
           "</psf:Value></psf:" + element + ">";
}

inline std::string Feature(const std::string& feature, const std::string& option, const std::string& inner = "")
{
    return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\">" + inner +
           "</psf:Option></psf:Feature>";
}

inline std::string Media(const std::string& option, int width, int height)
{
    return Feature("psk:PageMediaSize", "psk:" + option,
                   Integer("ScoredProperty", "psk:MediaSizeWidth", width) +
                       Integer("ScoredProperty", "psk:MediaSizeHeight", height));
}

inline std::string Orientation(const std::string& option)
{
    return Feature("psk:PageOrientation", "psk:" + option);
}

inline std::string InputBin(const std::string& bin, const std::string& direction)
{
    return Feature("psk:PageInputBin", "psk:" + bin,
                   "<psf:Property name=\"psk:FeedDirection\"><psf:Value xsi:type=\"xsd:QName\">psk:" + direction +
                       "</psf:Value></psf:Property>");
}

inline std::string Scaling(const std::string& option)
{
    return Feature("psk:PageScaling", "psk:" + option);
}

inline std::string Range(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    return Feature("ns0000:PagePrintableMediaSize", "ns0000:PrintableMediaSize",
                   Integer("Property", "ns0000:MinWidth", minWidth) + Integer("Property", "ns0000:MinHeight", minHeight) +
                       Integer("Property", "ns0000:MaxWidth", maxWidth) +
                       Integer("Property", "ns0000:MaxHeight", maxHeight));
}

inline std::string OutputPaper(const std::string& option)
{
    return Feature("ns0000:JobOutputPaperSize", "ns0000:" + option);
}

inline CComPtr<IXMLDOMDocument2> Load(const std::string& text)
{
    CComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &document);
    return document;
}

}  // namespace sheetguardtest
