/*
 * Checks a user's settings against the driver's capabilities once, in the TicketSettings
 * constructor, and then uses the same list for two kinds of ticket: the user's own, handled as
 * text, and those attached to the parts of a package. The constructor may lengthen the list by an
 * implied duplex, so both uses see it. Without capabilities there can be no settings, and both
 * uses then change nothing. Separate helpers find the capabilities file, refuse a job without
 * pages and word the closing line.
 */
#include "host/cli/JobSetup.h"

#include "host/cli/TicketOptions.h"
#include "host/parts/ContentTypes.h"

#include <atlbase.h>

#include <map>
#include <stdexcept>

namespace host {
namespace cli {

std::string CapabilitiesPath(const std::vector<std::string>& dependentFiles)
{
    for (const std::string& file : dependentFiles) {
        // The whole last path component has to match, in this exact case: "/d/capabilities.xml" is
        // taken, "/d/mycapabilities.xml" is not.
        size_t slash = file.find_last_of('/');
        if (file.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "capabilities.xml") == 0)
            return file;
    }
    return std::string();
}

namespace {

bool NamesDuplex(const DriverCapabilities& capabilities, const std::vector<std::string>& settings)
{
    for (const std::string& setting : settings) {
        std::string feature, option;
        if (capabilities.ChosenOption(setting, &feature, &option) &&
            (feature == "JobDuplexAllDocumentsContiguously" || feature == "DocumentDuplex"))
            return true;
    }
    return false;
}

// The duplex a booklet or a poster chosen by the settings needs, when no
// setting names one.
void AddImpliedDuplex(const DriverCapabilities& capabilities, std::vector<std::string>* settings)
{
    if (NamesDuplex(capabilities, *settings)) return;
    std::string duplex;
    for (const std::string& setting : *settings) {
        std::string feature, option;
        // feature and option are looked at only after ChosenOption has returned true. With a
        // booklet and a poster both ON, the later setting decides, since each match overwrites
        // duplex.
        if (!capabilities.ChosenOption(setting, &feature, &option) || option != "ON") continue;
        if (feature == "JobBooklet") duplex = "TwoSidedLongEdge";
        if (feature == "JobPoster") duplex = "OneSided";
    }
    if (!duplex.empty()) settings->push_back("JobDuplexAllDocumentsContiguously=" + duplex);
}

// The ticket parts of the package's sequence, documents and pages.
template <class TPart>
bool TicketOf(IUnknown* part, IPartPrintTicket** ticket)
{
    CComPtr<TPart> typed;
    if (FAILED(part->QueryInterface(__uuidof(TPart), reinterpret_cast<void**>(&typed))) || !typed) return false;
    // A part of the right type that carries no ticket also gives false, so OverridePackageTickets
    // passes over it just as it does over unrelated parts.
    return SUCCEEDED(typed->GetPrintTicket(ticket)) && *ticket;
}

template <class TPart>
void SetTicket(IUnknown* part, IPartPrintTicket* ticket)
{
    CComPtr<TPart> typed;
    if (SUCCEEDED(part->QueryInterface(__uuidof(TPart), reinterpret_cast<void**>(&typed))) && typed)
        typed->SetPrintTicket(ticket);
}

}  // namespace

TicketSettings::TicketSettings(std::vector<std::string> settings, const std::string& capabilitiesXml,
                               const std::string& defaultTicketXml)
    : m_settings(std::move(settings))
{
    if (capabilitiesXml.empty()) {
        if (!m_settings.empty()) throw OptionError("the driver has no PrintCapabilities (capabilities.xml) for -o");
        return;
    }
    m_capabilities.reset(new DriverCapabilities(capabilitiesXml, defaultTicketXml));
    // Every setting is checked before any ticket is touched.
    for (const std::string& setting : m_settings) {
        std::string feature, option;
        // The result is dropped: the call is made for the OptionError it raises on a setting the
        // driver does not offer.
        m_capabilities->ChosenOption(setting, &feature, &option);
    }
    AddImpliedDuplex(*m_capabilities, &m_settings);
}

// Defined here because the header only declares DriverCapabilities, and unique_ptr needs the
// complete type to delete it.
TicketSettings::~TicketSettings() = default;

std::string TicketSettings::UserTicket(const std::string& ticketXml, const std::string& source,
                                       std::vector<std::string>* warnings) const
{
    CheckTicket(ticketXml, source);
    if (!m_capabilities) return ticketXml;
    std::vector<std::string> held;
    // The ticket is held in range before the settings go on top, so the warnings speak of the
    // ticket's own values and not of what the user typed.
    std::string ticket = m_capabilities->ClampParameters(ticketXml, &held);
    if (warnings)
        for (const std::string& line : held) warnings->push_back(source + ": " + line);
    return m_capabilities->Apply(ticket, m_settings);
}

void TicketSettings::OverridePackageTickets(const package::Package& package) const
{
    if (!m_capabilities || m_settings.empty()) return;
    // A ticket part shared by several parts becomes one new part.
    std::map<IPartPrintTicket*, CComPtr<IPartPrintTicket>> rewritten;
    for (const CComPtr<IUnknown>& part : package.parts) {
        CComPtr<IPartPrintTicket> ticket;
        bool sequence = TicketOf<IFixedDocumentSequence>(part, &ticket);
        bool document = !sequence && TicketOf<IFixedDocument>(part, &ticket);
        bool page = !sequence && !document && TicketOf<IFixedPage>(part, &ticket);
        if (!sequence && !document && !page) continue;
        // Keyed by the identity of the ticket part. An entry with a null replacement records that
        // Override changed nothing, so later parts sharing that ticket skip the work and keep what
        // they have.
        auto done = rewritten.find(ticket);
        if (done == rewritten.end()) {
            std::string text;
            if (FAILED(parts::ReadPartContent(ticket, &text))) continue;
            std::string changed = m_capabilities->Override(text, m_settings);
            CComPtr<IPartPrintTicket> replacement;
            if (changed != text) {
                CComBSTR uri;
                ticket->GetUri(&uri);
                CComPtr<IUnknown> created;
                // Attach takes over the reference that CreateContentPart returns; a plain
                // assignment would add a second one and leak the part. The old URI is passed on,
                // so the ticket keeps its name in the package.
                created.Attach(parts::CreateContentPart(parts::PartKind::PrintTicket, uri.m_str ? uri.m_str : L"",
                                                        parts::contenttype::kPrintTicket, package.flavour,
                                                        std::make_shared<const std::string>(changed)));
                created->QueryInterface(IID_IPartPrintTicket, reinterpret_cast<void**>(&replacement));
            }
            done = rewritten.emplace(ticket, replacement).first;
        }
        if (!done->second) continue;
        if (sequence) SetTicket<IFixedDocumentSequence>(part, done->second);
        if (document) SetTicket<IFixedDocument>(part, done->second);
        if (page) SetTicket<IFixedPage>(part, done->second);
    }
}

void RefuseEmptyJob(const package::Package& package, const std::string& input)
{
    if (package.documents.empty())
        throw std::runtime_error(input + ": nothing to print: the fixed-document sequence refers to no document");
    // One document without pages refuses the whole job, even when the others have some; the first
    // such document is named.
    for (const package::DocumentEntry& document : package.documents)
        if (document.pages == 0)
            throw std::runtime_error(input + ": nothing to print in \"" + document.name + "\": the document has no pages");
}

std::string SummaryLine(size_t pages, uint64_t bytes, const std::string& output)
{
    // One page and one byte sent to "-" read "xpspipe: 1 page, 1 byte written to stdout".
    return "xpspipe: " + std::to_string(pages) + (pages == 1 ? " page, " : " pages, ") + std::to_string(bytes) +
           (bytes == 1 ? " byte" : " bytes") + " written to " + (output == "-" ? std::string("stdout") : output);
}

}  // namespace cli
}  // namespace host
