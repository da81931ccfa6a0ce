/*
 * Refuses a PrintTicket that is too large, or that names the same thing twice among the children
 * of one element. Names are compared by namespace and local part, not by prefix. Each failure is a
 * std::runtime_error that begins with source.
 */
#include "host/cli/TicketCheck.h"

#include <stdexcept>
#include <unordered_map>

namespace host {
namespace cli {

namespace {

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// The name attribute with its prefix resolved, so that two prefixes of one
// namespace count as the same name.
std::string ResolvedName(xmlNode* node, const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return name;
    // With psk and k both bound to one namespace, "psk:A" and "k:A" give the same key. An
    // undeclared prefix stands for itself.
    xmlNs* ns = xmlSearchNs(node->doc, node, BAD_CAST name.substr(0, colon).c_str());
    return (ns ? Text(ns->href) : name.substr(0, colon)) + "|" + name.substr(colon + 1);
}

// Walks the tree once, each element's named children in one table.
void CheckChildren(xmlNode* parent, const std::string& source)
{
    // The table belongs to one parent, so the same name may come back at another level.
    std::unordered_map<std::string, long> seen;
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        xmlChar* attribute = xmlGetNoNsProp(child, BAD_CAST "name");
        if (attribute) {
            const std::string name = Text(attribute);
            xmlFree(attribute);
            const std::string key = Text(child->ns ? child->ns->href : nullptr) + "|" + Text(child->name) + "|" +
                                    ResolvedName(child, name);
            // emplace keeps the first entry, so on a duplicate entry->second is the line of the
            // first use. The element's own name is part of the key: a Feature and a ParameterInit
            // may share a name.
            auto [entry, added] = seen.emplace(key, xmlGetLineNo(child));
            if (!added) {
                const std::string kind = Text(child->name) == "Feature" ? "the feature" : "the " + Text(child->name);
                throw std::runtime_error(source + ": the PrintTicket names " + kind + " " + name +
                                         " twice at one level (lines " + std::to_string(entry->second) + " and " +
                                         std::to_string(xmlGetLineNo(child)) + "); a PrintTicket holds it once");
            }
        }
        CheckChildren(child, source);
    }
}

}  // namespace

void CheckTicketSize(const std::string& ticket, const std::string& source)
{
    // The limit is 4194304 bytes; a ticket of exactly that size passes.
    if (ticket.size() > kMaxTicketBytes)
        throw std::runtime_error(source + ": the PrintTicket is too large: " + std::to_string(ticket.size()) +
                                 " bytes, more than the " + std::to_string(kMaxTicketBytes) +
                                 " bytes a PrintTicket may have");
}

void CheckNamesOnce(xmlNode* root, const std::string& source) { CheckChildren(root, source); }

}  // namespace cli
}  // namespace host
