// The sheetguard module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"
#include "sheetguard/PageValidateXpsFilter.h"

namespace sheetguard {

class PageValidateXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<PageValidateXpsFilter> {
};

}  // namespace sheetguard

BASE_DEFINE_FILTER_MODULE(sheetguard::PageValidateXpsFilterFactory, "F14195F0-537B-4CDD-9540-79B5C1F6F063")
