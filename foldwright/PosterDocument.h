#pragma once

#include "base/xps/filterpipeline/CancelGate.h"
#include "base/xps/io/OutPrintStreamBase.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/ILayoutDocument.h"
#include "foldwright/PosterLayouts.h"
#include "foldwright/PosterPage.h"

#include <memory>

namespace foldwright {

// Enlarges every page over the layout's sheets and sends them all at once.
class PosterDocument : public ILayoutDocument {
public:
    // The consumer is not owned: the filter holds it for the job. A cancel of
    // the gate stops a page before its next sheet.
    PosterDocument(const base::xps::printschema::ImageableRect& rect, IXpsDocumentConsumer* consumer,
                   const PosterLayout* layout, base::xps::printschema::MediaSize* media, bool cropLines,
                   const base::xps::CancelGate* cancel = nullptr);
    ~PosterDocument() override;
    PosterDocument(const PosterDocument&) = delete;
    PosterDocument& operator=(const PosterDocument&) = delete;

    // The result of the last sheet's send.
    HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) override;

private:
    void NewSheet();
    HRESULT FlushSheet();
    void ReleaseSheet();

    IXpsDocumentConsumer* m_pConsumer;
    int m_tileIndex = 0;
    int m_tileCount;
    IFixedPage* m_pSheet = nullptr;
    IPrintWriteStream* m_pSheetStream = nullptr;
    std::shared_ptr<PosterPage> m_pPage;
    base::xps::printschema::MediaSize* m_pMedia;
    base::xps::printschema::ImageableRect m_rect;
    const PosterLayout* m_pLayout;
    std::shared_ptr<base::xps::io::OutPrintStreamBase<char>> m_pOutput;
    bool m_cropLines;
    const base::xps::CancelGate* m_pCancel;
};

}  // namespace foldwright
