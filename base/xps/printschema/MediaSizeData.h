/*
 * Declares the page media size as a print ticket feature whose option id and dimensions depend on
 * each other. Callers set the id or the size, and the overrides keep the two related while the
 * base class drives reading and writing.
 */
#pragma once

#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

// The PageMediaSize feature: the media option (a media-size id) and the
// width and height in microns.
class MediaSizeData : public PrintTicketFunctionOption<MediaSizeSchema::eFeature, MediaSizeSchema::eOption> {
public:
    explicit MediaSizeData(const MediaSize& entry);
    MediaSizeData(const MediaSizeData&) = default;
    MediaSizeData& operator=(const MediaSizeData&) = default;
    virtual ~MediaSizeData() = default;

    void ReadFrom(IXMLDOMDocument2* pTicket) override;
    // A standard id also replaces the stored size; other ids leave the size alone.
    void SetOptionId(int id) override;
    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return MediaSizeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return MediaSizeOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;
    // Returns -1 instead of throwing when the option id is invalid.
    virtual int TryGetOptionId() const;
    virtual int TryGetFeatureId() const;

    MediaSize GetMediaSize() const;
    // May also change the option id, according to the entry that the size matches.
    void SetSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    // Throws on a mismatch; custom ids pass with whatever size they have.
    void CheckSizeOfOption() const;
    void AppendScoredInteger(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const wchar_t* name, int value);

    int m_width;
    int m_height;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
