#pragma once

#include <filterpipeline.h>
#include <xpsobjectmodel.h>

namespace base {
namespace xps {

// Turns a pipeline fixed page with the resources it uses into an equivalent
// object-model page. Every failing call throws HresultError. The returned
// objects carry one reference for the caller.
namespace OMConvertor {

IXpsOMPage* ConvertPage(IFixedPage* pPage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory);
IXpsOMPartResources* BuildResources(IFixedPage* pPage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory);

IXpsOMFontResource* ConvertFont(IPartFont* pFont, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory);
IXpsOMImageResource* ConvertImage(IPartImage* pImage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory);
IXpsOMColorProfileResource* ConvertColorProfile(IPartColorProfile* pProfile, IXpsOMObjectFactory* pFactory,
                                                IOpcFactory* pOpcFactory);
IXpsOMRemoteDictionaryResource* ConvertDictionary(IPartResourceDictionary* pDictionary,
                                                  IXpsOMPartResources* pResources, IXpsOMObjectFactory* pFactory,
                                                  IOpcFactory* pOpcFactory);

// A memory stream at its start over a copy of the part's whole data.
IStream* GetPartStream(IPartBase* pPart);
IOpcPartUri* GetPartUri(IPartBase* pPart, IOpcFactory* pOpcFactory);

// The image type of a content type, compared without regard to case;
// an unknown type: HresultError(E_INVALIDARG).
XPS_IMAGE_TYPE ImageTypeOf(const wchar_t* contentType);
// The embedding of a font with the given options and restriction bits.
XPS_FONT_EMBEDDING FontEmbeddingOf(EXpsFontOptions options, EXpsFontRestriction restriction);

}  // namespace OMConvertor
}  // namespace xps
}  // namespace base
